#include "ResizeRender.h"

#include "GL/GLMainFrameBuffer.h"
#include "GL/OpenglShader.h"

#include <string>

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const char* const kVertexSource =
    "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {uv = input_uv; "
    "gl_Position = vec4(position, 0.0, 1.0); }";

// The smoothed read: the position is pulled towards the centres of a grid of
// `size` cells, then read through `readBilinear`.
const char* const kSmoothedRead =
    "vec4 ReadTexture2(sampler2D tex, vec2 pos, vec2 size) {\n"
    "    vec2 uv = pos * size + 0.5;\n"
    "    vec2 iuv = floor(uv);\n"
    "    vec2 fuv = fract(uv);\n"
    "    uv = iuv + fuv * fuv * (3.0 - 2.0 * fuv);\n"
    "    uv = (uv - 0.5) / size;\n"
    "    return readBilinear(tex, uv);\n"
    "}\n"
    "void main() {\n"
    "    colourOut = ReadTexture2(videoTexture, uv, texSize);\n"
    "}\n";

const char* const kFragmentHeader =
    "#version 330\n"
    "in vec2 uv;\n"
    "uniform sampler2D videoTexture;\n"
    "uniform vec2 viewPort;\n"
    "uniform vec2 texSize;\n"
    "uniform float multiplier16bit;\n"
    "out vec4 colourOut;\n";

// A host layer (straight ARGB): the bilinear filter is done by hand on
// converted texels (clamped to the edge, as the texture's own filter would
// be): filtering straight colour first would mix the colour of transparent
// texels into the edges.
const char* const kConvertingBilinear =
    "vec4 readTexel(sampler2D tex, ivec2 texel) {\n"
    "    vec4 c = texelFetch(tex, clamp(texel, ivec2(0), textureSize(tex, 0) - 1), 0);\n"
    "    c = c * multiplier16bit;\n"
    "    c = vec4(c.g, c.b, c.a, c.r);\n"
    "    return vec4(c.rgb * c.a, c.a);\n"
    "}\n"
    "vec4 readBilinear(sampler2D tex, vec2 pos) {\n"
    "    vec2 p = pos * vec2(textureSize(tex, 0)) - 0.5;\n"
    "    vec2 cell = floor(p);\n"
    "    vec2 f = p - cell;\n"
    "    ivec2 i = ivec2(cell);\n"
    "    vec4 bottom = mix(readTexel(tex, i), readTexel(tex, i + ivec2(1, 0)), f.x);\n"
    "    vec4 top = mix(readTexel(tex, i + ivec2(0, 1)), readTexel(tex, i + ivec2(1, 1)), f.x);\n"
    "    return mix(bottom, top, f.y);\n"
    "}\n";

// Texels taken as they are: the texture's own linear filter (clamped to the
// edge) does the same bilinear read in one fetch.
const char* const kPlainBilinear =
    "vec4 readBilinear(sampler2D tex, vec2 pos) {\n"
    "    return textureLod(tex, pos, 0.0);\n"
    "}\n";

OpenglShader* MakeResizeShader(const char* bilinear)
{
    OpenglShader* shader =
        new OpenglShader(kVertexSource, std::string(kFragmentHeader) + bilinear + kSmoothedRead);
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return shader;
}

} // namespace

ResizeRender::ResizeRender()
    : mConvertingShader(MakeResizeShader(kConvertingBilinear)), mPlainShader(MakeResizeShader(kPlainBilinear))
{
}

ResizeRender::~ResizeRender() = default;

void ResizeRender::draw(FullFrameQuad& quad, const Vec2& size, GLuint source, GLuint target, float multiplier16bit)
{
    mViewPort = size;
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    if (target != 0)
        frameBuffer->pushNormalRenderContext(target, size, 0);

    OpenglShader& shader = multiplier16bit > 0.0f ? *mConvertingShader : *mPlainShader;
    shader.useProgram();
    quad.bind();
    shader.setUniform2f("viewPort", size);
    shader.setUniform2f("texSize", size * 2.0);
    shader.setUniformTexture("videoTexture", GL_TEXTURE_2D, source, 0);
    shader.setUniform1f("multiplier16bit", multiplier16bit);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();

    if (target != 0)
        frameBuffer->popNormalRenderContext();
}

TAMREL_END_NAMESPACE
