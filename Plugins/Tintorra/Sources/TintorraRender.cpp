#include "TintorraRender.h"

#include <cmath>

#include "GL/OpenglShader.h"
#include "TintorraShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Two triangles over the viewport: x, y, u, v per vertex.
const float kPositions[24] = {
    1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1, -1, 1, 0, 1, -1, -1, 0, 0, 1, -1, 1, 0,
};
const int kStride = 4 * sizeof(float);
const double kRadiansPerDegree = 0.017453292519943;

} // namespace

TintorraRender::TintorraRender() : mShader(new OpenglShader(kTintorraVertexSource, kTintorraFragmentSource))
{
    mShader->addAttributeBinding("position", 0);
    mShader->addAttributeBinding("input_uv", 1);
}

TintorraRender::~TintorraRender()
{
    delete mShader;
    mVertexArrays.releaseAll();
    mVertexBuffer.reset();
}

void TintorraRender::bindQuad()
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

void TintorraRender::draw(GLuint texture, float multiplier16bit)
{
    mShader->useProgram();
    bindQuad();
    mShader->setAttribute2fv(0, OpenglShader::offset(0), kStride);
    mShader->setAttribute2fv(1, OpenglShader::offset(2 * sizeof(float)), kStride);

    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    // Whole turns drop out before the conversion to radians.
    mShader->setUniform1f("hueAdjust", static_cast<float>(std::fmod(static_cast<double>(mHue), 360.0) *
                                                          kRadiansPerDegree));
    mShader->setUniform1f("saturation", mSaturation);

    glDrawArrays(GL_TRIANGLES, 0, 6);

    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TAMREL_END_NAMESPACE
