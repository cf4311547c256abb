#include "SmoothelRender.h"

#include <algorithm>

#include "GL/AEOpenglMainFrameBuffer.h"
#include "GL/OpenglShader.h"
#include "SmoothelShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

SmoothelRender::SmoothelRender() : mShader(new OpenglShader(kSmoothelVertexSource, kSmoothelFragmentSource))
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

SmoothelRender::~SmoothelRender()
{
    delete mShader;
}

void SmoothelRender::setBlurScale(int blurScale)
{
    mBlurScale = std::min(std::max(blurScale, kMinBlurScale), kMaxBlurScale);
}

void SmoothelRender::draw(GLuint texture, float multiplier16bit)
{
    mShader->useProgram();
    mQuad.bind();

    const AEOpenglMainFrameBuffer* frameBuffer = AEOpenglMainFrameBuffer::mainFrameBuffer();
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniform1i("blurSize", mBlurScale);
    mShader->setUniform2f("viewSize", static_cast<float>(frameBuffer->width()),
                          static_cast<float>(frameBuffer->height()));

    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
