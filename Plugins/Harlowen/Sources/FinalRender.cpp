/*
 * Draws one frame of a transition between the input and a target layer in a single shader pass.
 * prepare reads the parameters into members and obtains the target texture; draw then derives the
 * lens, the two transforms and the grade from the stored progress and hands them over as uniforms.
 * The two must alternate, prepare first, because draw forgets the target texture when it ends.
 * Parameters that fail to read keep the value of an earlier frame, so the members carry state from
 * frame to frame.
 */
#include "FinalRender.h"

#include <cmath>

#include "GL/GLMainFrameBuffer.h"
#include "Helper/Downsample.h"
#include "Helper/ParamHelper.h"
#include "PassimoShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Turns the hue setting, a fraction of a full turn, into radians.
const double kTwoPi = 6.2831853;

double SecondsOf(const PF_InData* in_data)
{
    // Both numbers are converted before the division, which keeps the fraction of a second: time
    // 60 at scale 24 gives 2.5. A scale of 0 counts as time 0 instead of dividing by it.
    return in_data->time_scale != 0 ? double(in_data->current_time) / double(in_data->time_scale) : 0.0;
}

} // namespace

FinalRender::FinalRender() : mShader(new OpenglShader(kPassimoVertexSource, kPassimoFragmentSource))
{
    // The attribute locations are given before the first use builds the program, since OpenGL
    // applies them when it links. They have to agree with the order in which the quad supplies
    // position and texture coordinates.
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

FinalRender::~FinalRender() = default;

// When the read fails, `mode` is not written, so the caller goes on with the last choice.
bool FinalRender::readMode(PF_InData* in_data, PF_OutData* out_data, int index, ActionMode& mode)
{
    int value = 0;
    if (!ParamHelper::ReadPopUp(in_data, out_data, index, value))
        return false;
    // A popup value the list does not hold falls back to the default choice.
    mode = value == kStaticEnd ? kStaticEnd : kPingPong;
    return true;
}

// `allRead` goes in and out: a failure here turns it false, and a success never turns it back to
// true.
void FinalRender::readTargetLayer(PF_InData* in_data, PF_OutData* out_data, bool& allRead)
{
    unsigned texture = 0;
    Vec2 size;
    float multiplier = 1.0f;
    allRead = ParamHelper::ReadLayer(in_data, out_data, kTargetLayer, texture, size, multiplier) && allRead;
    // A layer that cannot be read is transparent, as a missing one is, and
    // never texture 0.
    mTargetLayer = texture != 0 ? texture : GLMainFrameBuffer::mainFrameBuffer()->transparentTexture();
}

// A failed read does not end the function. The remaining parameters are still brought up to date,
// and the failure only shows in the result.
bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    bool allRead = true;
    readTargetLayer(in_data, out_data, allRead);

    // Read into a local, so that the member only ever holds a mode from 0 to 2. A value of 3 or -1
    // becomes the default mode, while a failed read keeps the last one.
    int layerMode = mLayerMode;
    if (ParamHelper::ReadPopUp(in_data, out_data, kLayerMode, layerMode))
        mLayerMode = (layerMode >= 0 && layerMode < kLayerModes) ? layerMode : kDefaultLayerMode;
    else
        allRead = false;
    // The read stands to the left of && in these lines. With allRead first, short-circuiting would
    // skip every read after the first failure.
    allRead = readMode(in_data, out_data, kOffsetMode, mMotion.offsetMode) && allRead;
    allRead = readMode(in_data, out_data, kScaleMode, mMotion.scaleMode) && allRead;
    allRead = readMode(in_data, out_data, kRotationMode, mMotion.rotationMode) && allRead;
    allRead = readMode(in_data, out_data, kDistortionMode, mDistortionMode) && allRead;

    // Percentages are kept as fractions, which the formulas for motion, lens and grade rely on:
    // progress runs from 0 to 1, and a scale of 0 means unchanged size.
    allRead = ParamHelper::ReadPercent(in_data, out_data, kProgress, mMotion.progress) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kOffsetX, mMotion.offsetX) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kOffsetY, mMotion.offsetY) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kScaleX, mMotion.scaleX) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kScaleY, mMotion.scaleY) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kDistortionScale, mDistortionScale) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kChromaticAberrationScale, mChromaticAberrationScale) &&
              allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kWiggleScale, mMotion.wiggleScale) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kTintStrength, mTintStrength) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kHue, mHue) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kSaturation, mSaturation) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kBrightness, mBrightness) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kContrast, mContrast) && allRead;

    // The default flag is cleared only by a successful read. Until then the centre follows the
    // view size, half of it on each axis, rather than the zero vector.
    Vec2 center;
    if (ParamHelper::ReadVec2(in_data, out_data, kCenter, center)) {
        mMotion.center = center;
        mMotion.centerIsDefault = false;
    } else {
        allRead = false;
    }
    allRead = ParamHelper::ReadAngle(in_data, out_data, kRotation, mMotion.rotation) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, kWiggleRotation, mMotion.wiggleRotation) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, kWiggleFrequency, mMotion.wiggleFrequency) && allRead;
    allRead = ParamHelper::ReadBool(in_data, out_data, kUniformWiggle, mMotion.uniformWiggle) && allRead;
    allRead = ParamHelper::ReadColor(in_data, out_data, kTintColor, mTintColor) && allRead;

    // Pixels follow the render's resolution; a denominator of 0 would make
    // the amplitude infinite and counts as full resolution.
    double wigglePosition = 0;
    // The member holds the amplitude already divided, so a failed read must leave it alone:
    // dividing it again would shrink the wiggle on each failure. With a divisor of 2, an amplitude
    // of 40 becomes 20.
    if (ParamHelper::ReadFloat(in_data, out_data, kWigglePosition, wigglePosition)) {
        mMotion.wigglePosition = wigglePosition / DownsampleDivisor(in_data);
    } else {
        allRead = false;
    }
    return allRead;
}

