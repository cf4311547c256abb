#include "GradelleRender.h"

#include "GL/OpenglShader.h"
#include "GradelleShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Two triangles over the viewport: x, y, u, v per vertex.
const float kPositions[24] = {
    1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1, -1, 1, 0, 1, -1, -1, 0, 0, 1, -1, 1, 0,
};
const int kStride = 4 * sizeof(float);

OpenglShader* MakeShader(int type)
{
    OpenglShader* shader = new OpenglShader(kGradelleVertexSource, GradelleFragmentSource(type));
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return shader;
}

} // namespace

GradelleRender::GradelleRender() : mShader(MakeShader(1)) {}

GradelleRender::~GradelleRender()
{
    delete mShader;
    mVertexArrays.releaseAll();
    mVertexBuffer.reset();
}

void GradelleRender::bindQuad()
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

void GradelleRender::draw(GLuint texture, float multiplier16bit, GLuint lookUpTexture, float, int type)
{
    // The fragment text depends on the layout, so the program is made anew
    // for each frame's type.
    delete mShader;
    mShader = MakeShader(type);

    mShader->useProgram();
    bindQuad();
    mShader->setAttribute2fv(0, OpenglShader::offset(0), kStride);
    mShader->setAttribute2fv(1, OpenglShader::offset(2 * sizeof(float)), kStride);

    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    LookUpLayout layout{};
    if (LookUpLayoutOfType(type, layout)) {
        mShader->setUniformTexture("lookUpTexture", GL_TEXTURE_2D, lookUpTexture, 1);
        mShader->setUniform1f("intensity", mIntensity / 100.0f);
    }

    glDrawArrays(GL_TRIANGLES, 0, 6);

    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
}

TAMREL_END_NAMESPACE
