/*
 * Reads the retouch parameters, decides whether the generated program still fits them, and draws
 * one full-frame pass. preaprea stores the values and raises a rebuild flag without touching the
 * program; draw then calls buildShader, which acts on the flag, and hands the remaining values
 * over as uniforms. A frame therefore needs preaprea before draw, or it is drawn with the values
 * of the previous one.
 */
#include "DermalisRender.h"

#include <algorithm>

#include "DermalisShaderText.h"
#include "GL/GLMainFrameBuffer.h"
#include "GL/OpenglShader.h"
#include "Helper/Downsample.h"
#include "Helper/ParamCheckouts.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Must match the order in which the plug-in's ParamsSetup adds the sliders.
enum { kSkinBlur = 1, kSkinBlurRange = 2, kSkinWhiten = 3, kSkinRedden = 4, kSkinPinking = 5 };

float Fraction(ParamCheckouts& checkouts, int index)
{
    return static_cast<float>(checkouts.number(index)) / 100.0f;
}

} // namespace

DermalisRender::DermalisRender() = default;

DermalisRender::~DermalisRender()
{
    delete mShader;
}

PF_Err DermalisRender::preaprea(PF_InData* in_data, PF_OutData*, PF_SmartRenderExtra*)
{
    ParamCheckouts checkouts(in_data);
    const float blurSize = DermalisShaderText::ClampBlurSize(static_cast<float>(checkouts.number(kSkinBlur)));
    // The divisor counts by itself too, since the spatial weights depend on it even at an equal
    // tap count. At divisor 1, going from size 9 to 10 keeps 9 taps and the program.
    const double divisor = std::max(DownsampleDivisor(in_data), 1.0);
    // Sizes sharing a tap count share a program.
    if (DermalisShaderText::TapsPerAxis(blurSize, divisor) != DermalisShaderText::TapsPerAxis(mBlurSize, mDivisor) ||
        divisor != mDivisor)
        mNeedsRebuild = true;
    mBlurSize = blurSize;
    mDivisor = divisor;
    mSkinRange = Fraction(checkouts, kSkinBlurRange);
    mWhitening = Fraction(checkouts, kSkinWhiten);
    mRedden = Fraction(checkouts, kSkinRedden);
    mPinking = Fraction(checkouts, kSkinPinking);
    return checkouts.error();
}

void DermalisRender::buildShader()
{
    if (!mNeedsRebuild && mShader)
        return;
    delete mShader;
    mShader = new OpenglShader(DermalisShaderText::kVertexSource,
                               DermalisShaderText::FragmentSource(mBlurSize, mDivisor));
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
    mNeedsRebuild = false;
}

void DermalisRender::draw(GLuint texture, float multiplier16bit)
{
    buildShader();
    mShader->useProgram();
    mQuad.bind();

    const GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform1f("skinColorRange", mSkinRange);
    mShader->setUniform1f("whitening", mWhitening);
    mShader->setUniform1f("pinking", mPinking);
    mShader->setUniform1f("redden", mRedden);
    // The fragment shader divides gl_FragCoord by this size to find its texel, so it has to be the
    // render target's size in pixels.
    mShader->setUniform2f("viewSize", static_cast<float>(frameBuffer->width()),
                          static_cast<float>(frameBuffer->height()));

    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
