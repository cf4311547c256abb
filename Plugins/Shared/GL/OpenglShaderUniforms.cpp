// The setters that send values of the math library to GLSL.
#include <vector>

#include "GL/OpenglShader.h"
#include "Math/Affine.h"
#include "Math/Color.h"
#include "Math/Mat4.h"
#include "Math/Vec3.h"
#include "Math/Vec4.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

void OpenglShader::setUniform3f(const std::string& name, const Vec3& v) const
{
    // Three float arguments select the float overload, which does the lookup and the GL call.
    setUniform3f(name, static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

void OpenglShader::setUniform4f(const std::string& name, const Vec4& v) const
{
    setUniform4f(name, static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z),
                 static_cast<float>(v.w));
}

void OpenglShader::setUniform4f(const std::string& name, const Color& c) const
{
    setUniform4f(name, static_cast<float>(c.r()), static_cast<float>(c.g()), static_cast<float>(c.b()),
                 static_cast<float>(c.a()));
}

void OpenglShader::setUniformMatrix3f(const std::string& name, const Affine* transforms, int count) const
{
    const int location = uniformLocation(name);
    // A null array or a count below 1 leaves the uniform as it was.
    if (location == -1 || !transforms || count <= 0)
        return;
    std::vector<float> values(static_cast<size_t>(count) * 9);
    for (int i = 0; i < count; ++i) {
        const Affine& m = transforms[i];
        // Nine floats per matrix: transform 2 starts at index 18.
        float* column = &values[static_cast<size_t>(i) * 9];
        column[0] = static_cast<float>(m.a());
        column[1] = static_cast<float>(m.b());
        column[2] = 0.0f;
        column[3] = static_cast<float>(m.c());
        column[4] = static_cast<float>(m.d());
        column[5] = 0.0f;
        // The last column holds the translation. With a = d = 1, b = c = 0, e = 10 and f = 5, the
        // point (1, 2, 1) becomes (11, 7, 1).
        column[6] = static_cast<float>(m.e());
        column[7] = static_cast<float>(m.f());
        column[8] = 1.0f;
    }
    // GL_FALSE because the values are already column by column, the order GLSL stores them in.
    glUniformMatrix3fv(location, count, GL_FALSE, values.data());
}

void OpenglShader::setUniformMatrix4f(const std::string& name, const Mat4& matrix, int count) const
{
    const int location = uniformLocation(name);
    // Unlike the mat3 version, count only decides whether anything is sent; any value from 1 up
    // sends the single matrix.
    if (location == -1 || count < 1)
        return;
    // A converted copy, since GL takes floats; element k keeps its index.
    float values[16];
    for (int k = 0; k < 16; ++k)
        values[k] = static_cast<float>(matrix[k]);
    // One matrix is held; a larger count would read past it.
    glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

TAMREL_END_NAMESPACE
