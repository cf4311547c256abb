/*
 * Holds one shader for each look and picks between them at every draw. preaprea stores the look
 * and speed that draw reads, so it has to run first for a frame to show its current parameters.
 * GlitchClock turns the host's time and the stored speed into iTime.
 */
#include "GlitchRender.h"

#include "GL/OpenglShader.h"
#include "GlitchClock.h"
#include "GlitchShaders.h"
#include "Helper/Downsample.h"
#include "Helper/ParamCheckouts.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

enum { kGlitchTypeParam = 1, kSpeedParam = 2 };

OpenglShader* MakeShader(const char* fragmentSource)
{
    OpenglShader* shader = new OpenglShader(kGlitchVertexSource, fragmentSource);
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return shader;
}

} // namespace

GlitchRender::GlitchRender()
    : mBlockGlitchShader(MakeShader(kBlockGlitchFragmentSource)), mBadTVShader(MakeShader(kBadTVFragmentSource))
{
}

GlitchRender::~GlitchRender()
{
    delete mBlockGlitchShader;
    delete mBadTVShader;
}

PF_Err GlitchRender::preaprea(PF_InData* in_data, PF_OutData*, PF_SmartRenderExtra*, int, PF_LayerDef*)
{
    ParamCheckouts checkouts(in_data);
    // The popup counts from 1, so Block Glitch arrives as 1 and is stored as 0.
    mGlitchType = static_cast<int>(checkouts.number(kGlitchTypeParam)) - 1;
    mSpeed = static_cast<float>(checkouts.number(kSpeedParam));
    // Both fields have been written by now, even after a failure, so no value of an earlier frame
    // stays behind.
    return checkouts.error();
}

void GlitchRender::draw(PF_InData* in_data, PF_LayerDef* input, GLuint inputTexture, float multiplier16bit)
{
    OpenglShader* shader = mGlitchType == kBlockGlitch ? mBlockGlitchShader : mBadTVShader;
    shader->useProgram();
    mQuad.bind();

    shader->setUniformTexture("videoTexture", GL_TEXTURE_2D, inputTexture, 0);
    shader->setUniform1f("multiplier16bit", multiplier16bit);
    shader->setUniform1f("iTime", GlitchClock::AnimationTime(in_data->current_time, in_data->time_scale, mSpeed));
    // Only the Bad TV source declares texSize and layerScale; the three uniforms set above are
    // declared in both.
    shader->setUniform2f("texSize", static_cast<float>(input->width), static_cast<float>(input->height));
    shader->setUniform2f("layerScale", static_cast<float>(DownsampleDivisor(in_data)),
                         static_cast<float>(DownsampleDivisorY(in_data)));

    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
