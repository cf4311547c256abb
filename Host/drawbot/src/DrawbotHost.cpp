/*
 * Keeps the books for the suites a panel draws with: which are held, which objects exist, what was
 * called and what went wrong. The suite functions reach their host through active(), log through
 * it and turn references back into objects with find(). Objects enter through add() and stay in
 * the map after release, marked as released, so later use can be told from an unknown pointer;
 * forget() takes them out for good. Protocol faults do not stop a call here by themselves: they
 * become lines in problems(), while tests can force errors with failCall() and setMissing().
 */
#include "TamrelHost/DrawbotHost.h"

#include <algorithm>
#include <cstring>

#include "DrawObject.h"
#include "SuiteTables.h"

namespace TamrelHost {

namespace {

// Every live host, oldest first, and the one made active explicitly.
std::vector<DrawbotHost*> sAlive;
// Null means no explicit choice, and active() then falls back to the newest host.
DrawbotHost* sChosen = nullptr;

struct SuiteEntry {
    const char* name;
    A_long version;
    const void* record;
};

// The single list of suites on offer: provides, acquireSuite, releaseSuite and requireSuite all
// read it. Names must stay unique, because requireSuite searches by name alone and takes the
// version from the first match.
const SuiteEntry kSuites[] = {
    {kDRAWBOT_DrawSuite, kDRAWBOT_DrawSuite_Version1, &detail::kDrawSuite},
    {kDRAWBOT_SupplierSuite, kDRAWBOT_SupplierSuite_Version1, &detail::kSupplierSuite},
    {kDRAWBOT_SurfaceSuite, kDRAWBOT_SurfaceSuite_Version2, &detail::kSurfaceSuite},
    {kDRAWBOT_PathSuite, kDRAWBOT_PathSuite_Version1, &detail::kPathSuite},
    {kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1, &detail::kCustomUISuite},
    {kPFAppSuite, kPFAppSuiteVersion6, &detail::kAppSuite},
};

const SuiteEntry* FindSuite(const char* name, A_long version)
{
    if (!name)
        return nullptr;
    for (const SuiteEntry& entry : kSuites)
        if (version == entry.version && std::strcmp(name, entry.name) == 0)
            return &entry;
    return nullptr;
}

// Both parts matter, so versions 1 and 2 of one suite are counted apart, under "name/1" and
// "name/2".
std::string SuiteKey(const char* name, A_long version)
{
    return std::string(name ? name : "") + "/" + std::to_string(version);
}

} // namespace

namespace detail {

const char* KindName(int kind)
{
    switch (kind) {
    case kTarget:
        return "drawing reference";
    case kSupplier:
        return "supplier";
    case kSurface:
        return "surface";
    case kPath:
        return "path";
    case kBrush:
        return "brush";
    case kPen:
        return "pen";
    case kFont:
        return "font";
    }
    // Reached for values outside Kind, such as kAnyMadeObject (-1), which find() may pass when it
    // words a problem.
    return "object";
}

} // namespace detail

DrawbotHost::DrawbotHost()
{
    sAlive.push_back(this);
}

DrawbotHost::~DrawbotHost()
{
    // The search always succeeds: the constructor added this host, and hosts cannot be copied.
    sAlive.erase(std::find(sAlive.begin(), sAlive.end(), this));
    // Without this, active() would go on returning a destroyed host.
    if (sChosen == this)
        sChosen = nullptr;
}

void DrawbotHost::makeActive()
{
    sChosen = this;
}

// With A built before B, B is active; after A.makeActive() it is A, and once A is destroyed it is
// B again.
DrawbotHost* DrawbotHost::active()
{
    if (sChosen)
        return sChosen;
    return sAlive.empty() ? nullptr : sAlive.back();
}

bool DrawbotHost::provides(const char* name, A_long version)
{
    return FindSuite(name, version) != nullptr;
}

const void* DrawbotHost::acquireSuite(const char* name, A_long version)
{
    const SuiteEntry* entry = FindSuite(name, version);
    if (!entry)
        return nullptr;
    const std::string key = SuiteKey(name, version);
    // The count comes first so that asking does not add an entry; the value is still needed
    // because setMissing(..., false) leaves the key in place.
    const bool missing = mMissing.count(key) && mMissing[key];
    DrawbotCall call{"AcquireSuite", {}, {double(version)}, name, missing ? kSPSuiteNotFoundError_Code : 0};
    // Logged before the missing case returns, so a refused acquisition also shows in calls(), with
    // its error code.
    log(call);
    if (missing)
        return nullptr;
    ++mOutstanding[key];
    return entry->record;
}

bool DrawbotHost::releaseSuite(const char* name, A_long version)
{
    if (!FindSuite(name, version))
        return false;
    const std::string key = SuiteKey(name, version);
    log(DrawbotCall{"ReleaseSuite", {}, {double(version)}, name, 0});
    int& count = mOutstanding[key];
    // The count never drops below zero, so one release too many cannot cancel a later acquisition.
    // The answer is still true, since the suite is one of these.
    if (count <= 0) {
        problem("ReleaseSuite of " + key + " that is not acquired");
        return true;
    }
    --count;
    // Objects made by a supplier must be released while its suite is held.
    if (count == 0 && std::strcmp(name, kDRAWBOT_SupplierSuite) == 0) {
        // Runs only when the last hold ends: after two acquisitions the first release goes from 2
        // to 1 and checks nothing.
        for (const auto& entry : mObjects) {
            const detail::DrawObject& object = *entry.second;
            if (detail::IsMadeObject(object.kind) && !object.released)
                problem(std::string(detail::KindName(object.kind)) + " #" + std::to_string(object.id) +
                        " still alive when the supplier suite was released");
        }
    }
    return true;
}

int DrawbotHost::outstanding(const char* name, A_long version) const
{
    if (name) {
        auto it = mOutstanding.find(SuiteKey(name, version));
        return it == mOutstanding.end() ? 0 : it->second;
    }
    int total = 0;
    for (const auto& entry : mOutstanding)
        total += entry.second;
    return total;
}

void DrawbotHost::setMissing(const char* name, A_long version, bool missing)
{
    mMissing[SuiteKey(name, version)] = missing;
}

void DrawbotHost::failCall(const std::string& function, A_long err, int onCall)
{
    // Setting a function again replaces its earlier rule and restarts the count of calls.
    mFailures[function] = Failure{err, onCall, 0};
}

void DrawbotHost::clearFailures()
{
    mFailures.clear();
}

// `function` must be the name the call is logged under, such as "PF_AppGetBgColor". With onCall 2,
// the first call passes, the second gets the error and the third passes again; with 0 every call
// fails. `err` is written only when the answer is true.
bool DrawbotHost::injectedFailure(const std::string& function, A_long* err)
{
    auto it = mFailures.find(function);
    if (it == mFailures.end())
        return false;
    Failure& failure = it->second;
    ++failure.seen;
    if (failure.onCall != 0 && failure.seen != failure.onCall)
        return false;
    *err = failure.err;
    return true;
}

// Only notes the problem; the suite call itself carries on.
void DrawbotHost::requireSuite(const char* suite, const char* function)
{
    for (const SuiteEntry& entry : kSuites) {
        if (std::strcmp(entry.name, suite) == 0) {
            if (outstanding(entry.name, entry.version) <= 0)
                problem(std::string(function) + " called while " + suite + " is not acquired");
            return;
        }
    }
}

std::vector<DrawbotCall> DrawbotHost::callsOf(const std::string& function) const
{
    std::vector<DrawbotCall> found;
    for (const DrawbotCall& call : mCalls)
        if (call.function == function)
            found.push_back(call);
    return found;
}

int DrawbotHost::liveObjects() const
{
    int live = 0;
    for (const auto& entry : mObjects)
        if (detail::IsMadeObject(entry.second->kind) && !entry.second->released)
            ++live;
    return live;
}

// Takes ownership and returns the address, which is also the map key and the reference handed out.
// Ids are not reused, unlike addresses, so they tell objects apart in the log.
detail::DrawObject* DrawbotHost::add(std::unique_ptr<detail::DrawObject> object)
{
    object->id = mNextId++;
    detail::DrawObject* raw = object.get();
    mObjects[raw] = std::move(object);
    return raw;
}

detail::DrawObject* DrawbotHost::find(const void* ref, int kind, const char* function)
{
    // Compares addresses without reading through `ref`, so even a dangling pointer can be looked
    // up.
    auto it = mObjects.find(ref);
    if (!ref || it == mObjects.end()) {
        problem(std::string(function) + ": unknown " + (kind == kAnyMadeObject ? "object" : detail::KindName(kind)) +
                " reference");
        return nullptr;
    }
    detail::DrawObject* object = it->second.get();
    const bool kindMatches = kind == kAnyMadeObject ? detail::IsMadeObject(object->kind) : object->kind == kind;
    if (!kindMatches) {
        problem(std::string(function) + ": a " + detail::KindName(object->kind) + " where a " +
                detail::KindName(kind) + " belongs");
        return nullptr;
    }
    // Works only because released objects remain in the map; after forget() the same reference is
    // reported as unknown.
    if (object->released) {
        problem(std::string(function) + ": " + detail::KindName(object->kind) + " #" + std::to_string(object->id) +
                " used after its release");
        return nullptr;
    }
    return object;
}

// Destroys the object, so neither `object` nor other pointers to it may be used afterwards.
void DrawbotHost::forget(detail::DrawObject* object)
{
    mObjects.erase(object);
}

} // namespace TamrelHost
