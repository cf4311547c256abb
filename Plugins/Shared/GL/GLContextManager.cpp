#include "GL/GLContextManager.h"

#include <glbinding/Binding.h>

#include <memory>

#include "GL/PerContextRegistry.h"
#include "GLPlatform/EglPlatform.h"
#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The calling thread's render context index (-1 before its first render)
// and the context it was given.
thread_local int mThread = -1;
thread_local CGLContextObj mThreadContext = EGL_NO_CONTEXT;

// Armed on a thread's first render context: its destructor runs as the
// thread ends and takes the context away with the thread.
struct ThreadEndWatch {
    bool armed = false;
    ~ThreadEndWatch()
    {
        if (armed && mThread >= 0)
            GLContextManager::releaseEndedThread(mThread, mThreadContext);
    }
};
thread_local ThreadEndWatch mThreadEnd;

} // namespace

GLContext* GLContextManager::mSharedDataContext = nullptr;
std::map<int, GLContext*> GLContextManager::mRenderContexts;
std::recursive_mutex GLContextManager::mMutex;
std::atomic<int> GLContextManager::mContextCount{0};

void GLContextManager::setupContextManager()
{
    // A second set-up in one load keeps the existing data context.
    if (!mSharedDataContext)
        mSharedDataContext = new GLContext(nullptr);
    else
        mSharedDataContext->makeContextCurrent();
}

GLContext* GLContextManager::getSharedDataContext()
{
    return mSharedDataContext;
}

GLContext* GLContextManager::getCurrentRenderContext()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mSharedDataContext)
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);   // render before set-up
    if (mThread >= 0) {
        auto found = mRenderContexts.find(mThread);
        if (found != mRenderContexts.end())
            return found->second;
        // The thread's context went with a set-down; it gets a new one below.
    }
    const int index = mContextCount.fetch_add(1);
    std::unique_ptr<GLContext> context(new GLContext(mSharedDataContext));
    mRenderContexts[index] = context.get();
    mThread = index;
    mThreadContext = context->cglContext();
    mThreadEnd.armed = true;
    return context.release();
}

GLContext* GLContextManager::makeRenderContextCurrent()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    GLContext* context = getCurrentRenderContext();
    context->makeContextCurrent();
    return context;
}

bool GLContextManager::destroyContext(GLContext* context, bool onlyIdle)
{
    const TamrelPlatform::CurrentContext before = TamrelPlatform::currentContext();
    const bool wasCurrent = before.context == context->cglContext();
    bool current = wasCurrent;
    if (!current) {
        FlushOutgoingContext();
        // Fails only when the context is current on another live thread:
        // its values are then left to the driver, which frees them with it.
        current = TamrelPlatform::makeCurrent(context->cglContext());
        if (!current && onlyIdle)
            return false;
    }
    if (current) {
        glbinding::Binding::useCurrentContext();
        ReleaseCurrentContextValues();
    }
    // Off this thread before it is destroyed, so that the driver frees it now.
    if (wasCurrent || before.context == EGL_NO_CONTEXT)
        TamrelPlatform::releaseCurrent();
    else
        TamrelPlatform::makeCurrent(before);
    glbinding::Binding::useCurrentContext();
    delete context;
    return true;
}

void GLContextManager::releaseRenderContexts()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    while (!mRenderContexts.empty()) {
        GLContext* context = mRenderContexts.begin()->second;
        mRenderContexts.erase(mRenderContexts.begin());
        destroyContext(context);
    }
}

void GLContextManager::releaseIdleRenderContexts()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (auto it = mRenderContexts.begin(); it != mRenderContexts.end();) {
        if (it->first != mThread && destroyContext(it->second, true))
            it = mRenderContexts.erase(it);
        else
            ++it;
    }
}

void GLContextManager::releaseContextManager()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    releaseRenderContexts();
    if (mSharedDataContext) {
        GLContext* data = mSharedDataContext;
        mSharedDataContext = nullptr;
        destroyContext(data);
    }
}

void GLContextManager::releaseEndedThread(int index, CGLContextObj handle)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto found = mRenderContexts.find(index);
    if (found != mRenderContexts.end()) {
        GLContext* context = found->second;
        mRenderContexts.erase(found);
        destroyContext(context);
        return;
    }
    // Destroyed at a set-down while still current here: only this thread
    // can take it off, and until then the driver keeps it.
    if (TamrelPlatform::currentContext().context == handle && handle != EGL_NO_CONTEXT)
        TamrelPlatform::releaseCurrent();
}

int GLContextManager::currentThreadIndex()
{
    return mThread;
}

int GLContextManager::renderContextCount()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return static_cast<int>(mRenderContexts.size());
}

TAMREL_END_NAMESPACE
