/*
 * Builds a GLSL program from stored source strings and feeds it uniforms and vertex attributes by
 * name or location. Constructing and adding bindings makes no GL call; the first useProgram
 * compiles, links and keeps the program, and later calls only make it current. Uniform setters
 * write to whichever program is current, so useProgram has to come before them. A program name of
 * 0 means not built, and the lookups then answer -1, which the setters take as a reason to do
 * nothing.
 */
#include "GL/OpenglShader.h"

#include <cstdio>

#include "GL/GLContextKey.h"
#include "GL/GLObjects.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Longer logs are cut off; the buffers below hold one character more for the terminator.
const GLsizei kLogLength = 512;

// Flushed at once, so the message is out even if the process ends soon after.
void dumpShaderErrorS(GLuint shader, const char* stage)
{
    char log[kLogLength + 1] = {};
    GLsizei length = 0;
    glGetShaderInfoLog(shader, kLogLength, &length, log);
    if (length < 0)
        length = 0;
    // Both clamps keep the index of the terminator within 0 to 512, the bounds of the array.
    if (length > kLogLength)
        length = kLogLength;
    log[length] = '\0';
    std::printf("Shader %s error:\n%s\n", stage, log);
    std::fflush(stdout);
}

void dumpProgramErrorS(GLuint program)
{
    char log[kLogLength + 1] = {};
    GLsizei length = 0;
    glGetProgramInfoLog(program, kLogLength, &length, log);
    if (length < 0)
        length = 0;
    if (length > kLogLength)
        length = kLogLength;
    log[length] = '\0';
    std::printf("Program error:\n%s\n", log);
    std::fflush(stdout);
}

// Compiles one stage; on failure prints the log and gives 0 (the shader
// object is deleted: a failed build leaves nothing behind).
GLShader compileStage(GLenum type, const std::string& source, const char* stage)
{
    // GLShader owns the name, so returning an empty one on failure deletes the shader object on
    // the way out.
    GLShader shader(glCreateShader(type));
    const GLchar* text = source.c_str();
    // With null for the lengths, GL reads the string up to its terminator.
    glShaderSource(shader.get(), 1, &text, nullptr);
    glCompileShader(shader.get());
    GLint status = 0;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &status);
    if (status != static_cast<GLint>(GL_TRUE)) {
        dumpShaderErrorS(shader.get(), stage);
        return GLShader();
    }
    return shader;
}

} // namespace

// Only copies the strings, so an object can be made before any context exists. The geometry source
// stays empty, which buildShader takes as no geometry stage.
OpenglShader::OpenglShader(const std::string& vertexSource, const std::string& fragmentSource)
    : mVertexSource(vertexSource), mFragmentSource(fragmentSource)
{
}

OpenglShader::OpenglShader(const std::string& vertexSource, const std::string& fragmentSource,
                           const std::string& geometrySource)
    : mVertexSource(vertexSource), mFragmentSource(fragmentSource), mGeometrySource(geometrySource)
{
}

OpenglShader::~OpenglShader()
{
    // Without a context of the plug-in (a plug-in unloaded without set-down)
    // the program is left to its share group rather than deleted elsewhere.
    if (mProgram != 0 && IsPluginContextCurrent())
        glDeleteProgram(mProgram);
}

void OpenglShader::addAttributeBinding(const std::string& name, int location)
{
    // emplace leaves an existing entry alone, so a second location for the same name is ignored.
    mAttributeBindings.emplace(name, location);
}

// Compiles the stages, links them and stores the result in mProgram only at the very end. Each
// early return lets the local owners delete what was made so far and leaves mProgram as it was.
// Needs a current context.
void OpenglShader::buildShader()
{
    GLShader vertex = compileStage(GL_VERTEX_SHADER, mVertexSource, "vert");
    if (!vertex)
        return;
    GLShader fragment = compileStage(GL_FRAGMENT_SHADER, mFragmentSource, "frag");
    if (!fragment)
        return;
    GLShader geometry;
    if (!mGeometrySource.empty()) {
        geometry = compileStage(GL_GEOMETRY_SHADER, mGeometrySource, "geo");
        if (!geometry)
            return;
    }

    GLProgram program(glCreateProgram());
    glAttachShader(program.get(), vertex.get());
    glAttachShader(program.get(), fragment.get());
    if (geometry)
        glAttachShader(program.get(), geometry.get());
    // Locations are fixed at link time, so binding them after glLinkProgram would have no effect
    // on this program.
    for (const auto& binding : mAttributeBindings)
        glBindAttribLocation(program.get(), static_cast<GLuint>(binding.second), binding.first.c_str());
    glLinkProgram(program.get());
    GLint status = 0;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &status);
    if (status != static_cast<GLint>(GL_TRUE)) {
        dumpProgramErrorS(program.get());
        return;
    }
    // A shader deleted while attached lives on until it is detached. Detaching lets the owners
    // free the stages when this method returns; the linked program no longer needs them.
    glDetachShader(program.get(), vertex.get());
    glDetachShader(program.get(), fragment.get());
    if (geometry)
        glDetachShader(program.get(), geometry.get());
    // Ownership passes from the local owner to this object, whose destructor deletes the program.
    mProgram = program.release();
}

