/*
 * Turns the host's parameters into the uniforms of the keying shader and draws one full-frame quad
 * with it. prepare stores the slider values and the key's chroma in members, and draw reads those
 * members, so prepare has to run first for a frame to use its current parameters.
 */
#include "FinalRender.h"

#include "ChromaKeyShaders.h"
#include "Helper/ParamHelper.h"
#include "Math/Mat4.h"
#include "Math/Vec4.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

FinalRender::FinalRender() : mShader(new OpenglShader(kChromaKeyVertexSource, kChromaKeyFragmentSource))
{
    // The names are the vertex shader's inputs; they are registered here, before the first use
    // builds the program.
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

FinalRender::~FinalRender() = default;

Vec2 FinalRender::ChromaOf(const Color& color)
{
    // RGB to Y'CbCr, ITU-R BT.709 in studio range, given by rows.
    static const Mat4 yuv_mat(0.182586, 0.614231, 0.062007, 0.062745,
                              -0.100644, -0.338572, 0.439216, 0.501961,
                              0.439216, -0.398942, -0.040274, 0.501961,
                              0.0, 0.0, 0.0, 1.0, false);
    // Pure green gives Cb 0.501961 - 0.338572 = 0.163 and Cr 0.501961 - 0.398942 = 0.103. x holds
    // the luma, which the key ignores.
    const Vec4 yuv = yuv_mat.mult(Vec4(color.r(), color.g(), color.b(), 1.0));
    return Vec2(yuv.y, yuv.z);
}

bool FinalRender::prepare(PF_InData* in_data, PF_OutData* out_data)
{
    bool allRead = ParamHelper::ReadColor(in_data, out_data, 1, mKeyColor);
    // The read stands left of && so that it still runs after an earlier one has failed.
    allRead = ParamHelper::ReadFloat(in_data, out_data, 2, mSimilarity) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, 3, mSmoothness) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, 4, mSpill) && allRead;
    mKeyChroma = ChromaOf(mKeyColor);
    return allRead;
}

void FinalRender::draw(GLuint texture, float multiplier16bit, Vec2 size)
{
    mShader->useProgram();
    mQuad.bind();
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform2f("chroma_key", mKeyChroma);
    // One texel in texture coordinates, so both sides of size must be above 0.
    mShader->setUniform2f("pixel_size", Vec2(1.0 / size.x, 1.0 / size.y));
    // Sliders run from 0 to 1000 and the shader's distances are fractions: 80 becomes 0.08.
    mShader->setUniform1f("similarity", float(mSimilarity / 1000.0));
    mShader->setUniform1f("smoothness", float(mSmoothness / 1000.0));
    mShader->setUniform1f("spill", float(mSpill / 1000.0));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TAMREL_END_NAMESPACE
