#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "GL/GLContext.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The plug-in's contexts: one shared data context made at global set-up and
// one render context per host thread, made on that thread's first render.
//
// A render context is current on its thread during a frame only. It lives
// as long as its thread (destroyed on that thread as it ends), or until a
// frame-size change on another thread finds it idle; the thread then gets a
// new one at its next frame. Before any context is destroyed it is made
// current and its values in every PerContext holder are freed, so that
// framebuffers and vertex arrays go with their own context current.
// Set-down destroys every context; one still current on another live thread
// is freed by the driver once that thread switches away from it or ends.
class GLContextManager {
public:
    GLContextManager() = delete;

    static void setupContextManager();
    static GLContext* getSharedDataContext();
    static GLContext* getCurrentRenderContext();
    // The calling thread's render context, made current on it before the
    // lock is let go: a frame-size change on another thread, which takes
    // the render contexts current nowhere, cannot take it in between.
    static GLContext* makeRenderContextCurrent();
    // Destroys every render context, then the data context. Called at
    // global set-down with the data context current.
    static void releaseContextManager();
    // Destroys every render context, leaving the calling thread with the
    // context it had (none when that was a render context).
    static void releaseRenderContexts();

    // Destroys every other thread's render context that is current on no
    // thread, and with it what it still holds of objects another context
    // deleted (the driver keeps them alive in a context that used them until
    // that context draws again or goes). Those threads get a new context at
    // their next frame. Render contexts are current nowhere between frames,
    // and the host runs one frame of the plug-in at a time.
    static void releaseIdleRenderContexts();

    // The calling thread's index (-1 before its first render); for tests.
    static int currentThreadIndex();
    // How many render contexts are alive; for tests.
    static int renderContextCount();

    // The end of a thread that had render context `index` (made as
    // `handle`): runs on that thread as it ends.
    static void releaseEndedThread(int index, CGLContextObj handle);

private:
    // Destroys `context` after freeing its values with it current; with
    // `onlyIdle`, leaves it and returns false when another thread has it
    // current.
    static bool destroyContext(GLContext* context, bool onlyIdle = false);

    static GLContext* mSharedDataContext;
    static std::map<int, GLContext*> mRenderContexts;
    static std::recursive_mutex mMutex;
    static std::atomic<int> mContextCount;
};

TAMREL_END_NAMESPACE
