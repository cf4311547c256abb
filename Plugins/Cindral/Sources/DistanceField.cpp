#include "DistanceField.h"

#include "GL/OpenglShader.h"
#include "Renderers/GaussianBlurRender.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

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

} // namespace

DistanceField::DistanceField()
    : mFlood(JumpFlood::Alpha::Zero),
      mSeedShader(JumpFlood::MakeMapProgram(kSeedFragment)),
      mDistanceShader(JumpFlood::MakeMapProgram(kDistanceFragment)),
      // The horizontal pass with multiplier 1 moves (B, B, B, 1) to
      // (B, B, 1, B) and premultiplies: red ends as B squared.
      mBlurRender(new GaussianBlurRender(GaussianBlurRender::Ending::HostOrderToPremultiplied))
{
}

DistanceField::~DistanceField()
{
    delete mSeedShader;
    delete mDistanceShader;
    delete mBlurRender;
}

void DistanceField::draw(GLuint source, const Vec2& size, double scale, int levels, Type type, double distance,
                         double blur)
{
    mFlood.begin(size, scale, levels, distance);
    const Vec2 map(mFlood.mapSize().x, mFlood.mapSize().y);

    // Seeds.
    mSeedShader->useProgram();
    mSeedShader->setUniform1f("inner", type == InnerDistance ? 1.0f : 0.0f);
    mSeedShader->setUniform2f("viewSize", map);
    mSeedShader->setUniformTexture("t0", GL_TEXTURE_2D, source, 0);
    mFlood.runPass(mSeedShader, mFlood.writeTexture());
    mFlood.flip();

    mFlood.flood();

    // Distances.
    const bool smoothing = blur >= 1.0;
    mDistanceShader->useProgram();
    mDistanceShader->setUniform2f("mapSize", map);
    mDistanceShader->setUniform1f("mapScale", float(mFlood.scale()));
    mDistanceShader->setUniform1f("distLimit", float(mFlood.distLimit()));
    mDistanceShader->setUniform1f("squared", smoothing ? 0.0f : 1.0f);
    mDistanceShader->setUniformTexture("t0", GL_TEXTURE_2D, mFlood.readTexture(), 0);
    mFlood.runPass(mDistanceShader, mFlood.writeTexture());
    mFlood.flip();

    if (smoothing) {
        mBlurRender->setBlurScale(blur);
        mBlurRender->draw(mFlood.quad(), map, mFlood.readTexture(), mFlood.writeTexture(), 1.0f);
        mFlood.flip();
    }

    glBindTexture(GL_TEXTURE_2D, 0);
    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
