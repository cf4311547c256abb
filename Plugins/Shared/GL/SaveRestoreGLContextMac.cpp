#include "GL/SaveRestoreGLContextMac.h"

#include <glbinding/Binding.h>

#include "GL/AEOpenGLContext.h"
#include "GL/AEOpenGLContextManager.h"

TAMREL_BEGIN_NAMESPACE

void SaveRestoreGLContextMac::init()
{
    mContext = TamrelPlatform::currentContext();
    mRestoredFlag = false;
}

void SaveRestoreGLContextMac::restore()
{
    if (mRestoredFlag)
        return;
    mRestoredFlag = true;
    const TamrelPlatform::CurrentContext now = TamrelPlatform::currentContext();
    if (mContext.context != EGL_NO_CONTEXT) {
        if (now.context != mContext.context || now.draw != mContext.draw || now.read != mContext.read) {
            FlushOutgoingContext();
            TamrelPlatform::makeCurrent(mContext);
            glbinding::Binding::useCurrentContext();
        }
        return;
    }
    // The host had no context. This thread's render context may stay with
    // it, but an EGL context can be current on one thread only, so the data
    // context (or one just deleted at set-down) must not stay bound to this
    // host thread: set-down may come on another.
    if (now.context != EGL_NO_CONTEXT) {
        FlushOutgoingContext();
        TamrelPlatform::releaseCurrent();
    }
}

TAMREL_END_NAMESPACE
