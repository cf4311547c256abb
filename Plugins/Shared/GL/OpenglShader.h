#pragma once

#include <glbinding/gl33core/gl.h>

#include <map>
#include <string>

#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class Vec3;
class Vec4;
class Color;
class Affine;
class Mat4;

// One GLSL program: its sources, the attribute locations it is linked with,
// and the program itself, built on first use in whatever context is current
// then (programs belong to the share group, so every context of the plug-in
// can use it).
//
// Uniforms and attributes are set by name, looked up on every call; every
// setter does nothing while the program is not built or when the name is not
// active in it. A failed build prints its log to standard output and leaves
// the program unbuilt; the next use tries again.
class OpenglShader {
public:
    OpenglShader(const std::string& vertexSource, const std::string& fragmentSource);
    OpenglShader(const std::string& vertexSource, const std::string& fragmentSource,
                 const std::string& geometrySource);
    // Deletes the program: call with a context of the plug-in current.
    virtual ~OpenglShader();

    OpenglShader(const OpenglShader&) = delete;
    OpenglShader& operator=(const OpenglShader&) = delete;

    // Records a location for an attribute; a name keeps its first location.
    // Takes effect at the next build only.
    void addAttributeBinding(const std::string& name, int location);

    void buildShader();
    void useProgram();
    bool isBuilt() const { return mProgram != 0; }
    gl::GLuint program() const { return mProgram; }

    // Binds `texture` on `unit` (left active) and points the sampler at it.
    void setUniformTexture(const std::string& name, gl::GLenum target, gl::GLuint texture, int unit) const;

    int getUniformLocation(const std::string& name) const;
    int getAttributeLocation(const std::string& name) const;

    void setUniform1i(const std::string& name, int v) const;
    void setUniform2i(const std::string& name, int v0, int v1) const;
    void setUniform3i(const std::string& name, int v0, int v1, int v2) const;
    void setUniform4i(const std::string& name, int v0, int v1, int v2, int v3) const;
    void setUniform1f(const std::string& name, float v) const;
    void setUniform2f(const std::string& name, float v0, float v1) const;
    void setUniform3f(const std::string& name, float v0, float v1, float v2) const;
    void setUniform4f(const std::string& name, float v0, float v1, float v2, float v3) const;
    void setUniform2f(const std::string& name, const Vec2& v) const;
    void setUniform1iv(const std::string& name, const int* values, int count) const;
    void setUniform2iv(const std::string& name, const int* values, int count) const;
    void setUniform3iv(const std::string& name, const int* values, int count) const;
    void setUniform4iv(const std::string& name, const int* values, int count) const;
    void setUniform1fv(const std::string& name, const float* values, int count) const;
    void setUniform2fv(const std::string& name, const float* values, int count) const;
    void setUniform3fv(const std::string& name, const float* values, int count) const;
    void setUniform4fv(const std::string& name, const float* values, int count) const;

    // Values of the math library, sent as single precision.
    void setUniform3f(const std::string& name, const Vec3& v) const;
    void setUniform4f(const std::string& name, const Vec4& v) const;
    void setUniform4f(const std::string& name, const Color& c) const;
    // `count` transforms as an array of mat3, each with the columns
    // (a, b, 0), (c, d, 0), (e, f, 1).
    void setUniformMatrix3f(const std::string& name, const Affine* transforms, int count) const;
    // The matrix's elements in storage order, not transposed; `count` is 1.
    void setUniformMatrix4f(const std::string& name, const Mat4& matrix, int count) const;

    // Attribute arrays: enable and point; `pointer` is a byte offset while a
    // vertex buffer is bound. Nothing without a program or for location -1.
    void setAttribute1fv(const std::string& name, const void* pointer, int stride) const;
    void setAttribute2fv(const std::string& name, const void* pointer, int stride) const;
    void setAttribute3fv(const std::string& name, const void* pointer, int stride) const;
    void setAttribute4fv(const std::string& name, const void* pointer, int stride) const;
    void setAttribute1iv(int location, const void* pointer, int stride) const;
    void setAttribute1fv(int location, const void* pointer, int stride) const;
    void setAttribute2fv(int location, const void* pointer, int stride) const;
    void setAttribute3fv(int location, const void* pointer, int stride) const;
    void setAttribute4fv(int location, const void* pointer, int stride) const;

    void disableVertexAttributeArray(int location) const;
    void disableVertexAttributeArray(const std::string& name) const;

    // Byte offsets into a bound vertex buffer, as the pointer argument.
    static const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

private:
    int uniformLocation(const std::string& name) const;
    void setAttribute(int location, int components, gl::GLenum type, const void* pointer, int stride) const;

    std::string mVertexSource;
    std::string mFragmentSource;
    std::string mGeometrySource;
    gl::GLuint mProgram = 0;
    std::map<std::string, int> mAttributeBindings;
};

TAMREL_END_NAMESPACE
