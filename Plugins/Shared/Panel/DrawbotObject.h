#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

// Calls one function of a host drawing suite; a function the host left out
// is a bad callback, not a crash.
template <typename Function, typename... Args>
DRAWBOT_Err CallDrawbot(Function function, Args... args)
{
    return function ? function(args...) : DRAWBOT_Err(PF_Err_BAD_CALLBACK_PARAM);
}

// An object made by the host's drawing supplier (path, brush or font). It is
// released through the supplier suite exactly once, by release() or at
// destruction, and only if it was made; so it must not outlive the suites.
// Errors are returned, never thrown.
class DrawbotObject {
public:
    explicit DrawbotObject(const DRAWBOT_Suites& suites) : mSuites(&suites) {}
    ~DrawbotObject();
    DrawbotObject(const DrawbotObject&) = delete;
    DrawbotObject& operator=(const DrawbotObject&) = delete;

    bool made() const { return mRef != nullptr; }
    DRAWBOT_ObjectRef get() const { return mRef; }
    // The first error in making (or, for a path, building) the object.
    DRAWBOT_Err error() const { return mError; }

    // Releases the object if it was made and not yet released; the host's
    // result of the release, 0 when there was nothing to release.
    DRAWBOT_Err release();

protected:
    // Records the outcome of a call that makes the object.
    void setMade(DRAWBOT_Err err, DRAWBOT_ObjectRef ref);

    const DRAWBOT_Suites* mSuites;
    DRAWBOT_ObjectRef mRef = nullptr;
    DRAWBOT_Err mError = 0;
};

TAMREL_END_NAMESPACE
