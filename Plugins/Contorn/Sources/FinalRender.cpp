/*
 * Draws a layer through a cut-out shape with a shadow or stroke edge, repeated as up to
 * kMaxInstances echoes. prepare copies the parameters into members, scaled to the current
 * resolution, and draw turns them into uniforms, so prepare has to run first for each frame. The
 * shader is kept between frames and discarded only when the shape type changes, because the shape
 * is part of its source text. Echo matrices are composed on the CPU and uploaded already inverted.
 */
#include "FinalRender.h"

#include <algorithm>

#include "ContornShapes.h"
#include "Helper/Downsample.h"
#include "Helper/WholePixels.h"
#include "Helper/ParamCheckouts.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

Color ColorOf(const PF_Pixel& p)
{
    return Color(p.red / 255.0, p.green / 255.0, p.blue / 255.0, p.alpha / 255.0);
}

} // namespace

FinalRender::FinalRender() = default;

FinalRender::~FinalRender() = default;

int FinalRender::ValidShapeType(int shapeType)
{
    // Clamps to the range 1 to 9 for which a distance function exists; 0 becomes the circle and 12
    // the chevron.
    return std::min(std::max(shapeType, int(kShapeCircle)), int(kShapeChevron));
}

int FinalRender::ValidInstances(int instances)
{
    return std::min(std::max(instances, 1), kMaxInstances);
}

PF_Err FinalRender::prepare(PF_InData* in_data, PF_OutData*)
{
    ParamCheckouts checkouts(in_data);
    // Pixel distances are divided by this, so a reduced preview shows the same proportions as the
    // full frame.
    const float denominator = float(DownsampleDivisor(in_data));

    // An unknown type (0 after a failed read) would give a program without
    // a distance function, which cannot build.
    const int shapeType = ValidShapeType(int(checkouts.number(kShapeType)));
    // Only the old program is dropped here; building the new one waits until draw calls
    // buildShader.
    if (shapeType != mShapeType) {
        mShader.reset();
        mShapeType = shapeType;
    }

    // The sizes lose their fraction before the division, not after it: 75.9 with a divisor of 2
    // becomes 75 and then 37.5.
    mShapeSize1 = float(int(checkouts.number(kShapeSize1))) / denominator;
    mShapeSize2 = float(int(checkouts.number(kShapeSize2))) / denominator;
    mShadowSize = float(int(checkouts.number(kShadowSize))) / denominator;
    mStrokeSize = float(int(checkouts.number(kStrokeSize))) / denominator;

    const PF_ParamDef centre = checkouts.read(kShapeCenter);
    // The union holds a point only if the type says so; otherwise the centre falls back to the
    // layer's origin. Each axis uses its own downsample factor.
    if (centre.param_type == PF_Param_POINT)
        mShapeCentre.set(WholeLayerPixel(centre.u.td.x_value, in_data->downsample_x),
                            WholeLayerPixel(centre.u.td.y_value, in_data->downsample_y));
    else
        mShapeCentre.set(0.0, 0.0);

    mShapeRotation = float(checkouts.number(kShapeRotation));
    // Popup value 1 fills outside the shape; any other value fills inside.
    mFillOutside = checkouts.number(kFillType) == 1.0;
    mTransparentBackground = checkouts.number(kTransparentBackground) != 0.0;
    mEdgeIsShadow = checkouts.number(kEdgeType) == 1.0;

    mShadowColor = ColorOf(checkouts.color(kShadowColor));
    mStrokeColor = ColorOf(checkouts.color(kStrokeColor));
    mShadowOpacity = float(checkouts.number(kShadowOpacity) / 100.0);
    mStrokeOpacity = float(checkouts.number(kStrokeOpacity) / 100.0);
    // Percentages become fractions per echo step: 10 gives 0.1, so echo 3 is drawn at a scale of
    // 0.7.
    mScaleXOffset = float(checkouts.number(kScaleXOffset) / 100.0);
    mScaleYOffset = float(checkouts.number(kScaleYOffset) / 100.0);
    mOpacityOffset = float(checkouts.number(kOpacityOffset) / 100.0);

    // The count sizes the transform array and the shader's loop.
    mInstances = ValidInstances(int(checkouts.number(kInstances)));

    // Unlike the base sizes, the offsets per echo keep their fractions, which add up over the
    // echoes.
    mShapeSize1Offset = float(checkouts.number(kShapeSize1Offset)) / denominator;
    mShapeSize2Offset = float(checkouts.number(kShapeSize2Offset)) / denominator;
    mPositionXOffset = float(checkouts.number(kPositionXOffset)) / denominator;
    mPositionYOffset = float(checkouts.number(kPositionYOffset)) / denominator;
    mRotationOffset = float(checkouts.number(kRotationOffset));
    // Read errors are reported once, after all members have been set.
    return checkouts.error();
}

