#pragma once
// Move-only owners of OpenGL object names: whatever way a scope is left, the
// object is deleted once, in the context current at that moment.
//
// Textures, buffers, renderbuffers and programs belong to the share group and
// may be deleted from any of the plug-in's contexts. Framebuffers and vertex
// arrays belong to the context that made them; keep those in a PerContext
// holder (GL/PerContext.h), which deletes them only in their own context and
// otherwise forgets them (`abandon`).

#include <glbinding/gl33core/gl.h>

#include <utility>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

struct GLTextureKind {
    static void destroy(gl::GLuint name) { gl33core::glDeleteTextures(1, &name); }
};
struct GLBufferKind {
    static void destroy(gl::GLuint name) { gl33core::glDeleteBuffers(1, &name); }
};
struct GLRenderbufferKind {
    static void destroy(gl::GLuint name) { gl33core::glDeleteRenderbuffers(1, &name); }
};
struct GLFramebufferKind {
    static void destroy(gl::GLuint name) { gl33core::glDeleteFramebuffers(1, &name); }
};
struct GLVertexArrayKind {
    static void destroy(gl::GLuint name) { gl33core::glDeleteVertexArrays(1, &name); }
};
struct GLProgramKind {
    static void destroy(gl::GLuint name) { gl33core::glDeleteProgram(name); }
};
struct GLShaderKind {
    static void destroy(gl::GLuint name) { gl33core::glDeleteShader(name); }
};

template <typename Kind>
class GLName {
public:
    GLName() = default;
    explicit GLName(gl::GLuint name) : mName(name) {}
    ~GLName() { reset(); }

    GLName(const GLName&) = delete;
    GLName& operator=(const GLName&) = delete;
    GLName(GLName&& other) noexcept : mName(other.mName) { other.mName = 0; }
    GLName& operator=(GLName&& other) noexcept
    {
        if (this != &other) {
            reset();
            mName = other.mName;
            other.mName = 0;
        }
        return *this;
    }

    gl::GLuint get() const { return mName; }
    explicit operator bool() const { return mName != 0; }

    // Deletes the held object (if any) and takes `name`.
    void reset(gl::GLuint name = 0)
    {
        if (mName != 0 && mName != name)
            Kind::destroy(mName);
        mName = name;
    }

    // Hands the name to the caller, who deletes it from now on.
    gl::GLuint release()
    {
        gl::GLuint name = mName;
        mName = 0;
        return name;
    }

    // Forgets the name without a GL call: for objects of a context that is
    // not current (or gone), which die with their context.
    void abandon() { mName = 0; }

private:
    gl::GLuint mName = 0;
};

typedef GLName<GLTextureKind> GLTexture;
typedef GLName<GLBufferKind> GLBuffer;
typedef GLName<GLRenderbufferKind> GLRenderbuffer;
typedef GLName<GLFramebufferKind> GLFramebuffer;
typedef GLName<GLVertexArrayKind> GLVertexArray;
typedef GLName<GLProgramKind> GLProgram;
typedef GLName<GLShaderKind> GLShader;

// New objects, generated in the current context.
inline GLTexture MakeGLTexture()
{
    gl::GLuint name = 0;
    gl33core::glGenTextures(1, &name);
    return GLTexture(name);
}
inline GLBuffer MakeGLBuffer()
{
    gl::GLuint name = 0;
    gl33core::glGenBuffers(1, &name);
    return GLBuffer(name);
}
inline GLRenderbuffer MakeGLRenderbuffer()
{
    gl::GLuint name = 0;
    gl33core::glGenRenderbuffers(1, &name);
    return GLRenderbuffer(name);
}
inline GLFramebuffer MakeGLFramebuffer()
{
    gl::GLuint name = 0;
    gl33core::glGenFramebuffers(1, &name);
    return GLFramebuffer(name);
}
inline GLVertexArray MakeGLVertexArray()
{
    gl::GLuint name = 0;
    gl33core::glGenVertexArrays(1, &name);
    return GLVertexArray(name);
}

TAMREL_END_NAMESPACE
