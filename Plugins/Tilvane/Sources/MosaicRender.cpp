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

// The frame's width or height at full resolution: the frame's own at full
// resolution; in a reduced frame the layer's the host gives when the frame is
// that reduced (rounded up), else the frame's scaled up.
double FullPixels(double framePixels, float scale, int layerPixels)
{
    if (scale == 1.0f)
        return framePixels;
    if (layerPixels > 0 && std::ceil(layerPixels / double(scale)) == framePixels)
        return layerPixels;
    return framePixels * scale;
}

} // namespace

MosaicRender::MosaicRender() = default;

MosaicRender::~MosaicRender() = default;

PF_Err MosaicRender::preaprea(PF_InData* in_data, PF_OutData*, int, PF_LayerDef*)
{
    ParamCheckouts checkouts(in_data);
    // Sizes stay in the layer's full-resolution pixels: a reduced frame
    // works its cells out there (see draw).
    mLayerScaleX = float(DownsampleDivisor(in_data));
    mLayerScaleY = float(DownsampleDivisorY(in_data));
    mLayerWidth = in_data ? in_data->width : 0;
    mLayerHeight = in_data ? in_data->height : 0;

    const int shape = static_cast<int>(checkouts.number(kShapeType)) - 1;
    // At least one pixel, since the cells are found by dividing by it.
    mSize = std::max(1.0f, static_cast<float>(checkouts.number(kSize)));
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
    mFeather = static_cast<float>(checkouts.number(kFeather));
    mUseAlpha = checkouts.number(kUseAlpha) != 0.0;

    mParam = MosaicRenderParam(KnownShape(shape), KnownTransition(transition), mFeather >= 1.0f);
    return checkouts.error();
}

void MosaicRender::draw(PF_LayerDef* input, GLuint texture, float multiplier16bit)
{
    const Vec2 frameSize(input ? input->width : 0, input ? input->height : 0);
    const double width = FullPixels(frameSize.x, mLayerScaleX, mLayerWidth);
    const double height = FullPixels(frameSize.y, mLayerScaleY, mLayerHeight);
    const Vec2 layerSize(width, height);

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
    CalculateLineTransitionCorner(shader, mDirection, layerSize, "linearTransitionStartPoint",
                                  "linearTransitionCorner");
    shader->setUniform1f("maxSideLength",
                         static_cast<float>(std::sqrt((width * 0.5) * (width * 0.5) + (height * 0.5) * (height * 0.5))));
    shader->setUniform1f("sizeLevel", static_cast<float>(mSizeLevel));
    shader->setUniform1f("sizeRandomLimit", mSizeRandom);
    shader->setUniform1f("dissolveFeather", mFeather);
    shader->setUniform1f("useAlpha", mUseAlpha ? 1.0f : 0.0f);
    shader->setUniform2f("normalBlockSize", Vec2(double(mSize) * mRatio, mSize));
    shader->setUniform2f("maxBlockSize", Vec2(double(mSize) * mRatio * levelScale, double(mSize) * levelScale));
    shader->setUniform2f("texSize", layerSize);
    shader->setUniform2f("frameSize", frameSize);
    shader->setUniform2f("layerScale", Vec2(mLayerScaleX, mLayerScaleY));

    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