void FinalRender::makeTransform(PF_InData* in_data, double side, const Vec2& viewSize, Affine& out)
{
    // Each call overwrites mWiggles, so after a draw it holds the values of the second transform,
    // that of the end layer.
    out = MakeLayerTransform(mMotion, SecondsOf(in_data), side, viewSize, &mWiggles);
}

FinalRender::Grade FinalRender::gradeAt(double progress) const
{
    // A triangle over progress: 0 at both ends, 1 half-way, 0.5 at progress 0.25. Tint, hue and
    // brightness are offsets and fade to 0 at the ends, while saturation and contrast are factors
    // and return to 1. A saturation setting of 0.4 thus gives 1.2 at progress 0.25.
    const double c = 1.0 - std::fabs(1.0 - 2.0 * progress);
    Grade g;
    g.tint = mTintStrength * c;
    g.hueAdjust = mHue * c * kTwoPi;
    g.saturation = mSaturation * c + 1.0;
    g.brightness = mBrightness * c;
    g.contrast = c * mContrast + 1.0;
    return g;
}

FinalRender::Lens FinalRender::lensAt(double progress) const
{
    // In Static End the first distortion runs from 0 to -d while the second runs from d to 0; in
    // Ping Pong both follow the same triangle and vanish at the ends. For d = 0.8 at progress 0.25
    // that is -0.2 and 0.6 against -0.4 for both.
    const bool staticEnd = mDistortionMode == kStaticEnd;
    const double e = staticEnd ? progress : 1.0 - std::fabs(1.0 - 2.0 * progress);
    const double d = mDistortionScale;
    Lens lens;
    lens.distortion0 = -d * e;
    lens.distortion1 = staticEnd ? d - e * d : -d * e;
    lens.chromaticAberration = e * mChromaticAberrationScale;
    return lens;
}

void FinalRender::draw(PF_InData* in_data, unsigned int inputTexture, float multiplier16bit, Vec2 viewSize)
{
    // Uniforms go to the program in use, so this has to come before the first of them is set.
    mShader->useProgram();
    mQuad.bind();

    const double progress = mMotion.progress;
    mShader->setUniformTexture("videoTexture0", GL_TEXTURE_2D, inputTexture, 0);
    mShader->setUniformTexture("videoTexture1", GL_TEXTURE_2D, mTargetLayer, 1);
    mShader->setUniform1i("layerMode", mLayerMode);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform2f("viewPort", viewSize);
    mShader->setUniform1f("factor", float(progress));

    const Lens lens = lensAt(progress);
    mShader->setUniform1f("lensDistortion0", float(lens.distortion0));
    mShader->setUniform1f("lensDistortion1", float(lens.distortion1));
    mShader->setUniform1f("chromaticAberration", float(lens.chromaticAberration));

    Affine transform0;
    Affine transform1;
    // The side is compared with exactly 1.0 further down, and any other value means the end layer.
    makeTransform(in_data, 1.0, viewSize, transform0);
    makeTransform(in_data, -1.0, viewSize, transform1);
    mShader->setUniformMatrix3f("transform0", &transform0, 1);
    mShader->setUniformMatrix3f("transform1", &transform1, 1);

    const Grade grade = gradeAt(progress);
    mShader->setUniform4f("tintColor", mTintColor);
    mShader->setUniform1f("tint", float(grade.tint));
    mShader->setUniform1f("hueAdjust", float(grade.hueAdjust));
    mShader->setUniform1f("saturation", float(grade.saturation));
    mShader->setUniform1f("brightness", float(grade.brightness));
    mShader->setUniform1f("contrast", float(grade.contrast));

    glDrawArrays(GL_TRIANGLES, 0, 6);

    // Both texture units are emptied, the higher one first, so that unit 0 is the active one when
    // the function returns.
    FullFrameQuad::unbind();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The target layer lives for one frame; prepare uploads it again.
    mTargetLayer = 0;
}

TAMREL_END_NAMESPACE
