/*
 * Spreads seed coordinates over a map by passes that read one texture and write the other. Control
 * runs from begin(), which fixes the map size and limits, through a seed pass drawn by the caller
 * into writeTexture() and a flip(), to flood(). Each flood pass ends with a flip, so the newest
 * result is in readTexture() and a pass does not sample the texture it draws into. The GL calls
 * need a current context, and so does destruction once textures exist.
 */
#include "Renderers/JumpFlood.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GL/GLMainFrameBuffer.h"
#include "GL/OpenglShader.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const char* const kVertexSource =
    "#version 330\nin vec3 position;\nin vec2 input_uv;\nout vec2 uv;\nvoid main() {\n   uv = input_uv;\n"
    "   gl_Position = vec4(position, 1.0);\n}";

// One jump-flood step: the nearest of the seeds held by the texel and its
// eight neighbours at `step` texels (the edge texel outside the map).
// Distances are measured from the texel centre, the point the seeds are
// stored at, so a mirrored shape gives the mirrored field. Texels are fetched
// whole: a filtered read could blend a coordinate with its neighbour's.
const char* const kJumpFloodFragment =
    "#version 330\n"
    "in vec2 uv;\n"
    "uniform sampler2D t0;\n"
    "uniform vec2 viewSize;\n"
    "uniform float level;\n"
    "uniform float maxLevel;\n"
    "out vec4 colourOut;\n"
    "void main() {\n"
    "    int stepSize = int(exp2(maxLevel - level) + 0.5);\n"
    "    ivec2 own = ivec2(gl_FragCoord.xy);\n"
    "    ivec2 last = ivec2(viewSize) - 1;\n"
    "    vec2 centre = gl_FragCoord.xy;\n"
    "    float best = 999999.0;\n"
    "    vec2 bestCoord = vec2(999999.0, 999999.0);\n"
    "    for (int y = -1; y <= 1; ++y) {\n"
    "        for (int x = -1; x <= 1; ++x) {\n"
    "            ivec2 fc = clamp(own + ivec2(x, y) * stepSize, ivec2(0), last);\n"
    "            vec2 seed = texelFetch(t0, fc, 0).xy;\n"
    "            if (seed.x != 0.0 && seed.y != 0.0) {\n"
    "                vec2 d = seed - centre;\n"
    "                float dist = dot(d, d);\n"
    "                if (dist < best) {\n"
    "                    best = dist;\n"
    "                    bestCoord = seed;\n"
    "                }\n"
    "            }\n"
    "        }\n"
    "    }\n";

// Completes the shader, whose main() is still open in kJumpFloodFragment. Kept copies the texel's
// own alpha in every step, so the seed pass's alpha survives the flood. A texel that finds no seed
// stores 999999 twice; later steps accept that as a seed, but its squared distance is far above
// the starting "best", so it cannot win.
std::string JumpFloodFragment(JumpFlood::Alpha alpha)
{
    const char* alphaOut = alpha == JumpFlood::Alpha::Kept ? "texelFetch(t0, own, 0).a" : "0.0";
    return std::string(kJumpFloodFragment) + "    colourOut = vec4(bestCoord, 0.0, " + alphaOut + ");\n}\n";
}

} // namespace

JumpFlood::JumpFlood(Alpha alpha) : mFloodShader(new OpenglShader(kVertexSource, JumpFloodFragment(alpha)))
{
    mFloodShader->addAttributeBinding("position", 0);
    mFloodShader->addAttributeBinding("input_uv", 1);
}

JumpFlood::~JumpFlood()
{
    deleteTextures();
    delete mFloodShader;
}

// The caller owns the returned program and must delete it.
OpenglShader* JumpFlood::MakeMapProgram(const char* fragment)
{
    OpenglShader* shader = new OpenglShader(kVertexSource, fragment);
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return shader;
}

void JumpFlood::deleteTextures()
{
    for (GLuint& texture : mTextures) {
        if (texture != 0)
            glDeleteTextures(1, &texture);
        texture = 0;
    }
}

// Textures of an unchanged size keep the previous map's contents, so a seed pass has to write
// every texel, including the zeros. The test for name 0 forces creation on the first call,
// whatever mMapSize holds.
void JumpFlood::ensureTextures(const Vec2i& size)
{
    if (size == mMapSize && mTextures[0] != 0)
        return;
    deleteTextures();
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    const Vec2 textureSize(size.x, size.y);
    for (GLuint& texture : mTextures)
        texture = frameBuffer->createFloatRenderTexture(textureSize, true, false);
    mMapSize = size;
}

void JumpFlood::begin(const Vec2& size, double scale, int levels, double distance)
{
    mWriteIndex = 0;
    mScale = scale >= 1.0 ? std::min(scale, 4.0) : 1.0;   // NaN included
    mLevels = std::min(std::max(levels, 1), 10);
    // Distances are compared in map texels, so the limit shrinks with the map: 50 layer pixels at
    // scale 2.5 become 20. The negated test below also catches NaN.
    mDistLimit = distance / mScale;
    if (!(mDistLimit >= kMinimumDistLimit))
        mDistLimit = kMinimumDistLimit;

    // At least one texel, even for an empty layer.
    const double width = std::isfinite(size.x) ? std::max(1.0, std::ceil(size.x / mScale)) : 1.0;
    const double height = std::isfinite(size.y) ? std::max(1.0, std::ceil(size.y / mScale)) : 1.0;
    // The cap is applied while the sides are still doubles, because converting a value too large
    // for int is undefined. A 1920 by 1080 layer at scale 2.5 gives 768 by 432.
    ensureTextures(Vec2i(int(std::min(width, 16384.0)), int(std::min(height, 16384.0))));
}

// Sets no uniforms: the caller sets them beforehand with the program in use, and they stay stored
// in it. The pushed context must be popped again before returning.
void JumpFlood::runPass(OpenglShader* shader, GLuint target)
{
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    frameBuffer->pushNormalRenderContext(target, Vec2(mMapSize.x, mMapSize.y), 0);
    shader->useProgram();
    mQuad.bind();
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    frameBuffer->popNormalRenderContext();
}

// Expects the seed pass to have been flipped into readTexture(). The loop includes mLevels itself,
// so 4 levels take five passes with steps 16, 8, 4, 2 and 1, which carry a seed up to 31 texels
// along each axis.
void JumpFlood::flood()
{
    const Vec2 map(mMapSize.x, mMapSize.y);
    for (int level = 0; level <= mLevels; ++level) {
        mFloodShader->useProgram();
        mFloodShader->setUniform1f("level", float(level));
        mFloodShader->setUniform1f("maxLevel", float(mLevels));
        mFloodShader->setUniform2f("viewSize", map);
        mFloodShader->setUniformTexture("t0", GL_TEXTURE_2D, readTexture(), 0);
        runPass(mFloodShader, writeTexture());
        flip();
    }
}

TAMREL_END_NAMESPACE
