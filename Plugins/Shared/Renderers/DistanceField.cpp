/*
 * Turns a layer's alpha into a height map through a chain of full-frame shader passes: seeds, jump
 * flood, heights, then an optional blur and an optional radial smear. The passes share the texture
 * pair of mFlood: each reads readTexture(), writes writeTexture() and is followed by a flip that
 * makes its output the next input. The smear goes to a texture of its own instead, so the height
 * map stays readable beside it.
 */
#include "Renderers/DistanceField.h"

#include "GL/GLMainFrameBuffer.h"
#include "GL/OpenglShader.h"
#include "Renderers/GaussianBlurRender.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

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

// The flood leaves in own.xy the centre of the nearest seed found. A texel at (10.5, 10.5) with
// its seed at (13.5, 14.5) is 5 away; with a limit of 20 and alpha 1 its height is 0.25.
// texelFetch reads without filtering, because a mix of neighbouring seed positions would be the
// position of no seed. The shader does not clamp, so a distance beyond the limit gives more than
// 1.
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

} // namespace

// Alpha is kept through the flood because the height pass multiplies by it. The blur uses the raw
// ending because its input is already a height map; the converting one would reorder and
// premultiply the channels.
DistanceField::DistanceField()
    : mFlood(JumpFlood::Alpha::Kept),
      mSeedShader(JumpFlood::MakeMapProgram(kSeedFragment)),
      mDistanceShader(JumpFlood::MakeMapProgram(kDistanceFragment)),
      mBlurRender(new GaussianBlurRender(GaussianBlurRender::Ending::RawSum)),
      mExtrudeShader(JumpFlood::MakeMapProgram(kExtrudeFragment))
{
}

// The shaders and the blur are owned through raw pointers, which is why copying is disabled.
// Deleting the texture is a GL call, so the context must be current here.
DistanceField::~DistanceField()
{
    deleteExtrudeTexture();
    delete mSeedShader;
    delete mDistanceShader;
    delete mExtrudeShader;
    delete mBlurRender;
}

void DistanceField::deleteExtrudeTexture()
{
    if (mExtrudeTexture != 0)
        glDeleteTextures(1, &mExtrudeTexture);
    // Zero marks the texture as gone, so a second call does nothing and ensureExtrudeTexture knows
    // to make a new one.
    mExtrudeTexture = 0;
}

void DistanceField::ensureExtrudeTexture()
{
    const Vec2i& size = mFlood.mapSize();
    if (size == mExtrudeSize && mExtrudeTexture != 0)
        return;
    deleteExtrudeTexture();
    mExtrudeTexture =
        GLMainFrameBuffer::mainFrameBuffer()->createFloatRenderTexture(Vec2(size.x, size.y), true, false);
    mExtrudeSize = size;
}

void DistanceField::draw(GLuint source, const Vec2& size, int scale, int levels, double distance, double blur,
                         double extrude, Vec2 center)
{
    // Must come first: the map size that ensureExtrudeTexture and the uniforms use is read from
    // mFlood after this call.
    mFlood.begin(size, scale, levels, distance);
    ensureExtrudeTexture();
    const Vec2 map(mFlood.mapSize().x, mFlood.mapSize().y);

    // Seeds.
    mSeedShader->useProgram();
    mSeedShader->setUniform2f("viewSize", map);
    mSeedShader->setUniformTexture("t0", GL_TEXTURE_2D, source, 0);
    mFlood.runPass(mSeedShader, mFlood.writeTexture());
    mFlood.flip();

    mFlood.flood();

    // Heights.
    mDistanceShader->useProgram();
    mDistanceShader->setUniform2f("mapSize", map);
    mDistanceShader->setUniform2f("center", center);
    mDistanceShader->setUniform1f("extrude", float(extrude));
    mDistanceShader->setUniform1f("distLimit", float(mFlood.distLimit()));
    // The texture is asked for again after each flip; an id kept from before the flood could name
    // the wrong half of the pair.
    mDistanceShader->setUniformTexture("t0", GL_TEXTURE_2D, mFlood.readTexture(), 0);
    mFlood.runPass(mDistanceShader, mFlood.writeTexture());
    mFlood.flip();

    // The blur rounds its scale, so 1.4 blurs as 1 and 1.5 as 2. It writes to the other texture of
    // the pair and therefore needs a flip like the passes above.
    if (blur >= 1.0) {
        mBlurRender->setBlurScale(blur);
        mBlurRender->draw(mFlood.quad(), map, mFlood.readTexture(), mFlood.writeTexture(), 1.0f);
        mFlood.flip();
    }

    // At extrude 100 the strength is 0.5, so a texel 200 pixels from the centre is smeared over
    // 100 pixels. Where that length is below 1 the sample loop does not run and the result is 0.
    // When the pass is skipped, mExtrudeTexture is not written and holds no result of this call.
    if (extrude >= 1.0) {
        mExtrudeShader->useProgram();
        mExtrudeShader->setUniform2f("mapSize", map);
        mExtrudeShader->setUniform2f("center", center);
        mExtrudeShader->setUniform1f("extrude", float(extrude));
        mExtrudeShader->setUniformTexture("t0", GL_TEXTURE_2D, mFlood.readTexture(), 0);
        mFlood.runPass(mExtrudeShader, mExtrudeTexture);
    }

    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
