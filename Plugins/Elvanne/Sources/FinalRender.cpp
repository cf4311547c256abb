#include "FinalRender.h"

#include <cmath>

#include "GL/GLMainFrameBuffer.h"
#include "GL/GLObjects.h"
#include "Helper/Downsample.h"
#include "Helper/ParamHelper.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Parameter indices (0 is the input layer).
const int kThresholdParam = 1;
const int kSizeParam = 2;
const int kIntensityParam = 3;
const int kBlendModeParam = 4;

// The pyramid the bloom asks for: ten levels at most, five layers.
const int kPyramidMaxLevel = 10;
const int kPyramidMaxLayers = 5;

} // namespace

FinalRender::FinalRender() : mMergeRender(new MergeRender()), mBlendRender(new BlendRender())
{
}

FinalRender::~FinalRender()
{
    mBlendRender.reset();
    mMergeRender.reset();
    mPyramids.clear();
    mMerged.reset();
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    // Every parameter is read even after a failure; the frame is drawn with
    // what was read and the host hears of the failure.
    bool allRead = ParamHelper::ReadPercent(in_data, out_data, kThresholdParam, mThreshold);
    allRead = ParamHelper::ReadPercent(in_data, out_data, kIntensityParam, mIntensity) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kSizeParam, mSize) && allRead;
    allRead = ParamHelper::ReadPopUp(in_data, out_data, kBlendModeParam, mBlendMode) && allRead;
    mDownsampleDivisor = DownsampleDivisor(in_data);
    return allRead;
}

GaussianBlurPyramid* FinalRender::getPyramid(int width, int height)
{
    if (mPyramids.size() >= kMaxCachedPyramids) {
        mPyramids.clear();
    } else {
        for (const std::unique_ptr<GaussianBlurPyramid>& pyramid : mPyramids) {
            if (pyramid->width() == width && pyramid->height() == height)
                return pyramid.get();
        }
    }
    std::unique_ptr<GaussianBlurPyramid> pyramid(
        new GaussianBlurPyramid(width, height, kPyramidMaxLevel, kPyramidMaxLayers));
    mPyramids.push_back(std::move(pyramid));
    return mPyramids.back().get();
}

GLuint FinalRender::mergeTextureFor(const Vec2& size)
{
    if (!mMerged || mMergedSize.x != size.x || mMergedSize.y != size.y) {
        mMerged.reset(GLMainFrameBuffer::mainFrameBuffer()->createRenderTexture(size, false));
        mMergedSize = size;
    }
    return mMerged.get();
}

void FinalRender::draw(GLuint texture, float /*multiplier16bit: the input is always 8-bit*/, const Vec2& size)
{
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();

    GaussianBlurPyramid* pyramid = getPyramid(int(std::round(size.x)), int(std::round(size.y)));
    pyramid->createPyramid(texture, mBaseScale, mThreshold, mDownsampleDivisor);

    std::vector<double> weights;
    ComputeWeights(weights, pyramid->numLayer(), mIntensity, mSize);

    const GLuint merged = mergeTextureFor(size);
    frameBuffer->pushNormalRenderContext(merged, size, 0);
    mMergeRender->draw(pyramid->blurTexs(), weights);
    frameBuffer->popNormalRenderContext();

    // A popup value outside the five modes would build a program without a
    // blend function, failing to compile on every frame: use the default.
    mBlendRender->draw(texture, merged, ValidBlendMode(mBlendMode), 1.0f, 1.0f);
    glActiveTexture(GL_TEXTURE0);
}

TAMREL_END_NAMESPACE
