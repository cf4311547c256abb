#include "GL/SaveRestoreGLContextMac.h"

#include <glbinding/Binding.h>

#include "GL/GLContext.h"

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
    // The host had no context: nothing of the plug-in stays bound to this
    // host thread. An EGL context can be current on one thread only, and
    // other threads reach this thread's render context between its frames
    // (a frame-size change frees what it holds, set-down destroys it).
    if (now.context != EGL_NO_CONTEXT) {
        FlushOutgoingContext();
        TamrelPlatform::releaseCurrent();
    }
}

TAMREL_END_NAMESPACE
