/*
 * Joins a fixed vertex stage to the caller's fragment stage and draws one texture with it over the
 * quad.
 */
#include "GL/FullFramePass.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

const char* FullFramePass::vertexSource()
{
    return R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";
}

FullFramePass::FullFramePass(const std::string& fragmentSource) : mShader(vertexSource(), fragmentSource)
{
    // Both locations must match those FullFrameQuad::bind points at its buffer, or the vertex
    // stage reads the wrong floats.
    mShader.addAttributeBinding("position", 0);
    mShader.addAttributeBinding("input_uv", 1);
}

void FullFramePass::draw(GLuint texture, float multiplier16bit)
{
    mShader.useProgram();
    mQuad.bind();
    mShader.setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader.setUniform1f("multiplier16bit", multiplier16bit);
    // Six vertices, the length of the quad's table in either layout.
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

TAMREL_END_NAMESPACE
