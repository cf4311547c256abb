/*
 * Turns the host's parameters into stored wipe values and draws the layer through a shader chosen
 * by feather type. A render calls prepare first, then draw, which uploads the stored values as
 * uniforms. The two share the shader pointer: prepare empties it when the type changes, and draw
 * has it rebuilt before use.
 */
#include "FinalRender.h"

#include <algorithm>

#include "Helper/Downsample.h"
#include "Helper/ParamHelper.h"
#include "Renderers/StripCorners.h"
#include "WipeShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

FinalRender::FinalRender() = default;

FinalRender::~FinalRender() = default;

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    // Pixel sizes follow the render's resolution.
    const double downsample = DownsampleDivisor(in_data);

    bool allRead = ParamHelper::ReadPercent(in_data, out_data, kProgress, mCompletion);
    // The read stands left of && so that it runs even after an earlier failure; the other way
    // round, one bad value would keep the rest from being refreshed.
    allRead = ParamHelper::ReadAngle(in_data, out_data, kAngle, mAngle) && allRead;
    double feather = 0;
    // Read into a local, so a failure leaves the member untouched. The clamp works on
    // full-resolution pixels, before the division: 200 with a divisor of 2 becomes 100.
    if (ParamHelper::ReadFloat(in_data, out_data, kFeather, feather))
        mFeather = std::min(std::max(feather, 0.0), double(kMaxFeather)) / downsample;
    else
        allRead = false;
    double shapeSize = 0;
    // The lower bound of 1 keeps the cell size above zero after the division, as the shader takes
    // mod by it: 1 with a divisor of 4 gives 0.25.
    if (ParamHelper::ReadFloat(in_data, out_data, kShapeSize, shapeSize))
        mFeatherSize = std::min(std::max(shapeSize, double(kMinShapeSize)), double(kMaxShapeSize)) / downsample;
    else
        allRead = false;

    int type = mType;
    if (ParamHelper::ReadPopUp(in_data, out_data, kFeatherType, type)) {
        // A popup value the list does not hold falls back to the first type.
        if (type < 0 || type >= kWipeTypes)
            type = 0;
        // Only the type selects shader text, so other changes keep the program. Freeing a built
        // one needs a current context.
        if (type != mType) {
            mShader.reset();
            mType = type;
        }
    } else {
        allRead = false;
    }
    return allRead;
}

void FinalRender::buildShader()
{
    if (mShader)
        return;
    mShader.reset(new OpenglShader(kWipeVertexSource, WipeFragmentSource(mType)));
    // Attribute locations count when a program is linked, so they are given before its first use.
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

void FinalRender::draw(GLuint texture, float, Vec2 size)
{
    buildShader();
    mShader->useProgram();
    mQuad.bind();

    // Uniforms go to the program in use, hence after useProgram. The angle is passed in degrees
    // here and below.
    CalculateCorner(mShader.get(), float(mAngle), size, "startPoint", "corner", "corner2");
    mShader->setUniform2f("viewSize", size);
    mShader->setUniformTexture("t0", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("completion", float(mCompletion));
    mShader->setUniform1f("angle", float(mAngle));
    mShader->setUniform1f("feather", float(mFeather));
    mShader->setUniform1f("featherSize", float(mFeatherSize));

    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
