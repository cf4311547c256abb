#include "GL/ScreenRender.h"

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
    vec4 c = texture(videoTexture, uv);
    if (c.a == 0.0)
        c = vec4(0.0);
    else
        c = vec4(c.a, c.r / c.a, c.g / c.a, c.b / c.a);
    colourOut = c / multiplier16bit;
}
)";

} // namespace

ScreenRender::ScreenRender() : mShader(kVertexSource, kFragmentSource)
{
    mShader.addAttributeBinding("position", 0);
    mShader.addAttributeBinding("input_uv", 1);
}

ScreenRender::~ScreenRender() = default;

void ScreenRender::draw(GLuint texture, float multiplier16bit)
{
    mShader.useProgram();
    mQuad.bind();
    mShader.setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader.setUniform1f("multiplier16bit", multiplier16bit);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