std::string FinalRender::shapeFunc() const
{
    return ShapeFunctionText(mShapeType);
}

void FinalRender::buildShader()
{
    // A program that exists already matches mShapeType, since prepare discards it on a change.
    if (mShader)
        return;
    // The distance function goes last: the body declares its prototype, so the calls compile
    // before the definition appears.
    mShader.reset(new OpenglShader(kContornVertexSource, std::string(kContornFragmentBody) + shapeFunc()));
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

void FinalRender::composeEchoTransforms()
{
    // Clamped again because the count bounds the writes into mTransforms.
    const int count = ValidInstances(mInstances);
    for (int i = 0; i < count; ++i) {
        const float step = float(i);
        // Offsets are subtracted and grow with the echo: with the centre at 500 and an offset of
        // 20, echo 3 sits at 440. Echo 0 has no offset, full scale and no rotation.
        const Vec2 position(mShapeCentre.x - double(step * mPositionXOffset),
                            mShapeCentre.y - double(step * mPositionYOffset));
        const Vec2 scale(double(1.0f - step * mScaleXOffset), double(1.0f - step * mScaleYOffset));
        Affine echo;
        echo.set(mShapeCentre, position, scale, double(step * mRotationOffset));
        // The shader starts from an output pixel and needs the place in the echo it came from,
        // hence the inverse.
        mTransforms[i] = echo.getInverse();
    }
}

void FinalRender::draw(GLuint texture, float multiplier16bit, Vec2 size)
{
    buildShader();
    mShader->useProgram();
    // Tested before the quad is bound, so this early return has no quad to unbind.
    if (!mShader->isBuilt())
        return;   // reported by the build; the target stays as it was cleared
    mQuad.bind();

    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform1f("shapeSize1", mShapeSize1);
    mShader->setUniform1f("shapeSize2", mShapeSize2);
    mShader->setUniform2f("center", mShapeCentre);
    mShader->setUniform1f("drawShadow", mEdgeIsShadow ? 1.0f : 0.0f);
    // Shadow and stroke share one set of uniforms; drawShadow tells the shader which falloff to
    // apply to the chosen size, opacity and colour.
    mShader->setUniform1f("shadowSize", mEdgeIsShadow ? mShadowSize : mStrokeSize);
    mShader->setUniform1f("shadowAlpha", mEdgeIsShadow ? mShadowOpacity : mStrokeOpacity);
    mShader->setUniform4f("shadowColor", mEdgeIsShadow ? mShadowColor : mStrokeColor);
    mShader->setUniform1i("instances", ValidInstances(mInstances));
    mShader->setUniform1f("shapeSize1Offset", mShapeSize1Offset);
    mShader->setUniform1f("shapeSize2Offset", mShapeSize2Offset);
    mShader->setUniform1f("opacityOffset", mOpacityOffset);
    mShader->setUniform1f("bgAlpha", mTransparentBackground ? 0.0f : 1.0f);
    mShader->setUniform1f("alphaFactor", mFillOutside ? 1.0f : -1.0f);
    mShader->setUniform2f("viewPort", size);

    // Must precede the upload, which reads mTransforms. The matrix count is clamped exactly like
    // the "instances" uniform, so the shader's loop does not go beyond the matrices sent.
    composeEchoTransforms();
    mShader->setUniformMatrix3f("transforms", mTransforms, ValidInstances(mInstances));
    Affine shapeTransform;
    // Anchor and position are the same point and the scale is 1, so this only rotates about the
    // centre and distances stay in pixels.
    shapeTransform.set(mShapeCentre, mShapeCentre, Vec2(1.0, 1.0), double(mShapeRotation));
    mShader->setUniformMatrix3f("shapeTransform", &shapeTransform, 1);

    // Six vertices make the two triangles of the quad; quad and texture are then unbound so that
    // later drawing does not inherit them.
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
