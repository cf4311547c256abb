#include "SmoothelRender.h"

#include <algorithm>

#include "GL/AEOpenglMainFrameBuffer.h"
#include "GL/OpenglShader.h"
#include "SmoothelShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Two triangles over the viewport: x, y, u, v per vertex.
const float kPositions[24] = {
    1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1, -1, 1, 0, 1, -1, -1, 0, 0, 1, -1, 1, 0,
};
const int kStride = 4 * sizeof(float);

} // namespace

SmoothelRender::SmoothelRender() : mShader(new OpenglShader(kSmoothelVertexSource, kSmoothelFragmentSource))
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

SmoothelRender::~SmoothelRender()
{
    delete mShader;
    mVertexArrays.releaseAll();
    mVertexBuffer.reset();
}

void SmoothelRender::setBlurScale(int blurScale)
{
    mBlurScale = std::min(std::max(blurScale, kMinBlurScale), kMaxBlurScale);
}

void SmoothelRender::bindQuad()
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

void SmoothelRender::draw(GLuint texture, float multiplier16bit)
{
    mShader->useProgram();
    bindQuad();
    mShader->setAttribute2fv(0, OpenglShader::offset(0), kStride);
    mShader->setAttribute2fv(1, OpenglShader::offset(2 * sizeof(float)), kStride);

    const AEOpenglMainFrameBuffer* frameBuffer = AEOpenglMainFrameBuffer::mainFrameBuffer();
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform1i("blurSize", mBlurScale);
    mShader->setUniform2f("viewSize", static_cast<float>(frameBuffer->width()),
                          static_cast<float>(frameBuffer->height()));

    glDrawArrays(GL_TRIANGLES, 0, 6);

    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TAMREL_END_NAMESPACE
