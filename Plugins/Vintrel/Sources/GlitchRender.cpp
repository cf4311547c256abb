#include "GlitchRender.h"

#include "GL/OpenglShader.h"
#include "GlitchClock.h"
#include "GlitchShaders.h"
#include "Helper/ParamCheckouts.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Two triangles over the viewport: x, y, u, v per vertex.
const float kPositions[24] = {
    1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1, -1, 1, 0, 1, -1, -1, 0, 0, 1, -1, 1, 0,
};
const int kStride = 4 * sizeof(float);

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
    mVertexArrays.releaseAll();
    mVertexBuffer.reset();
}

PF_Err GlitchRender::preaprea(PF_InData* in_data, PF_OutData*, PF_SmartRenderExtra*, int, PF_LayerDef*)
{
    ParamCheckouts checkouts(in_data);
    mGlitchType = static_cast<int>(checkouts.number(kGlitchTypeParam)) - 1;
    mSpeed = static_cast<float>(checkouts.number(kSpeedParam));
    return checkouts.error();
}

void GlitchRender::bindQuad()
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

void GlitchRender::draw(PF_InData* in_data, PF_LayerDef* input, GLuint inputTexture, float multiplier16bit)
{
    OpenglShader* shader = mGlitchType == kBlockGlitch ? mBlockGlitchShader : mBadTVShader;
    shader->useProgram();
    bindQuad();
    shader->setAttribute2fv(0, OpenglShader::offset(0), kStride);
    shader->setAttribute2fv(1, OpenglShader::offset(2 * sizeof(float)), kStride);

    shader->setUniformTexture("videoTexture", GL_TEXTURE_2D, inputTexture, 0);
    shader->setUniform1f("multiplier16bit", multiplier16bit);
    shader->setUniform1f("iTime", GlitchClock::AnimationTime(in_data->current_time, in_data->time_scale, mSpeed));
    shader->setUniform2f("texSize", static_cast<float>(input->width), static_cast<float>(input->height));

    glDrawArrays(GL_TRIANGLES, 0, 6);

    shader->disableVertexAttributeArray(0);
    shader->disableVertexAttributeArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TAMREL_END_NAMESPACE
