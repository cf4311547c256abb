#include "GradelleRender.h"

#include <algorithm>

#include "GL/OpenglShader.h"
#include "GradelleShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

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
}

void GradelleRender::draw(GLuint texture, float multiplier16bit, GLuint lookUpTexture, float, int type)
{
    // The fragment text depends on the layout, so the program is made anew
    // for each frame's type.
    delete mShader;
    mShader = MakeShader(type);

    mShader->useProgram();
    mQuad.bind();

    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    LookUpLayout layout{};
    if (LookUpLayoutOfType(type, layout)) {
        mShader->setUniformTexture("lookUpTexture", GL_TEXTURE_2D, lookUpTexture, 1);
        mShader->setUniform1f("intensity", mIntensity / 100.0f);
        // The image is addressed by its own size: a host that reduces the
        // look-up layer for a preview hands a smaller image.
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        mShader->setUniform2f("lookUpSize", static_cast<float>(std::max(width, 1)),
                              static_cast<float>(std::max(height, 1)));
    }

    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
    glActiveTexture(GL_TEXTURE0);
}

TAMREL_END_NAMESPACE
