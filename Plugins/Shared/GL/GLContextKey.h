#pragma once

#include <EGL/egl.h>

#include <cstdint>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Names the OpenGL context current on the calling thread, for objects that
// belong to one context (framebuffers, vertex arrays). A context handle may
// be handed out again after its context is destroyed, so the plug-in's own
// contexts also carry a serial number given at creation: an entry made for a
// destroyed context never matches its successor.
struct GLContextKey {
    EGLContext handle = EGL_NO_CONTEXT;
    uint64_t serial = 0;   // 0 for contexts the plug-in did not make (the host's)

    bool isNone() const { return handle == EGL_NO_CONTEXT; }
    bool operator==(const GLContextKey& other) const
    {
        return handle == other.handle && serial == other.serial;
    }
    bool operator<(const GLContextKey& other) const
    {
        return handle != other.handle ? handle < other.handle : serial < other.serial;
    }
};

// The key of the calling thread's current context (isNone() without one).
GLContextKey CurrentGLContextKey();

// Whether one of the plug-in's own contexts is current: GL objects are
// deleted only then, never in a context of the host's.
bool IsPluginContextCurrent();

// Whether the context a key names still exists (keys of contexts the plug-in
// did not make are taken to exist).
bool IsLiveGLContext(const GLContextKey& key);

// Called by GLContext when it creates and destroys a context.
void RegisterGLContext(EGLContext context);
void UnregisterGLContext(EGLContext context);

TAMREL_END_NAMESPACE
