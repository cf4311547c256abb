/*
 * Opens one EGL display per copy of this code and creates, saves, switches and restores desktop
 * OpenGL contexts on it without any window. A caller that borrows the thread takes currentContext
 * first, makes its own context current, and hands the saved state back to makeCurrent afterwards.
 * The current API and context belong to the calling thread, so these steps must stay on one
 * thread.
 */
#include "EglPlatform.h"

#include <EGL/eglext.h>

#include <mutex>

namespace TamrelPlatform {

namespace {

EGLDisplay openDisplay()
{
    EGLDisplay display = EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Having the function does not mean the surfaceless platform is supported, so a failed result
    // still falls through to the default display.
    if (getPlatformDisplay)
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY)
        return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return EGL_NO_DISPLAY;
    return display;
}

void bindDesktopGL()
{
    // EGL starts each thread on OpenGL ES, and context calls act on the bound API, so the
    // functions here bind before using one.
    eglBindAPI(EGL_OPENGL_API);
}

} // namespace

// A failure is kept as well: if the first call finds no display, later calls return EGL_NO_DISPLAY
// without trying again.
EGLDisplay sharedDisplay()
{
    // Initialised once; eglInitialize on an initialised display is a no-op,
    // so several plug-ins (each with its own copy of this code) share it.
    static EGLDisplay display = openDisplay();
    return display;
}

EGLContext createCoreContext(EGLContext share)
{
    EGLDisplay display = sharedDisplay();
    if (display == EGL_NO_DISPLAY)
        return EGL_NO_CONTEXT;
    bindDesktopGL();
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 3,
        EGL_CONTEXT_MINOR_VERSION, 3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
        EGL_NONE,
    };
    // Made without a config, as the context is not meant for a particular surface format.
    return eglCreateContext(display, EGL_NO_CONFIG_KHR, share, attributes);
}

void destroyContext(EGLContext context)
{
    if (context == EGL_NO_CONTEXT)
        return;
    eglDestroyContext(sharedDisplay(), context);
}

CurrentContext currentContext()
{
    bindDesktopGL();
    CurrentContext state;
    state.context = eglGetCurrentContext();
    if (state.context != EGL_NO_CONTEXT) {
        state.display = eglGetCurrentDisplay();
        state.draw = eglGetCurrentSurface(EGL_DRAW);
        state.read = eglGetCurrentSurface(EGL_READ);
    }
    return state;
}

bool makeCurrent(EGLContext context)
{
    EGLDisplay display = sharedDisplay();
    if (display == EGL_NO_DISPLAY)
        return false;
    bindDesktopGL();
    // With no surfaces there is no default framebuffer to draw to; rendering needs a framebuffer
    // object.
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

bool makeCurrent(const CurrentContext& state)
{
    // A saved state without a context means nothing was current, so restoring it is a release.
    if (state.context == EGL_NO_CONTEXT) {
        releaseCurrent();
        return true;
    }
    bindDesktopGL();
    // Uses the saved display, which may belong to the host and differ from the shared one.
    return eglMakeCurrent(state.display, state.draw, state.read, state.context) == EGL_TRUE;
}

void releaseCurrent()
{
    bindDesktopGL();
    // Prefers the display of whatever is current, since that context may not be one of ours.
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY)
        display = sharedDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

} // namespace TamrelPlatform
