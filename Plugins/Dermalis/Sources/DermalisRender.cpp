#include "DermalisRender.h"

#include "DermalisShaderText.h"
#include "GL/AEOpenglMainFrameBuffer.h"
#include "GL/OpenglShader.h"
#include "Helper/ParamCheckouts.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Two triangles over the viewport: x, y, u, v per vertex.
const float kPositions[24] = {
    1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1, -1, 1, 0, 1, -1, -1, 0, 0, 1, -1, 1, 0,
};
const int kStride = 4 * sizeof(float);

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
    mVertexArrays.releaseAll();
    mVertexBuffer.reset();
}

PF_Err DermalisRender::preaprea(PF_InData* in_data, PF_OutData*, PF_SmartRenderExtra*)
{
    ParamCheckouts checkouts(in_data);
    const float blurSize = DermalisShaderText::ClampBlurSize(static_cast<float>(checkouts.number(kSkinBlur)));
    if (blurSize != mBlurSize)
        mNeedsRebuild = true;
    mBlurSize = blurSize;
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
    mShader = new OpenglShader(DermalisShaderText::kVertexSource, DermalisShaderText::FragmentSource(mBlurSize));
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
    mNeedsRebuild = false;
}

void DermalisRender::bindQuad()
{
    if (!mVertexBuffer) {
        mVertexBuffer = MakeGLBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
        glBufferData(GL_ARRAY_BUFFER, sizeof(kPositions), kPositions, GL_STATIC_DRAW);
    }
    GLVertexArray* vertexArray = mVertexArrays.current();
    if (vertexArray && !*vertexArray)
        *vertexArray = MakeGLVertexArray();
    glBindVertexArray(vertexArray ? vertexArray->get() : 0);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer.get());
}

void DermalisRender::draw(GLuint texture, float multiplier16bit)
{
    buildShader();
    mShader->useProgram();
    bindQuad();
    mShader->setAttribute2fv(0, OpenglShader::offset(0), kStride);
    mShader->setAttribute2fv(1, OpenglShader::offset(2 * sizeof(float)), kStride);

    const AEOpenglMainFrameBuffer* frameBuffer = AEOpenglMainFrameBuffer::mainFrameBuffer();
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform1f("skinColorRange", mSkinRange);
    mShader->setUniform1f("whitening", mWhitening);
    mShader->setUniform1f("pinking", mPinking);
    mShader->setUniform1f("redden", mRedden);
    mShader->setUniform2f("viewSize", static_cast<float>(frameBuffer->width()),
                          static_cast<float>(frameBuffer->height()));

    glDrawArrays(GL_TRIANGLES, 0, 6);

    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TAMREL_END_NAMESPACE
