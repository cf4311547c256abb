/*
 * Blurs a layer cheaply by shrinking it, blurring the small copy and enlarging the result. Each
 * frame, prepare must run first: it reads the two controls and turns them into mLevel, the shrink
 * factor, and mRadius, the blur scale, which draw then uses. A radius below 1 takes the copy path;
 * otherwise the image goes from the input to mReduced, then mBlurred, then the current render
 * target. The host's ARGB is converted to premultiplied RGBA once, in the first pass of either
 * path, so later passes must not convert again.
 */
#include "FinalRender.h"

#include <algorithm>
#include <cmath>

#include "GL/GLMainFrameBuffer.h"
#include "GL/GLObjects.h"
#include "GL/OpenglShader.h"
#include "Helper/ParamHelper.h"
#include "MixRender.h"
#include "Renderers/GaussianBlurRender.h"
#include "ResizeRender.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const int kStrengthParam = 1;
const int kAmountParam = 2;

const char* const kCopyVertex =
    "#version 330\nin vec3 position;\nin vec2 input_uv;\nout vec2 uv;\n"
    "void main() {uv = input_uv; gl_Position = vec4(position, 1.0);}";

// Scale, swap from ARGB to RGBA, premultiply.
const char* const kCopyFragment =
    "#version 330\nin vec2 uv;uniform sampler2D videoTexture;uniform float multiplier16bit;out vec4 colourOut;\n"
    "void main() {colourOut = texture(videoTexture, uv, 0);colourOut = colourOut * multiplier16bit; "
    "colourOut = vec4(colourOut.g, colourOut.b, colourOut.a, colourOut.r); "
    "colourOut = vec4(colourOut.a * colourOut.r, colourOut.a * colourOut.g, colourOut.a * colourOut.b, "
    "colourOut.a); }";

} // namespace

// The plug-in builds its renderer at namespace scope, so this runs at load time and must not need
// a current GL context.
FinalRender::FinalRender()
    : mCopyShader(new OpenglShader(kCopyVertex, kCopyFragment)),
      mMixRender(new MixRender()),
      mResizeRender(new ResizeRender()),
      // The colour is premultiplied before the blur, so the blur keeps its
      // raw sums.
      mBlurRender(new GaussianBlurRender(GaussianBlurRender::Ending::RawSum))
{
    mCopyShader->addAttributeBinding("position", 0);
    mCopyShader->addAttributeBinding("input_uv", 1);
}

FinalRender::~FinalRender()
{
    delete mBlurRender;
    delete mResizeRender;
    delete mMixRender;
    delete mCopyShader;
}

void FinalRender::DeriveLevelAndRadius(int strength, int amount, float downsample, int& level, int& radius)
{
    strength = std::min(std::max(strength, 0), kStrengthChoices - 1);
    amount = std::min(std::max(amount, 0), kMaxAmount);
    // A downsample factor the host could not mean (0, negative, not a
    // number) counts as full resolution.
    if (!(downsample > 0.0f && std::isfinite(downsample)))
        downsample = 1.0f;

    // The cap is applied while the value is still a float, because converting a float beyond the
    // int range is undefined. The conversion then truncates: 8 at a downsample of 0.5 gives 4.
    radius = int(std::min(float(amount) * downsample, float(kMaxAmount)));
    level = strength + 1;
    // Keeps a small amount from vanishing in a low-resolution preview. Amount 3 at a downsample of
    // 0.25 gives 0.75, which truncates to 0 and would make draw copy the layer; with strength 2
    // the level 3 becomes round(1.5) = 2 and the radius 1. Strength 0 has no reduction to halve,
    // so there the copy stands.
    if (amount > 0 && radius == 0 && strength > 0) {
        level = int(std::round(level * 0.5));
        radius = 1;
    }
}

Vec2 FinalRender::ReducedSize(const Vec2& size, int level)
{
    const double factor = std::max(level, 1);
    // Rounds down to whole texels: 1921 x 1080 at level 3 becomes 640 x 360. The lower bound keeps
    // a very thin layer from getting a texture with a zero side.
    return Vec2(std::max(1.0, std::floor(size.x / factor)), std::max(1.0, std::floor(size.y / factor)));
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    // Both reads are done before the results are combined, since && directly on the calls would
    // skip the amount whenever the strength failed.
    const bool strengthRead = ParamHelper::ReadPopUp(in_data, out_data, kStrengthParam, mStrength);
    const bool amountRead = ParamHelper::ReadInt(in_data, out_data, kAmountParam, mAmount);

    float downsample = 1.0f;
    if (in_data->downsample_x.den != 0)
        downsample = float(in_data->downsample_x.num) / float(in_data->downsample_x.den);
    DeriveLevelAndRadius(mStrength, mAmount, downsample, mLevel, mRadius);
    return strengthRead && amountRead;
}

void FinalRender::draw(GLuint texture, float multiplier16bit, Vec2 size)
{
    // The input stays the frame's: the road keeps it for the next frame.
    if (mRadius < 1)
        drawCopy(texture, multiplier16bit);
    else
        drawBlur(texture, multiplier16bit, size);
}

void FinalRender::drawCopy(GLuint texture, float multiplier16bit)
{
    mCopyShader->useProgram();
    mQuad.bind();
    mCopyShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mCopyShader->setUniform1f("multiplier16bit", multiplier16bit);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
}

void FinalRender::drawBlur(GLuint texture, float multiplier16bit, const Vec2& size)
{
    const Vec2 small = ReducedSize(size, mLevel);
    keepSmallTextures(small);

    // Reduce, converting the host's straight ARGB to premultiplied RGBA.
    mResizeRender->draw(mQuad, small, texture, mReduced.get(), multiplier16bit);

    mBlurRender->setBlurScale(mRadius);
    mBlurRender->draw(mQuad, small, mReduced.get(), mBlurred.get(), -1.0f);

    // Enlarge into the render target; the texels are premultiplied already.
    mResizeRender->draw(mQuad, size, mBlurred.get(), 0, -1.0f);
}

GLuint FinalRender::createMipmap(GLuint texture, float multiplier16bit, const Vec2& size)
{
    GLTexture resampled(GLMainFrameBuffer::mainFrameBuffer()->createFloatRenderTexture(size, true, false));
    mResizeRender->draw(mQuad, size, texture, resampled.get(), multiplier16bit);
    return resampled.release();
}

void FinalRender::keepSmallTextures(const Vec2& small)
{
    // Exact comparison works because ReducedSize yields whole numbers. Changing only the amount
    // keeps both textures, as the radius does not affect their size.
    if (mReduced && mBlurred && mSmallSize.x == small.x && mSmallSize.y == small.y)
        return;
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    mReduced.reset(frameBuffer->createFloatRenderTexture(small, true, false));
    mBlurred.reset(frameBuffer->createFloatRenderTexture(small, true, false));
    mSmallSize = small;
}

TAMREL_END_NAMESPACE
