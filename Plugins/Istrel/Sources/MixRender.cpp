/*
 * Blends two textures across the full frame in one pass: the constructor pairs the shader sources
 * with attribute slots 0 and 1, and draw makes the program current before setting its uniforms,
 * then draws the quad as two triangles.
 */
#include "MixRender.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const char* const kVertexSource =
    "#version 330\nin vec3 position;\nin vec2 input_uv;\nout vec2 uv;\n"
    "void main() {uv = input_uv; gl_Position = vec4(position, 1.0);}";

// Only the first texture goes through the channel move, so the second has to be RGBA already. With
// factor 0.25 the output is 0.75 of the first plus 0.25 of the second.
const char* const kFragmentSource =
    "#version 330\n"
    "in vec2 uv;\n"
    "uniform sampler2D videoTexture;\n"
    "uniform sampler2D videoTexture2;\n"
    "uniform float fixChannel;\n"
    "uniform float factor;\n"
    "out vec4 colourOut;\n"
    "void main() {\n"
    "    vec4 base = textureLod(videoTexture, uv, 0.0);\n"
    "    base = mix(base, vec4(base.g, base.b, base.a, base.r), fixChannel);\n"
    "    colourOut = (1.0 - factor) * base + factor * textureLod(videoTexture2, uv, 0.0);\n"
    "}\n";

} // namespace

MixRender::MixRender() : mShader(new OpenglShader(kVertexSource, kFragmentSource))
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

MixRender::~MixRender() = default;

void MixRender::draw(FullFrameQuad& quad, GLuint first, GLuint second, float fixChannel, float factor)
{
    mShader->useProgram();
    quad.bind();
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, first, 0);
    mShader->setUniformTexture("videoTexture2", GL_TEXTURE_2D, second, 1);
    mShader->setUniform1f("fixChannel", fixChannel);
    mShader->setUniform1f("factor", factor);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    // Leave unit 0 active, as the next pass expects.
    glActiveTexture(GL_TEXTURE0);
}

TAMREL_END_NAMESPACE
