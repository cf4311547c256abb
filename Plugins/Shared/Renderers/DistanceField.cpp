#include "Renderers/DistanceField.h"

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

// A transparent texel is a seed, stored as its own centre (never 0).
const char* const kSeedFragment =
    "#version 330\n"
    "in vec2 uv;\n"
    "uniform sampler2D t0;\n"
    "uniform vec2 viewSize;\n"
    "out vec4 colourOut;\n"
    "void main() {\n"
    "    vec4 c = texture(t0, uv);\n"
    "    c = vec4(c.g, c.b, c.a, c.r);\n"
    "    if (c.a < 0.01) colourOut = vec4(gl_FragCoord.xy, 0.0, c.a);\n"
    "    else colourOut = vec4(0.0, 0.0, 0.0, c.a);\n"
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
    "    colourOut = vec4(bestCoord, 0.0, texelFetch(t0, own, 0).a);\n"
    "}\n";

const char* const kDistanceFragment =
    "#version 330\n"
    "in vec2 uv;\n"
    "uniform sampler2D t0;\n"
    "uniform vec2 mapSize;\n"
    "uniform vec2 center;\n"
    "uniform float extrude;\n"
    "uniform float distLimit;\n"
    "out vec4 colourOut;\n"
    "void main() {\n"
    "    vec2 p = gl_FragCoord.xy;\n"
    "    vec4 own = texelFetch(t0, ivec2(p), 0);\n"
    "    float height = length(own.xy - p) / distLimit * own.a;\n"
    "    colourOut = vec4(height, height, height, 1.0);\n"
    "}\n";

// A radial smear of the height map away from `center`, weighted towards the
// texel itself. At most 4096 samples per texel.
const char* const kExtrudeFragment =
    "#version 330\n"
    "in vec2 uv;\n"
    "uniform sampler2D t0;\n"
    "uniform vec2 mapSize;\n"
    "uniform vec2 center;\n"
    "uniform float extrude;\n"
    "out vec4 colourOut;\n"
    "void main() {\n"
    "    float strength = abs(extrude) / 200.0;\n"
    "    vec2 dir = gl_FragCoord.xy - center;\n"
    "    float len = length(dir) * strength;\n"
    "    float stepSize = max(min(1.0 / pow(10.0, 1.5), len), len / 4096.0);\n"
    "    float sum = 0.0;\n"
    "    float weights = 0.0;\n"
    "    for (float i = 1.0; i <= len; i += stepSize) {\n"
    "        float percent = i / len;\n"
    "        float w = 1.0 - percent;\n"
    "        sum += texture(t0, (gl_FragCoord.xy + percent * dir * strength) / mapSize).r * w;\n"
    "        weights += w;\n"
    "    }\n"
    "    float v = weights > 0.0 ? sum / weights : 0.0;\n"
    "    colourOut = vec4(v, v, v, 1.0);\n"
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
      mBlurRender(new GaussianBlurRender(GaussianBlurRender::Ending::RawSum)),
      mExtrudeShader(MakeProgram(kExtrudeFragment))
{
}

DistanceField::~DistanceField()
{
    deleteTextures();
    delete mSeedShader;
    delete mJumpFloodShader;
    delete mDistanceShader;
    delete mExtrudeShader;
    delete mBlurRender;
}

void DistanceField::deleteTextures()
{
    if (textures[0] != 0)
        glDeleteTextures(3, textures);
    textures[0] = textures[1] = textures[2] = 0;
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

void DistanceField::draw(GLuint source, const Vec2& size, int scaleArgument, int levelsArgument, double distance,
                         double blur, double extrude, Vec2 center)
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

    // Heights.
    mDistanceShader->useProgram();
    mDistanceShader->setUniform2f("mapSize", map);
    mDistanceShader->setUniform2f("center", center);
    mDistanceShader->setUniform1f("extrude", float(extrude));
    mDistanceShader->setUniform1f("distLimit", float(distLimit));
    mDistanceShader->setUniformTexture("t0", GL_TEXTURE_2D, readTexture(), 0);
    runPass(mDistanceShader, writeTexture());
    flip();

    if (blur >= 1.0) {
        mBlurRender->setBlurScale(blur);
        mBlurRender->draw(mQuad, map, readTexture(), writeTexture(), 1.0f);
        flip();
    }

    if (extrude >= 1.0) {
        mExtrudeShader->useProgram();
        mExtrudeShader->setUniform2f("mapSize", map);
        mExtrudeShader->setUniform2f("center", center);
        mExtrudeShader->setUniform1f("extrude", float(extrude));
        mExtrudeShader->setUniformTexture("t0", GL_TEXTURE_2D, readTexture(), 0);
        runPass(mExtrudeShader, extrudeTexture());
    }

    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
