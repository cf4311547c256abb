#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "GL/AEOpenGLContext.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The plug-in's contexts: one shared data context made at global set-up and
// one render context per host thread, made on that thread's first render.
class AEOpenGLContextManager {
public:
    AEOpenGLContextManager() = delete;

    static void setupContextManager();
    static AEOpenGLContext* getSharedDataContext();
    static AEOpenGLContext* getCurrentRenderContext();
    static void releaseContextManager();

    // Whether `context` is the calling thread's own render context.
    static bool isCurrentThreadRenderContext(CGLContextObj context);

    // The calling thread's index (-1 before its first render); for tests.
    static int currentThreadIndex();

private:
    static AEOpenGLContext* mSharedDataContext;
    static std::map<int, AEOpenGLContext*> mRenderContexts;
    static std::recursive_mutex mMutex;
    static std::atomic<int> mContextCount;
};

TAMREL_END_NAMESPACE
