/*
 * Draws neon strokes along the layer's outline in two passes. prepare fills mSettings, and draw
 * takes one frame of values from it for both passes. The distance field is rendered first, then a
 * full-frame pass samples it together with the layer. The program and the field are created in the
 * constructor, so construction and destruction need a current OpenGL context.
 */
#include "EdgeRender.h"

#include "DistanceField.h"
#include "GL/OpenglShader.h"
#include "NeonShader.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

EdgeRender::EdgeRender()
    : mShader(new OpenglShader(NeonShader::kVertexSource, NeonShader::kFragmentSource)),
      mDistanceField(new DistanceField())
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

EdgeRender::~EdgeRender()
{
    delete mDistanceField;
    delete mShader;
}

bool EdgeRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    return mSettings.read(in_data, out_data);
}

void EdgeRender::draw(GLuint texture, float, Vec2 size)
{
    const NeonSettings::Frame frame = mSettings.frame();
    // Any neon type other than kInnerNeon is measured outside the shape.
    const DistanceField::Type type =
        frame.neonType == NeonParams::kInnerNeon ? DistanceField::InnerDistance : DistanceField::OuterDistance;
    // The end distance is the field's unit: a pixel endPx away from the edge is stored as 1.0. The
    // shader gets the same value as edgeEndDist.
    mDistanceField->draw(texture, size, frame.scale, frame.levels, type, frame.endPx, frame.blur);

    // Must follow the distance field, whose passes use their own programs and unbind the quad when
    // they finish.
    mShader->useProgram();
    mQuad.bind();
    setUniforms(frame, size, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();

    // Unit 0 is cleared last so that it remains the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void EdgeRender::setUniforms(const NeonSettings::Frame& frame, const Vec2& size, GLuint texture)
{
    // Packs the colours as consecutive RGBA floats, so colour 2 starts at element 8. All
    // kMaxColors entries are sent, and colorCount goes separately.
    float colors[NeonParams::kMaxColors * 4];
    for (int i = 0; i < NeonParams::kMaxColors; ++i) {
        const Color& c = frame.strokeColors[i];
        colors[i * 4 + 0] = float(c.r());
        colors[i * 4 + 1] = float(c.g());
        colors[i * 4 + 2] = float(c.b());
        colors[i * 4 + 3] = float(c.a());
    }
    mShader->setUniform4fv("strokeColors", colors, NeonParams::kMaxColors);
    mShader->setUniform1i("strokeCount", frame.strokeCount);
    mShader->setUniform1i("colorCount", frame.colorCount);
    mShader->setUniform1i("colorType", frame.colorType);
    mShader->setUniform1i("visibleDirection", frame.direction);
    // Seeds are scaled down by 10000: 2500 arrives as 0.25.
    mShader->setUniform1f("visibleSeed", float(frame.visibilitySeed / 10000.0));
    mShader->setUniform1f("visibleValue", float(frame.visibility));
    mShader->setUniform1f("colorSeed", float(frame.colorSeed / 10000.0));
    mShader->setUniform1f("edgeStartDist", float(frame.startPx));
    mShader->setUniform1f("edgeEndDist", float(frame.endPx));
    mShader->setUniform1f("edgeSize", float(frame.strokeWidth));
    mShader->setUniform1f("enableGlow", 0.0f);
    mShader->setUniform1f("glowSize", float(frame.glowSize));
    mShader->setUniform1f("glowAlpha", float(frame.glowOpacity));
    // Below 1 % the glow is not randomised at all.
    mShader->setUniform1f("glowRandom", frame.glowRandom < 0.01 ? 0.0f : float(frame.glowRandom));
    mShader->setUniform1f("glowSeed", float(frame.glowSeed / 10000.0));
    mShader->setUniform1f("composite", float(frame.composite));
    mShader->setUniform2f("viewSize", size);
    // The distance map goes to unit 0 and the layer to unit 1, the two units draw clears
    // afterwards.
    mShader->setUniformTexture("t0", GL_TEXTURE_2D, mDistanceField->readTexture(), 0);
    mShader->setUniformTexture("t1", GL_TEXTURE_2D, texture, 1);
}

TAMREL_END_NAMESPACE
