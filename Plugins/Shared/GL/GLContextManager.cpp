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
            AEOpenGLContextManager::releaseEndedThread(mThread, mThreadContext);
    }
};
thread_local ThreadEndWatch mThreadEnd;

} // namespace

AEOpenGLContext* AEOpenGLContextManager::mSharedDataContext = nullptr;
std::map<int, AEOpenGLContext*> AEOpenGLContextManager::mRenderContexts;
std::recursive_mutex AEOpenGLContextManager::mMutex;
std::atomic<int> AEOpenGLContextManager::mContextCount{0};

void AEOpenGLContextManager::setupContextManager()
{
    // A second set-up in one load keeps the existing data context.
    if (!mSharedDataContext)
        mSharedDataContext = new AEOpenGLContext(nullptr);
    else
        mSharedDataContext->makeContextCurrent();
}

AEOpenGLContext* AEOpenGLContextManager::getSharedDataContext()
{
    return mSharedDataContext;
}

AEOpenGLContext* AEOpenGLContextManager::getCurrentRenderContext()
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
    std::unique_ptr<AEOpenGLContext> context(new AEOpenGLContext(mSharedDataContext));
    mRenderContexts[index] = context.get();
    mThread = index;
    mThreadContext = context->cglContext();
    mThreadEnd.armed = true;
    return context.release();
}

AEOpenGLContext* AEOpenGLContextManager::makeRenderContextCurrent()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    AEOpenGLContext* context = getCurrentRenderContext();
    context->makeContextCurrent();
    return context;
}

bool AEOpenGLContextManager::destroyContext(AEOpenGLContext* context, bool onlyIdle)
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

void AEOpenGLContextManager::releaseRenderContexts()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    while (!mRenderContexts.empty()) {
        AEOpenGLContext* context = mRenderContexts.begin()->second;
        mRenderContexts.erase(mRenderContexts.begin());
        destroyContext(context);
    }
}

void AEOpenGLContextManager::releaseIdleRenderContexts()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (auto it = mRenderContexts.begin(); it != mRenderContexts.end();) {
        if (it->first != mThread && destroyContext(it->second, true))
            it = mRenderContexts.erase(it);
        else
            ++it;
    }
}

void AEOpenGLContextManager::releaseContextManager()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    releaseRenderContexts();
    if (mSharedDataContext) {
        AEOpenGLContext* data = mSharedDataContext;
        mSharedDataContext = nullptr;
        destroyContext(data);
    }
}

void AEOpenGLContextManager::releaseEndedThread(int index, CGLContextObj handle)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto found = mRenderContexts.find(index);
    if (found != mRenderContexts.end()) {
        AEOpenGLContext* context = found->second;
        mRenderContexts.erase(found);
        destroyContext(context);
        return;
    }
    // Destroyed at a set-down while still current here: only this thread
    // can take it off, and until then the driver keeps it.
    if (TamrelPlatform::currentContext().context == handle && handle != EGL_NO_CONTEXT)
        TamrelPlatform::releaseCurrent();
}

int AEOpenGLContextManager::currentThreadIndex()
{
    return mThread;
}

int AEOpenGLContextManager::renderContextCount()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return static_cast<int>(mRenderContexts.size());
}

TAMREL_END_NAMESPACE
