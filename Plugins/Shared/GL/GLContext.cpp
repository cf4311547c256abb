/*
 * Creates, switches and destroys the plug-in's EGL contexts and keeps glbinding in step with them.
 * A new context is registered, made current and then given its bindings. Switching flushes the
 * outgoing context first and does nothing when the wanted one is already current. Failures are
 * thrown as a host error code held in an int.
 */
#include "GL/GLContext.h"

#include <glbinding/Binding.h>
#include <glbinding/ContextInfo.h>
#include <glbinding/Meta.h>
#include <glbinding/Version.h>
#include <glbinding/gl33core/gl.h>

#include <iostream>

#include "GL/GLContextKey.h"
#include "GL/ScopedAutoreleasePool.h"
#include "GLPlatform/EglPlatform.h"
#include "HostApi.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

GLContext::GLContext(const GLContext* share)
{
    mNSContext = createNSContext(share ? share->mNSContext : EGL_NO_CONTEXT, mCGLContext);
    if (mNSContext == EGL_NO_CONTEXT)
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
    RegisterGLContext(mNSContext);
    if (!TamrelPlatform::makeCurrent(mNSContext)) {
        // The destructor does not run when a constructor throws, so both steps are undone by hand
        // here.
        UnregisterGLContext(mNSContext);
        TamrelPlatform::destroyContext(mNSContext);
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
    }
    InitializeOpenGLBindings();
}

GLContext::~GLContext()
{
    // Unregistered while the handle is still ours: once destroyed, it may be given to a new
    // context, whose entry would then be removed instead.
    UnregisterGLContext(mNSContext);
    TamrelPlatform::destroyContext(mNSContext);
}

EGLContext GLContext::createNSContext(EGLContext share, CGLContextObj& cglContext)
{
    ScopedAutoreleasePool pool;
    EGLContext context = TamrelPlatform::createCoreContext(share);
    cglContext = context;
    return context;
}

void GLContext::InitializeOpenGLBindings()
{
    // With false, glbinding looks up each GL function at its first call rather than all of them
    // now.
    glbinding::Binding::initialize(false);
    glbinding::Binding::useCurrentContext();
    std::cout << std::endl;
    std::cout << "OpenGL Version:  " << glbinding::ContextInfo::version() << std::endl;
    std::cout << "OpenGL Vendor:   " << glbinding::ContextInfo::vendor() << std::endl;
    std::cout << "OpenGL Renderer: " << glbinding::ContextInfo::renderer() << std::endl;
    std::cout << "OpenGL Revision: " << glbinding::Meta::glRevision() << " (gl.xml)" << std::endl;
    std::cout << std::endl;
}

void FlushOutgoingContext()
{
    if (TamrelPlatform::currentContext().context == EGL_NO_CONTEXT)
        return;
    // The current context may have been set without glbinding knowing, so it is told before the GL
    // calls below.
    glbinding::Binding::useCurrentContext();
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    // Binding 0 is the default framebuffer and is flushed without a status check.
    if (framebuffer == 0 || glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glFlush();
}

void GLContext::makeCurrentFlush(CGLContextObj context)
{
    if (TamrelPlatform::currentContext().context == context)
        return;
    FlushOutgoingContext();
    if (!TamrelPlatform::makeCurrent(context))
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
}

void GLContext::makeContextCurrent()
{
    ScopedAutoreleasePool pool;
    makeCurrentFlush(mCGLContext);
    // Needed even when no switch took place, as makeCurrentFlush leaves glbinding on the context
    // it flushed.
    glbinding::Binding::useCurrentContext();
}

TAMREL_END_NAMESPACE
