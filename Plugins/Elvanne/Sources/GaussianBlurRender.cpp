/*
 * Blurs a texture in two one-dimensional passes through an intermediate texture of the target's
 * size. setBlurScale only records the new kernel and marks the program stale; the next draw
 * regenerates it before drawPass runs twice. Both passes share one program and differ only in
 * their uniforms.
 */
#include "GaussianBlurRender.h"

#include <cmath>

#include "GL/GLMainFrameBuffer.h"
#include "Renderers/GaussianKernel.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Tolerance under which two view sizes count as the same.
const double kSizeTolerance = 1e-12;

// The second pass's threshold: negative, so it reads the kept texels as they are.
const float kNoThreshold = -1.0f;

} // namespace

GaussianBlurRender::GaussianBlurRender(bool useThreshold) : useThreshold(useThreshold)
{
    // The defaults already describe scale 2; setting it again changes nothing.
    setBlurScale(2.0);
}

GaussianBlurRender::~GaussianBlurRender() = default;

void GaussianBlurRender::setBlurScale(double scale)
{
    // The rounded values are compared, so going from 3.0 to 3.4 keeps the program and a steady
    // scale costs no recompile per frame.
    if (std::round(scale) == blurScale)
        return;
    calculateSampleRadiusAndSigmaFromPixel(float(scale));
    needsRebuild = true;
}

void GaussianBlurRender::calculateSampleRadiusAndSigmaFromPixel(float pixel)
{
    const float rounded = std::round(pixel);
    blurScale = rounded;
    sigma = rounded;
    sampleRadius = GaussianKernel::SampleRadiusForSigma(sigma);
}

void GaussianBlurRender::draw(const Vec2& size, GLuint source, GLuint target, double threshold)
{
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();

    // drawPass takes its render size from viewSize, so this must be settled before either pass.
    if (!mIntermediateTexture || !size.equal(viewSize, kSizeTolerance)) {
        viewSize = size;
        mIntermediateTexture.reset(frameBuffer->createRenderTexture(size, false));
    }

    if (needsRebuild) {
        mShader.reset();
        // The vertex text comes first: it sets maxOffset, which the fragment text then widens to
        // the kernel's largest offset.
        const std::string vertex = getVertexFunction();
        const std::string fragment = getFragmentFunction();
        mShader.reset(new OpenglShader(vertex, fragment));
        mShader->addAttributeBinding("position", 0);
        mShader->addAttributeBinding("input_uv", 1);
        // Cleared last, so a build that throws is tried again at the next draw.
        needsRebuild = false;
    }

    // A threshold of 0.8 becomes a luma limit of 0.2, so raising it lets more texels glow.
    drawPass(source, mIntermediateTexture.get(), Vec2(0.0, 1.0), float(1.0 - threshold));
    drawPass(mIntermediateTexture.get(), target, Vec2(1.0, 0.0), kNoThreshold);
}

void GaussianBlurRender::drawPass(GLuint source, GLuint target, const Vec2& texelOffset, float threshold)
{
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    // A larger source shrinks to viewSize in the vertical pass, leaving the horizontal pass to
    // read texels one to one.
    frameBuffer->pushNormalRenderContext(target, viewSize, 0);

    mShader->useProgram();
    mQuad.bind();
    mShader->setUniform2f("viewSize", viewSize);
    mShader->setUniform2f("texelOffset", texelOffset);
    mShader->setUniform1f("threshold", threshold);
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, source, 0);

    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    frameBuffer->popNormalRenderContext();
}

TAMREL_END_NAMESPACE
