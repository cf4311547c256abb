/*
 * Reads the slicer's parameters into members and draws one full-frame pass from them. prepare has
 * to run before each draw, since it obtains the custom layer's texture, which draw binds and then
 * forgets. The shader does the cutting into strips; this side limits the values it receives and
 * converts them to uniforms.
 */
#include "FinalRender.h"

#include <algorithm>

#include "GL/GLMainFrameBuffer.h"
#include "Helper/ParamHelper.h"
#include "Renderers/StripCorners.h"
#include "SlicerShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

FinalRender::FinalRender() : mShader(new OpenglShader(kSlicerVertexSource, kSlicerFragmentSource))
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

FinalRender::~FinalRender() = default;

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    bool allRead = ParamHelper::ReadInt(in_data, out_data, kSlices, mSlices);
    // The read stands to the left of && here and below, so an earlier failure does not skip it and
    // the remaining members are still refreshed.
    allRead = ParamHelper::ReadAngle(in_data, out_data, kAngle, mAngle) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kOffsetRandom, mOffsetRandom) && allRead;
    allRead = ParamHelper::ReadInt(in_data, out_data, kOffsetRandomSeed, mOffsetSeed) && allRead;
    allRead = ParamHelper::ReadBool(in_data, out_data, kBothDirection, mBothDirections) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kSizeRandom, mSizeRandom) && allRead;
    allRead = ParamHelper::ReadInt(in_data, out_data, kSizeRandomSeed, mSizeSeed) && allRead;
    readCustomLayer(in_data, out_data, allRead);
    allRead = ParamHelper::ReadPercent(in_data, out_data, kLayerOpacity, mLayerOpacity) && allRead;
    allRead = ParamHelper::ReadInt(in_data, out_data, kLayerRandomSeed, mLayerSeed) && allRead;
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kEdgeType, mEdgeType) && allRead;

    // The strip count divides the frame's extent: kept within its range.
    mSlices = std::min(std::max(mSlices, 1), kMaxSlices);
    // A popup value the list does not hold falls back to the default choice.
    if (mEdgeType < 0 || mEdgeType >= kEdgeTypes)
        mEdgeType = kDefaultEdgeType;
    // Tells only about the reads: a strip count or edge type corrected above does not make it
    // false.
    return allRead;
}

void FinalRender::readCustomLayer(PF_InData* in_data, PF_OutData* out_data, bool& allRead)
{
    unsigned texture = 0;
    Vec2 size;
    float multiplier = 1.0f;
    const bool read = ParamHelper::ReadLayer(in_data, out_data, kCustomLayer, texture, size, multiplier);
    allRead = read && allRead;
    // A layer that cannot be read is transparent, as a missing one is, and
    // never texture 0.
    mCustomLayer = texture != 0 ? texture : GLMainFrameBuffer::mainFrameBuffer()->transparentTexture();
    // A successful read with an empty size counts as no custom layer. The shader then uses the
    // strip's own content for both outcomes of its random choice.
    mHasCustomLayer = read && size.x > 0 && size.y > 0;
}

void FinalRender::draw(GLuint texture, float, Vec2 size)
{
    mShader->useProgram();
    mQuad.bind();

    // The shader counts strips from startPoint and takes the total extent from corner, so both
    // have to follow the current angle and size.
    CalculateCorner(mShader.get(), float(mAngle), size, "startPoint", "corner", "corner2");
    mShader->setUniform2f("viewSize", size);
    mShader->setUniformTexture("t0", GL_TEXTURE_2D, texture, 0);
    mShader->setUniformTexture("t1", GL_TEXTURE_2D, mCustomLayer, 1);
    mShader->setUniform1f("angle", float(mAngle));
    mShader->setUniform1f("count", float(mSlices));
    mShader->setUniform1f("offsetRandom", float(mOffsetRandom));
    // Seeds run from 0 to 10000 and reach the shader as 0 to 1, so 2500 is sent as 0.25. The
    // shader adds 2 and 4 to two of them and relies on this range to keep its random keys apart.
    mShader->setUniform1f("offsetRandomSeed", float(mOffsetSeed / 10000.0));
    // Sent as a float because the shader uses it as a mix factor: 1 picks shifts both ways, 0
    // shifts of one sign.
    mShader->setUniform1f("bothDirection", mBothDirections ? 1.0f : 0.0f);
    mShader->setUniform1f("sizeRandom", float(mSizeRandom));
    mShader->setUniform1f("sizeRandomSeed", float(mSizeSeed / 10000.0));
    mShader->setUniform1f("layerRandomSeed", float(mLayerSeed / 10000.0));
    mShader->setUniform1f("layerAlpha", float(mLayerOpacity));
    mShader->setUniform1f("hasCustomLayer", mHasCustomLayer ? 1.0f : 0.0f);
    mShader->setUniform1i("edgeType", mEdgeType);

    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
    // Unit 1 is released first so that unit 0 is the active one on return.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The custom layer lives for one frame; prepare uploads it again.
    mCustomLayer = 0;
}

TAMREL_END_NAMESPACE
