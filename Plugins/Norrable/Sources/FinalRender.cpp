/*
 * Reads the halftone's parameters into fields and draws the dot grid with one fixed program.
 * prepare fills the fields in the units the fields are kept in, and draw converts some of them
 * once more for the shader, such as degrees to radians. Call prepare before draw; until then the
 * defaults apply. After a failed read the fields still change, so the caller has the returned
 * error to go by.
 */
#include "FinalRender.h"

#include <algorithm>

#include "HalfToneShaders.h"
#include "Helper/Downsample.h"
#include "Helper/WholePixels.h"
#include "Helper/ParamCheckouts.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const double kRadiansPerDegree = 0.017453292519943;

// Maps 8-bit channels to 0..1, so 255 becomes 1.0 and 51 becomes 0.2.
Color ColorOf(const PF_Pixel& p)
{
    return Color(p.red / 255.0, p.green / 255.0, p.blue / 255.0, p.alpha / 255.0);
}

} // namespace

FinalRender::FinalRender() : mShader(new OpenglShader(kHalfToneVertexSource, kHalfToneFragmentSource))
{
    // Recorded before the first useProgram, which builds the program, because locations take
    // effect at linking.
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

FinalRender::~FinalRender() = default;

// Applied only on the way to the shader; the stored field keeps a -1.
int FinalRender::ShaderAffectType(int affectType)
{
    return affectType >= kLuminosity && affectType <= kBlue ? affectType : kLuminosity;
}

PF_Err FinalRender::prepare(PF_InData* in_data, PF_OutData*)
{
    ParamCheckouts checkouts(in_data);

    // The size is held to its valid range before it sizes the grid: a cell
    // of 0 (a failed read) would divide by zero in the shader.
    const int shapeSize = std::min(std::max(int(checkouts.number(kShapeSize)), kMinShapeSize), kMaxShapeSize);
    // A size of 25 with a divisor of 2 gives a cell of 12.5 pixels; fractions are kept.
    mCellSize = double(float(shapeSize) / float(DownsampleDivisor(in_data)));

    mRotation = checkouts.number(kRotation);

    const PF_ParamDef centre = checkouts.read(kShapeCenter);
    // The point is taken from a union, which holds one only if the type says so; otherwise the
    // origin falls back to 0, 0.
    if (centre.param_type == PF_Param_POINT)
        mOrigin.set(WholeLayerPixel(centre.u.td.x_value, in_data->downsample_x),
                       WholeLayerPixel(centre.u.td.y_value, in_data->downsample_y));
    else
        mOrigin.set(0.0, 0.0);

    mForeground = ColorOf(checkouts.color(kForeground));
    mBackground = ColorOf(checkouts.color(kBackground));
    mTransparentBackground = checkouts.number(kTransparentBackground) != 0.0;
    // The host numbers popup choices from 1. A failed read gives 0 and so -1 here.
    mAffectType = int(checkouts.number(kAffectType)) - 1;
    mAffectRange = checkouts.number(kAffectRange) / 100.0;
    mInvertAffect = checkouts.number(kInvertAffect) != 0.0;
    return checkouts.error();
}

void FinalRender::draw(GLuint texture, float multiplier16bit, Vec2 size)
{
    mShader->useProgram();
    // Asked after useProgram, since that call is what triggers the build.
    if (!mShader->isBuilt())
        return;   // reported by the build; the target stays as it was cleared
    mQuad.bind();
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform1f("size", float(mCellSize));
    mShader->setUniform1f("bgAlpha", mTransparentBackground ? 0.0f : 1.0f);
    mShader->setUniform1i("affectType", ShaderAffectType(mAffectType));
    // Turned round into a threshold: a range of 1.0 sends 0 and cuts no weight, while 0.25 sends
    // 0.75 and leaves only the strongest weights.
    mShader->setUniform1f("affectRange", float(1.0 - mAffectRange));
    mShader->setUniform1f("invertAffect", mInvertAffect ? 1.0f : 0.0f);
    mShader->setUniform2f("viewPort", size);
    mShader->setUniform2f("origin", mOrigin);
    mShader->setUniform4f("foreground", mForeground);
    mShader->setUniform4f("background", mBackground);
    mShader->setUniform1f("rotation", float(mRotation * kRadiansPerDegree));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
