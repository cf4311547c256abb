/*
 * Gives each host thread its own GL render context, sharing objects with one data context. Set-up
 * must come before the first render; a thread then finds its context through a thread-local index
 * into the map.
 */
#include "GL/AEOpenGLContextManager.h"

#include <memory>

#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

namespace {
// A set-down does not reset this, so an index may have no entry in the map.
thread_local int mThread = -1;
}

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
    // The counter is not reset by a set-down, so an old index held by a thread cannot match a
    // context made later for another.
    const int index = mContextCount.fetch_add(1);
    std::unique_ptr<AEOpenGLContext> context(new AEOpenGLContext(mSharedDataContext));
    // The unique_ptr still owns the context here, so it is freed if the map insertion throws.
    mRenderContexts[index] = context.get();
    mThread = index;
    return context.release();
}

void AEOpenGLContextManager::releaseContextManager()
{
    for (auto& entry : mRenderContexts)
        delete entry.second;
    mRenderContexts.clear();
    delete mSharedDataContext;
    // Null makes a later set-up create a new data context, and a render before that throws.
    mSharedDataContext = nullptr;
}

bool AEOpenGLContextManager::isCurrentThreadRenderContext(CGLContextObj context)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mThread < 0)
        return false;
    auto found = mRenderContexts.find(mThread);
    return found != mRenderContexts.end() && found->second->cglContext() == context;
}

int AEOpenGLContextManager::currentThreadIndex()
{
    return mThread;
}

TAMREL_END_NAMESPACE