// After a failed build this binds program 0, so the previous program does not stay in use by
// mistake. A broken source is compiled and reported again on each call.
void OpenglShader::useProgram()
{
    if (mProgram == 0)
        buildShader();
    glUseProgram(mProgram);
}

// Gives -1 for an unbuilt program without asking GL, where name 0 would raise an error. GL itself
// answers -1 for a name that is not active, such as a uniform the linker removed as unused.
int OpenglShader::uniformLocation(const std::string& name) const
{
    if (mProgram == 0)
        return -1;
    return glGetUniformLocation(mProgram, name.c_str());
}

// The texture is bound even if the program has no such sampler; only the uniform is skipped then.
// The sampler receives the unit's index, not the texture name: unit 2 activates GL_TEXTURE0 + 2
// and sends 2.
void OpenglShader::setUniformTexture(const std::string& name, GLenum target, GLuint texture, int unit) const
{
    if (mProgram == 0)
        return;
    glActiveTexture(GL_TEXTURE0 + static_cast<unsigned>(unit));
    glBindTexture(target, texture);
    const int location = uniformLocation(name);
    if (location != -1)
        glUniform1i(location, unit);
}

int OpenglShader::getUniformLocation(const std::string& name) const
{
    return uniformLocation(name);
}

int OpenglShader::getAttributeLocation(const std::string& name) const
{
    // Asking an unbuilt program (name 0) is a GL error; there is no location.
    if (mProgram == 0)
        return -1;
    return glGetAttribLocation(mProgram, name.c_str());
}

// The return leaves the setter that uses the macro, and the lookup takes that setter's own
// parameter, which must be called name. CALL may use the location declared here.
#define TAMREL_UNIFORM_SETTER(CALL)                  \
    const int location = uniformLocation(name);      \
    if (location == -1)                              \
        return;                                      \
    CALL;

void OpenglShader::setUniform1i(const std::string& name, int v) const
{
    TAMREL_UNIFORM_SETTER(glUniform1i(location, v))
}
void OpenglShader::setUniform2i(const std::string& name, int v0, int v1) const
{
    TAMREL_UNIFORM_SETTER(glUniform2i(location, v0, v1))
}
void OpenglShader::setUniform3i(const std::string& name, int v0, int v1, int v2) const
{
    TAMREL_UNIFORM_SETTER(glUniform3i(location, v0, v1, v2))
}
void OpenglShader::setUniform4i(const std::string& name, int v0, int v1, int v2, int v3) const
{
    TAMREL_UNIFORM_SETTER(glUniform4i(location, v0, v1, v2, v3))
}
void OpenglShader::setUniform1f(const std::string& name, float v) const
{
    TAMREL_UNIFORM_SETTER(glUniform1f(location, v))
}
void OpenglShader::setUniform2f(const std::string& name, float v0, float v1) const
{
    TAMREL_UNIFORM_SETTER(glUniform2f(location, v0, v1))
}
void OpenglShader::setUniform3f(const std::string& name, float v0, float v1, float v2) const
{
    TAMREL_UNIFORM_SETTER(glUniform3f(location, v0, v1, v2))
}
void OpenglShader::setUniform4f(const std::string& name, float v0, float v1, float v2, float v3) const
{
    TAMREL_UNIFORM_SETTER(glUniform4f(location, v0, v1, v2, v3))
}
// The components are narrowed to float, as GLSL vec2 holds single precision.
void OpenglShader::setUniform2f(const std::string& name, const Vec2& v) const
{
    TAMREL_UNIFORM_SETTER(glUniform2f(location, static_cast<float>(v.x), static_cast<float>(v.y)))
}
// In this and the other array setters, count is the number of array elements, not of scalars:
// setUniform3fv with a count of 2 reads 6 floats from values. The caller's array must be at least
// that long.
void OpenglShader::setUniform1iv(const std::string& name, const int* values, int count) const
{
    TAMREL_UNIFORM_SETTER(glUniform1iv(location, count, values))
}
void OpenglShader::setUniform2iv(const std::string& name, const int* values, int count) const
{
    TAMREL_UNIFORM_SETTER(glUniform2iv(location, count, values))
}
void OpenglShader::setUniform3iv(const std::string& name, const int* values, int count) const
{
    TAMREL_UNIFORM_SETTER(glUniform3iv(location, count, values))
}
void OpenglShader::setUniform4iv(const std::string& name, const int* values, int count) const
{
    TAMREL_UNIFORM_SETTER(glUniform4iv(location, count, values))
}
void OpenglShader::setUniform1fv(const std::string& name, const float* values, int count) const
{
    TAMREL_UNIFORM_SETTER(glUniform1fv(location, count, values))
}
void OpenglShader::setUniform2fv(const std::string& name, const float* values, int count) const
{
    TAMREL_UNIFORM_SETTER(glUniform2fv(location, count, values))
}
void OpenglShader::setUniform3fv(const std::string& name, const float* values, int count) const
{
    TAMREL_UNIFORM_SETTER(glUniform3fv(location, count, values))
}
void OpenglShader::setUniform4fv(const std::string& name, const float* values, int count) const
{
    TAMREL_UNIFORM_SETTER(glUniform4fv(location, count, values))
}

