#pragma once
// Plumbing between the C callbacks and suites the plug-in calls and the
// effect instance they belong to.

#include <string>

#include "HostApi.h"

namespace TamrelHost {

class EffectInstance;

namespace detail {

// The instance whose command runs on the calling thread; failing that, the
// instance that was made or ran a command last (for calls from a plug-in's
// own threads, or from a test between commands); null when there is none.
EffectInstance* currentInstance();

// Sets the calling thread's instance for one command.
class CurrentInstanceScope {
public:
    explicit CurrentInstanceScope(EffectInstance* instance);
    ~CurrentInstanceScope();
    CurrentInstanceScope(const CurrentInstanceScope&) = delete;
    CurrentInstanceScope& operator=(const CurrentInstanceScope&) = delete;

private:
    EffectInstance* mPrevious;
};

void registerInstance(EffectInstance* instance);
void unregisterInstance(EffectInstance* instance);
bool isLiveInstance(const void* pointer);

// The tables handed to plug-ins.
PF_InteractCallbacks interactCallbacks();
PF_UtilCallbacks utilCallbacks();
SPBasicSuite basicSuite();
PF_ANSICallbacks ansiCallbacks();

// The suite record for (name, version), or null for a suite the host does
// not have.
const void* findSuite(const std::string& name, int version);
const void* findPFSuite(const std::string& name, int version);
const void* findGPSuite(const std::string& name, int version);

// Host handles shared by the utility callbacks and the Handle suite.
PF_Handle newHandle(A_u_long size);
void* lockHandle(PF_Handle handle);
void unlockHandle(PF_Handle handle);
void disposeHandle(PF_Handle handle);
A_u_long handleSize(PF_Handle handle);
PF_Err resizeHandle(A_u_long size, PF_Handle* handle);

// Drops every GP object (effects, streams, layer, comp, item) of an
// instance that goes away.
void forgetGpObjects(EffectInstance* instance);

// Logs to the current instance, if any.
void logToCurrent(const std::string& line);

} // namespace detail
} // namespace TamrelHost
