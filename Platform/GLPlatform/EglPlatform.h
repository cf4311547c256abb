#pragma once
// Off-screen OpenGL contexts on EGL (Mesa, surfaceless), standing in for the
// desktop platform's context classes.
//
// One EGL display serves the whole process and is never terminated: several
// plug-ins and the host share it. Every function binds the desktop OpenGL API
// on the calling thread first, since EGL keeps the bound API per thread.

#include <EGL/egl.h>

namespace TamrelPlatform {

// The EGL state current on one thread: what a context saver records.
struct CurrentContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface draw = EGL_NO_SURFACE;
    EGLSurface read = EGL_NO_SURFACE;
};

// The process-wide display; EGL_NO_DISPLAY when EGL cannot be initialised.
EGLDisplay sharedDisplay();

// A new OpenGL 3.3 core-profile context sharing objects with `share`
// (EGL_NO_CONTEXT for none). EGL_NO_CONTEXT on failure.
EGLContext createCoreContext(EGLContext share);

void destroyContext(EGLContext context);

// What is current on the calling thread.
CurrentContext currentContext();

// Makes `context` current on the calling thread without surfaces.
bool makeCurrent(EGLContext context);

// Makes a recorded state current again (EGL_NO_CONTEXT releases).
bool makeCurrent(const CurrentContext& state);

// Leaves the calling thread with no context.
void releaseCurrent();

} // namespace TamrelPlatform
