/*
 * Tracks which effect instances are alive and which one work is being done for, so code without an
 * instance at hand can find one. A scope sets a per-thread current instance and puts back the
 * earlier one when it ends, so scopes nest. Threads without one fall back to a process-wide last
 * active instance.
 */
#include <atomic>
#include <mutex>
#include <set>

#include "HostInternals.h"
#include "TamrelHost/EffectInstance.h"

namespace TamrelHost {
namespace detail {

namespace {

thread_local EffectInstance* tCurrent = nullptr;
std::atomic<EffectInstance*> gLastActive{nullptr};

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<const void*>& registry()
{
    static std::set<const void*> instances;
    return instances;
}

} // namespace

EffectInstance* currentInstance()
{
    if (tCurrent)
        return tCurrent;
    return gLastActive.load();
}

CurrentInstanceScope::CurrentInstanceScope(EffectInstance* instance) : mPrevious(tCurrent)
{
    tCurrent = instance;
    gLastActive.store(instance);
}

CurrentInstanceScope::~CurrentInstanceScope()
{
    tCurrent = mPrevious;
}

void registerInstance(EffectInstance* instance)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().insert(instance);
    gLastActive.store(instance);
}

void unregisterInstance(EffectInstance* instance)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase(instance);
    EffectInstance* expected = instance;
    // Cleared only if it still names this instance, so another one that became active since stays
    // reachable.
    gLastActive.compare_exchange_strong(expected, nullptr);
    if (tCurrent == instance)
        tCurrent = nullptr;
}

bool isLiveInstance(const void* pointer)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    return registry().count(pointer) != 0;
}

void logToCurrent(const std::string& line)
{
    if (EffectInstance* instance = currentInstance())
        instance->log(line);
}

} // namespace detail
} // namespace TamrelHost