#undef TAMREL_UNIFORM_SETTER

// Shared end of all the attribute setters. GL records the buffer bound to GL_ARRAY_BUFFER at this
// moment in the current vertex array object, so both must be bound beforehand. The stride is in
// bytes, and 0 means tightly packed; GL_FALSE keeps integers from being scaled to a 0 to 1 or -1
// to 1 range.
void OpenglShader::setAttribute(int location, int components, GLenum type, const void* pointer, int stride) const
{
    // Location -1 (an attribute the program lacks) would be a GL error.
    if (mProgram == 0 || location < 0)
        return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), components, type, GL_FALSE, stride, pointer);
}

// The versions taking a name look it up in the built program; an unknown name becomes -1, which
// setAttribute ignores.
void OpenglShader::setAttribute1fv(const std::string& name, const void* pointer, int stride) const
{
    setAttribute(getAttributeLocation(name), 1, GL_FLOAT, pointer, stride);
}
void OpenglShader::setAttribute2fv(const std::string& name, const void* pointer, int stride) const
{
    setAttribute(getAttributeLocation(name), 2, GL_FLOAT, pointer, stride);
}
void OpenglShader::setAttribute3fv(const std::string& name, const void* pointer, int stride) const
{
    setAttribute(getAttributeLocation(name), 3, GL_FLOAT, pointer, stride);
}
void OpenglShader::setAttribute4fv(const std::string& name, const void* pointer, int stride) const
{
    setAttribute(getAttributeLocation(name), 4, GL_FLOAT, pointer, stride);
}
// The integers are converted to float on their way to the shader, as glVertexAttribPointer does
// for integer types.
void OpenglShader::setAttribute1iv(int location, const void* pointer, int stride) const
{
    setAttribute(location, 1, GL_INT, pointer, stride);
}
void OpenglShader::setAttribute1fv(int location, const void* pointer, int stride) const
{
    setAttribute(location, 1, GL_FLOAT, pointer, stride);
}
void OpenglShader::setAttribute2fv(int location, const void* pointer, int stride) const
{
    setAttribute(location, 2, GL_FLOAT, pointer, stride);
}
void OpenglShader::setAttribute3fv(int location, const void* pointer, int stride) const
{
    setAttribute(location, 3, GL_FLOAT, pointer, stride);
}
void OpenglShader::setAttribute4fv(int location, const void* pointer, int stride) const
{
    setAttribute(location, 4, GL_FLOAT, pointer, stride);
}

// Changes the vertex array object current at the call, so it should be the one the attribute was
// enabled in.
void OpenglShader::disableVertexAttributeArray(int location) const
{
    if (mProgram == 0 || location < 0)
        return;
    glDisableVertexAttribArray(static_cast<GLuint>(location));
}

// An unknown name turns into -1, which the overload above ignores.
void OpenglShader::disableVertexAttributeArray(const std::string& name) const
{
    disableVertexAttributeArray(getAttributeLocation(name));
}

TAMREL_END_NAMESPACE
