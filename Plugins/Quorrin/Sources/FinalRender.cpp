#include "FinalRender.h"

#include <algorithm>

#include "BrickShaders.h"
#include "Helper/ParamHelper.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

FinalRender::FinalRender() : mShader(new OpenglShader(kBrickVertexSource, kBrickFragmentSource))
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

FinalRender::~FinalRender() = default;

int FinalRender::BrickPixels(int brickSize, A_u_long denominator)
{
    // Held to the slider's range before the unsigned division, so a stray
    // value cannot wrap; a zero denominator counts as full resolution, and
    // a quotient of 0 (denominator above the size) would make the grid
    // infinite.
    const unsigned size = unsigned(std::min(std::max(brickSize, kMinBrickSize), kMaxBrickSize));
    const unsigned den = denominator != 0 ? unsigned(denominator) : 1u;
    return int(std::max(size / den, 1u));
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    int brickSize = 0;
    if (!ParamHelper::ReadInt(in_data, out_data, kBrickSize, brickSize))
        return false;
    mBrickSize = BrickPixels(brickSize, in_data->downsample_x.den);
    return true;
}

void FinalRender::draw(GLuint texture, float multiplier16bit, Vec2 size)
{
    mShader->useProgram();
    mQuad.bind();
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform2f("viewPort", size);
    mShader->setUniform2f("gridRes", Vec2(size.x / double(mBrickSize), size.y / double(mBrickSize)));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
