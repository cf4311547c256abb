#pragma once
// The host's side of custom effect panels: the suites a panel draws with
// ("DRAWBOT Draw Suite" 1, "DRAWBOT Supplier Suite" 1, "DRAWBOT Surface
// Suite" 2, "DRAWBOT Path Suite" 1), the drawing reference of an event
// ("PF Effect Custom UI Suite" 1) and the host's panel colour ("PF App
// Suite" 6). Drawing goes into the PanelCanvas of the event (see
// PanelEvent.h). Every call is logged, and faults of the protocol (objects
// used after release or never released, suites used without being held)
// are collected for tests.
//
// The suites are plain C records without a context argument, so one
// DrawbotHost is the active one at a time: the one last made active with
// makeActive() while it lives, otherwise the last constructed still alive.
// Single-threaded, like the host's user-interface thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HostApi.h"

namespace TamrelHost {

// One logged call.
struct DrawbotCall {
    std::string function;       // "GetSupplier", "NewPath", "MoveTo", "AcquireSuite", ...
    std::vector<int> objects;   // ids of the objects involved, in argument order; a made object's id last
    std::vector<double> args;   // numeric arguments in order (colours as r, g, b, a); DrawString
                                // adds the number of characters drawn after its truncation width
    std::string text;           // suite name, or the UTF-8 text of DrawString
    A_long result = 0;          // what the call returned
};

namespace detail {
struct DrawObject;
}

class DrawbotHost {
public:
    DrawbotHost();
    ~DrawbotHost();
    DrawbotHost(const DrawbotHost&) = delete;
    DrawbotHost& operator=(const DrawbotHost&) = delete;

    // The host that the suite functions act on, or null.
    static DrawbotHost* active();
    // Makes this the active host (for a host with several at once).
    void makeActive();

    // True for the six suites above (name and version must both match).
    static bool provides(const char* name, A_long version);

    // For the basic suite's AcquireSuite: the suite record, or null when it is
    // not one of these or was made missing. Counts the acquisition.
    const void* acquireSuite(const char* name, A_long version);
    // For the basic suite's ReleaseSuite: true when it is one of these (a
    // release without an acquisition is logged as a problem).
    bool releaseSuite(const char* name, A_long version);
    // How many acquisitions of a suite are not yet released (all suites when
    // name is null).
    int outstanding(const char* name = nullptr, A_long version = 0) const;

    // Test settings.
    void setMissing(const char* name, A_long version, bool missing = true);
    void setBackgroundColor(const PF_App_Color& colour) { mBackground = colour; }
    const PF_App_Color& backgroundColor() const { return mBackground; }
    void setDefaultFontSize(float size) { mFontSize = size; }
    float defaultFontSize() const { return mFontSize; }
    // Makes `function` answer `err` without doing anything: on every call
    // (onCall 0) or only on its onCall-th call from now on (1-based).
    void failCall(const std::string& function, A_long err, int onCall = 0);
    void clearFailures();

    const std::vector<DrawbotCall>& calls() const { return mCalls; }
    std::vector<DrawbotCall> callsOf(const std::string& function) const;
    void clearCalls() { mCalls.clear(); }
    const std::vector<std::string>& problems() const { return mProblems; }
    // Paths, brushes, pens and fonts made and not yet released.
    int liveObjects() const;

    // Used by the suites and events (not meant for other callers).
    void log(DrawbotCall call) { mCalls.push_back(std::move(call)); }
    void problem(const std::string& text) { mProblems.push_back(text); }
    bool injectedFailure(const std::string& function, A_long* err);
    void requireSuite(const char* suite, const char* function);
    detail::DrawObject* add(std::unique_ptr<detail::DrawObject> object);
    // The live object behind a reference, if it is of `kind` (kAnyMadeObject:
    // a path, brush, pen or font); otherwise logs a problem naming `function`
    // and returns null.
    static constexpr int kAnyMadeObject = -1;
    detail::DrawObject* find(const void* ref, int kind, const char* function);
    void forget(detail::DrawObject* object);

private:
    struct Failure {
        A_long err;
        int onCall;
        int seen;
    };

    std::map<std::string, int> mOutstanding;   // "name/version" -> count
    std::map<std::string, bool> mMissing;
    std::map<std::string, Failure> mFailures;
    std::map<const void*, std::unique_ptr<detail::DrawObject>> mObjects;
    std::vector<DrawbotCall> mCalls;
    std::vector<std::string> mProblems;
    PF_App_Color mBackground{0x4848, 0x4848, 0x4848};
    float mFontSize = 12.0f;
    int mNextId = 1;
};

} // namespace TamrelHost
