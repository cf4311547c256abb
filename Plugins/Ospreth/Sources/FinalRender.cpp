/*
 * Reads the engraving's parameters and passes them to a single full-frame shader pass. prepare
 * stores sizes already scaled to the current resolution, and draw sends them on unchanged, so
 * prepare has to run again when the resolution changes. Fields survive between renders, and a
 * failed read falls back on them.
 */
#include "FinalRender.h"

#include "Helper/Downsample.h"
#include "Helper/ParamHelper.h"
#include "WaveLineShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

FinalRender::FinalRender() : mShader(new OpenglShader(kWaveLineVertexSource, kWaveLineFragmentSource))
{
    // Given before the first useProgram, which builds and links the program.
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

FinalRender::~FinalRender() = default;

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    // The wave's size scales with the preview resolution.
    const double denominator = DownsampleDivisor(in_data);
    // The stored size is scaled back up to serve as the value a failed read leaves in place. With
    // 25 stored and a divisor of 2, width starts at 50 and the division below returns it to 25.
    double width = mWaveWidth * denominator;
    double height = mWaveHeight * denominator;
    bool allRead = ParamHelper::ReadFloat(in_data, out_data, kWaveWidth, width);
    // Reading before && makes every parameter get its turn, whatever failed earlier.
    allRead = ParamHelper::ReadFloat(in_data, out_data, kWaveHeight, height) && allRead;
    mWaveWidth = width / denominator;
    mWaveHeight = height / denominator;
    // Set even if reads fail, as it depends on the resolution alone; a divisor of 2 gives 0.5.
    mLineScale = 1.0 / denominator;
    allRead = ParamHelper::ReadPercent(in_data, out_data, kThreshold, mThreshold) && allRead;
    allRead = ParamHelper::ReadColor(in_data, out_data, kWaveColor, mWaveColor) && allRead;
    allRead = ParamHelper::ReadVec2(in_data, out_data, kCenter, mCentre) && allRead;
    allRead = ParamHelper::ReadBool(in_data, out_data, kUseLayerColor, mUseLayerColor) && allRead;
    allRead = ParamHelper::ReadBool(in_data, out_data, kTransparentBackground, mTransparentBackground) && allRead;
    return allRead;
}

void FinalRender::draw(GLuint texture, float multiplier16bit, Vec2 size)
{
    // Must precede the uniforms, which apply to the program in use.
    mShader->useProgram();
    mQuad.bind();
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform1f("threshold", float(mThreshold));
    mShader->setUniform2f("viewPort", size);
    mShader->setUniform2f("origin", mCentre);
    mShader->setUniform1f("bgAlpha", mTransparentBackground ? 0.0f : 1.0f);
    mShader->setUniform1f("layerAlpha", mUseLayerColor ? 1.0f : 0.0f);
    mShader->setUniform1f("waveWidth", float(mWaveWidth));
    mShader->setUniform1f("waveHeight", float(mWaveHeight));
    // The uniform called bgColor receives the wave colour.
    mShader->setUniform4f("bgColor", mWaveColor);
    mShader->setUniform1f("lineScale", float(mLineScale));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
