#include "MosaicRender.h"

#include <algorithm>
#include <cmath>

#include "GL/OpenglShader.h"
#include "Helper/Downsample.h"
#include "Helper/ParamCheckouts.h"
#include "LineTransitionCorner.h"
#include "Math/Vec2.h"
#include "MosaicShaderManager.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const double kRadiansPerDegree = 0.017453292519943;

// Keys outside the shapes and transitions the generator knows would each
// add a program to the cache: they fall back to a square and to no
// transition.
int KnownShape(int shape)
{
    return shape == MosaicRenderParam::kTriangle ? shape : MosaicRenderParam::kSquare;
}

int KnownTransition(int transition)
{
    return transition >= MosaicRenderParam::kLinear && transition <= MosaicRenderParam::kRadialOut
               ? transition
               : MosaicRenderParam::kNoTransition;
}

} // namespace

MosaicRender::MosaicRender() = default;

MosaicRender::~MosaicRender() = default;

PF_Err MosaicRender::preaprea(PF_InData* in_data, PF_OutData*, int, PF_LayerDef*)
{
    ParamCheckouts checkouts(in_data);
    const float den = float(DownsampleDivisor(in_data));

    const int shape = static_cast<int>(checkouts.number(kShapeType)) - 1;
    // Size in pixels of the current resolution, not cut to whole pixels so
    // a reduced frame keeps the full frame's cells; at least one, since the
    // cells are found by dividing by it.
    mSize = std::max(1.0f, static_cast<float>(checkouts.number(kSize)) / den);
    mLayerScale = den;
    mRatio = std::min(std::max(static_cast<float>(checkouts.number(kRatio)), kMinRatio), kMaxRatio);
    mSizeRandom = static_cast<float>(checkouts.number(kSizeRandom) / 100.0);
    // The level counts the split loop and the powers of two of the largest
    // cell.
    mSizeLevel = std::min(std::max(static_cast<int>(checkouts.number(kSizeLevel)), 1), kMaxSizeLevel);
    mSizeSeed = static_cast<int>(checkouts.number(kSizeSeed));
    mDissolveSeed = static_cast<int>(checkouts.number(kDissolveSeed));
    mDissolve = static_cast<float>(checkouts.number(kDissolve) / 100.0);
    const int transition = static_cast<int>(checkouts.number(kTransitionType));
    mProgress = static_cast<float>(checkouts.number(kProgress) / 100.0);
    mDirection = static_cast<float>(checkouts.number(kDirection));
    const float feather = static_cast<float>(checkouts.number(kFeather));
    mFeather = feather / den;
    mUseAlpha = checkouts.number(kUseAlpha) != 0.0;

    // Feathered from one pixel of the full-resolution layer, so a reduced
    // frame draws the same kind of edge.
    mParam = MosaicRenderParam(KnownShape(shape), KnownTransition(transition), feather >= 1.0f);
    return checkouts.error();
}

void MosaicRender::draw(PF_LayerDef* input, GLuint texture, float multiplier16bit)
{
    const double width = input ? input->width : 0;
    const double height = input ? input->height : 0;
    const Vec2 frameSize(width, height);

    OpenglShader* shader = MosaicShaderManager::GetShader(mParam);
    shader->useProgram();
    mQuad.bind();

    const double levelScale = std::pow(2.0, mSizeLevel);
    shader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    shader->setUniform1f("multiplier16bit", multiplier16bit);
    shader->setUniform1f("fadePercent", mDissolve);
    shader->setUniform1f("sizeRandomSeed", static_cast<float>(mSizeSeed));
    shader->setUniform1f("dissolveRandomSeed", static_cast<float>(mDissolveSeed));
    shader->setUniform1f("dissolveTransitionPercent", mProgress);
    shader->setUniform1f("linearTransitionAngle", static_cast<float>(mDirection * kRadiansPerDegree));
    CalculateLineTransitionCorner(shader, mDirection, frameSize, "linearTransitionStartPoint",
                                  "linearTransitionCorner");
    shader->setUniform1f("maxSideLength",
                         static_cast<float>(std::sqrt((width * 0.5) * (width * 0.5) + (height * 0.5) * (height * 0.5))));
    shader->setUniform1f("sizeLevel", static_cast<float>(mSizeLevel));
    shader->setUniform1f("sizeRandomLimit", mSizeRandom);
    shader->setUniform1f("dissolveFeather", mFeather);
    shader->setUniform1f("useAlpha", mUseAlpha ? 1.0f : 0.0f);
    shader->setUniform2f("normalBlockSize", Vec2(double(mSize) * mRatio, mSize));
    shader->setUniform2f("maxBlockSize", Vec2(double(mSize) * mRatio * levelScale, double(mSize) * levelScale));
    shader->setUniform2f("texSize", frameSize);
    shader->setUniform1f("layerScale", mLayerScale);

    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
