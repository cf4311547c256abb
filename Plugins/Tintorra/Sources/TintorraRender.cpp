/*
 * Draws the quad through one shader, built in the constructor and deleted in the destructor. The
 * setters only store numbers, so draw turns the last values set into uniforms each time it runs.
 */
#include "TintorraRender.h"

#include <cmath>

#include "GL/OpenglShader.h"
#include "TintorraShaders.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// A hue of 420 leaves 60 once the whole turn is dropped, which becomes about 1.047 radians.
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
}

void TintorraRender::draw(GLuint texture, float multiplier16bit)
{
    mShader->useProgram();
    mQuad.bind();

    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    // Whole turns drop out before the conversion to radians.
    mShader->setUniform1f("hueAdjust", static_cast<float>(std::fmod(static_cast<double>(mHue), 360.0) *
                                                          kRadiansPerDegree));
    mShader->setUniform1f("saturation", mSaturation);

    // Two triangles of three vertices each cover the quad.
    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
