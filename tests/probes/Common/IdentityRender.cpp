#include "IdentityRender.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const char* kVertexSource = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

const char* kFragmentSource = R"(#version 330
in vec2 uv;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
out vec4 colourOut;
void main()
{
    vec4 c = texture(videoTexture, uv) * multiplier16bit;
    c = vec4(c.g, c.b, c.a, c.r);
    colourOut = vec4(c.rgb * c.a, c.a);
}
)";

} // namespace

IdentityRender::IdentityRender() : mShader(kVertexSource, kFragmentSource)
{
    mShader.addAttributeBinding("position", 0);
    mShader.addAttributeBinding("input_uv", 1);
}

IdentityRender::~IdentityRender() = default;

void IdentityRender::draw(GLuint texture, float multiplier16bit)
{
    ++mDraws;
    mShader.useProgram();
    mQuad.bind();
    mShader.setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader.setUniform1f("multiplier16bit", multiplier16bit);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void IdentityRender::drawAndDelete(GLuint texture, float multiplier16bit)
{
    draw(texture, multiplier16bit);
    glDeleteTextures(1, &texture);
}

TAMREL_END_NAMESPACE
