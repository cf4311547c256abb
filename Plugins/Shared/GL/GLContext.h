#pragma once

#include <EGL/egl.h>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

typedef EGLContext CGLContextObj;

// One off-screen OpenGL core-profile context of the plug-in, sharing its
// objects (textures, buffers, programs) with the data context.
class GLContext {
public:
    // Creates the context (sharing with `share`, or none), makes it current
    // and initialises the GL binding for it. Throws 516 when no context can
    // be made: no GL work ever runs without one.
    explicit GLContext(const GLContext* share);
    virtual ~GLContext();

    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    static EGLContext createNSContext(EGLContext share, CGLContextObj& cglContext);
    static void InitializeOpenGLBindings();
    static void makeCurrentFlush(CGLContextObj context);

    void makeContextCurrent();

    CGLContextObj cglContext() const { return mCGLContext; }

private:
    CGLContextObj mCGLContext = EGL_NO_CONTEXT;   // the handle GL switches on
    EGLContext mNSContext = EGL_NO_CONTEXT;       // owned
};

// Flushes the context that is current before switching away from it, unless
// its bound framebuffer is incomplete.
void FlushOutgoingContext();

TAMREL_END_NAMESPACE
