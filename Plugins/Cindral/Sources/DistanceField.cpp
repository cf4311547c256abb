#include "DistanceField.h"

#include <algorithm>
#include <cmath>

#include "GL/AEOpenglMainFrameBuffer.h"
#include "GL/OpenglShader.h"
#include "Renderers/GaussianBlurRender.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const char* const kVertexSource =
    "#version 330\nin vec3 position;\nin vec2 input_uv;\nout vec2 uv;\nvoid main() {\n   uv = input_uv;\n"
    "   gl_Position = vec4(position, 1.0);\n}";

// A seed is stored as its own texel centre (never 0): for the inner distance
// the texels that are not opaque, for the outer distance the opaque ones.
const char* const kSeedFragment =
    "#version 330\n"
    "in vec2 uv;\n"
    "uniform sampler2D t0;\n"
    "uniform vec2 viewSize;\n"
    "uniform float inner;\n"
    "out vec4 colourOut;\n"
    "void main() {\n"
    "    vec4 c = texture(t0, uv);\n"
    "    c = vec4(c.g, c.b, c.a, c.r);\n"
    "    float s = step(0.9, c.a);\n"
    "    vec2 outerSeed = s > 0.5 ? gl_FragCoord.xy : vec2(0.0);\n"
    "    vec2 innerSeed = s > 0.5 ? vec2(0.0) : gl_FragCoord.xy;\n"
    "    colourOut = vec4(inner >= 0.5 ? innerSeed : outerSeed, 0.0, 0.0);\n"
    "}\n";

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
    "    }\n"
    "    colourOut = vec4(bestCoord, 0.0, 0.0);\n"
    "}\n";

// The distance to the texel's seed, gamma-encoded. "squared" squares it as
// the smoothing's ending does, so that the map means the same with and
// without smoothing.
const char* const kDistanceFragment =
    "#version 330\n"
    "in vec2 uv;\n"
    "uniform sampler2D t0;\n"
    "uniform vec2 mapSize;\n"
    "uniform float mapScale;\n"
    "uniform float distLimit;\n"
    "uniform float squared;\n"
    "out vec4 colourOut;\n"
    "void main() {\n"
    "    vec2 p = gl_FragCoord.xy;\n"
    "    vec2 s = texelFetch(t0, ivec2(p), 0).xy;\n"
    "    float d = length(s - p) / distLimit;\n"
    "    float e = pow(d, 1.0 / 2.2);\n"
    "    if (squared >= 0.5) e = e * e;\n"
    "    colourOut = vec4(e, e, e, 1.0);\n"
    "}\n";

OpenglShader* MakeProgram(const char* fragment)
{
    OpenglShader* shader = new OpenglShader(kVertexSource, fragment);
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return shader;
}

} // namespace

DistanceField::DistanceField()
    : mSeedShader(MakeProgram(kSeedFragment)),
      mJumpFloodShader(MakeProgram(kJumpFloodFragment)),
      mDistanceShader(MakeProgram(kDistanceFragment)),
      // The horizontal pass with multiplier 1 moves (B, B, B, 1) to
      // (B, B, 1, B) and premultiplies: red ends as B squared.
      mBlurRender(new GaussianBlurRender(GaussianBlurRender::Ending::HostOrderToPremultiplied))
{
}

DistanceField::~DistanceField()
{
    deleteTextures();
    delete mSeedShader;
    delete mJumpFloodShader;
    delete mDistanceShader;
    delete mBlurRender;
}

void DistanceField::deleteTextures()
{
    for (GLuint& texture : textures) {
        if (texture != 0)
            glDeleteTextures(1, &texture);
        texture = 0;
    }
}

void DistanceField::ensureTextures(const Vec2i& size)
{
    if (size == mapSize && textures[0] != 0)
        return;
    deleteTextures();
    AEOpenglMainFrameBuffer* frameBuffer = AEOpenglMainFrameBuffer::mainFrameBuffer();
    const Vec2 textureSize(size.x, size.y);
    for (GLuint& texture : textures)
        texture = frameBuffer->createFloatRenderTexture(textureSize, true, false);
    mapSize = size;
}

void DistanceField::runPass(OpenglShader* shader, GLuint target)
{
    AEOpenglMainFrameBuffer* frameBuffer = AEOpenglMainFrameBuffer::mainFrameBuffer();
    frameBuffer->pushNormalRenderContext(target, Vec2(mapSize.x, mapSize.y), 0);
    shader->useProgram();
    mQuad.bind();
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    frameBuffer->popNormalRenderContext();
}

void DistanceField::draw(GLuint source, const Vec2& size, int scaleArgument, int levelsArgument, Type type,
                         double distance, double blur)
{
    writeIndex = 0;
    scale = std::min(std::max(scaleArgument, 1), 4);
    levels = std::min(std::max(levelsArgument, 1), 10);
    distLimit = distance / scale;
    if (!(distLimit >= kMinimumDistLimit))
        distLimit = kMinimumDistLimit;

    // At least one texel, even for an empty layer.
    const double width = std::isfinite(size.x) ? std::max(1.0, std::ceil(size.x / scale)) : 1.0;
    const double height = std::isfinite(size.y) ? std::max(1.0, std::ceil(size.y / scale)) : 1.0;
    ensureTextures(Vec2i(int(std::min(width, 16384.0)), int(std::min(height, 16384.0))));
    const Vec2 map(mapSize.x, mapSize.y);

    // Seeds.
    mSeedShader->useProgram();
    mSeedShader->setUniform1f("inner", type == InnerDistance ? 1.0f : 0.0f);
    mSeedShader->setUniform2f("viewSize", map);
    mSeedShader->setUniformTexture("t0", GL_TEXTURE_2D, source, 0);
    runPass(mSeedShader, writeTexture());
    flip();

    // Jump flooding: steps 2^levels, ..., 2, 1.
    for (int level = 0; level <= levels; ++level) {
        mJumpFloodShader->useProgram();
        mJumpFloodShader->setUniform1f("level", float(level));
        mJumpFloodShader->setUniform1f("maxLevel", float(levels));
        mJumpFloodShader->setUniform2f("viewSize", map);
        mJumpFloodShader->setUniformTexture("t0", GL_TEXTURE_2D, readTexture(), 0);
        runPass(mJumpFloodShader, writeTexture());
        flip();
    }

    // Distances.
    const bool smoothing = blur >= 1.0;
    mDistanceShader->useProgram();
    mDistanceShader->setUniform2f("mapSize", map);
    mDistanceShader->setUniform1f("mapScale", float(scale));
    mDistanceShader->setUniform1f("distLimit", float(distLimit));
    mDistanceShader->setUniform1f("squared", smoothing ? 0.0f : 1.0f);
    mDistanceShader->setUniformTexture("t0", GL_TEXTURE_2D, readTexture(), 0);
    runPass(mDistanceShader, writeTexture());
    flip();

    if (smoothing) {
        mBlurRender->setBlurScale(blur);
        mBlurRender->draw(mQuad, map, readTexture(), writeTexture(), 1.0f);
        flip();
    }

    glBindTexture(GL_TEXTURE_2D, 0);
    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
