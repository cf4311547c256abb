/*
 * Blurs a texture with a Gaussian in two one-dimensional passes, vertical and then horizontal,
 * through a scratch texture. The shader text is generated from the radius and sigma that
 * setBlurScale derives; setBlurScale only marks the program as stale, and the next draw rebuilds
 * it. The ending chosen at construction decides whether the second pass may also convert the
 * channels.
 */
#include "Renderers/GaussianBlurRender.h"

#include <cmath>

#include "GL/GLMainFrameBuffer.h"
#include "GL/OpenglShader.h"
#include "Renderers/GaussianKernel.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const char* const kFragmentHeader =
    "#version 330\n in vec2 uv; uniform sampler2D videoTexture; out vec4 colourOut;\n"
    "uniform float multiplier16bit;"
    "uniform vec2 texelOffset;\n"
    "uniform vec2 viewSize;\n";

const char* const kRawSumEnding = "    colourOut = sum;}\n";

// A positive factor scales the sum, turns ARGB into RGBA and premultiplies. With factor 1, the
// stored values (0.5, 0.8, 0.4, 0.2) become (0.8, 0.4, 0.2, 0.5) and then (0.4, 0.2, 0.1, 0.5).
// Zero or a negative factor leaves the sum as it is.
const char* const kConvertingEnding =
    "    if(multiplier16bit <= 0){colourOut = sum;}else{"
    "\t\tcolourOut = sum * multiplier16bit; \t\tcolourOut = vec4(colourOut.g, colourOut.b, colourOut.a, colourOut.r);\n"
    " \t\tcolourOut = vec4(colourOut.a * colourOut.r, colourOut.a * colourOut.g, colourOut.a * colourOut.b, "
    "colourOut.a);\n "
    "    }}\n";

// Radius 0: a copy, converted like the newer ending for a positive factor.
const char* const kPassThroughFragment =
    "#version 330\nin vec2 uv; uniform sampler2D videoTexture; uniform float multiplier16bit; out vec4 colourOut;\n"
    "void main() {colourOut = texture(videoTexture, uv);"
    " if (multiplier16bit > 0.0) {colourOut = colourOut * multiplier16bit;"
    " colourOut = vec4(colourOut.g, colourOut.b, colourOut.a, colourOut.r);"
    " colourOut = vec4(colourOut.a * colourOut.r, colourOut.a * colourOut.g, colourOut.a * colourOut.b, colourOut.a);}"
    "}";

} // namespace

GaussianBlurRender::GaussianBlurRender(Ending ending) : mEnding(ending)
{
    // Start at scale 2 with the kernel that scale always gets, so that a
    // scale blurs the same whether or not another came before it.
    calculateSampleRadiusAndSigmaFromPixel(2.0f);
}

GaussianBlurRender::~GaussianBlurRender()
{
    delete mShader;
}

void GaussianBlurRender::setBlurScale(double scale)
{
    // blurScale holds the rounded value, so the argument is rounded before comparing: 1.6 and 2.3
    // both count as 2 and cause no rebuild.
    if (std::round(scale) == blurScale)
        return;
    calculateSampleRadiusAndSigmaFromPixel(float(scale));
    needsRebuild = true;
}

void GaussianBlurRender::calculateSampleRadiusAndSigmaFromPixel(float x)
{
    const float rounded = std::roundf(x);
    blurScale = rounded;
    sigma = rounded;
    sampleRadius = GaussianKernel::SampleRadiusForSigma(sigma);
}

std::string GaussianBlurRender::getVertexFunction() const
{
    return GaussianKernel(sampleRadius, sigma).vertexShaderText();
}

std::string GaussianBlurRender::getFragmentFunction() const
{
    // Built from the same radius and sigma as in getVertexFunction, since the coordinates the
    // vertex shader passes on must match those declared here.
    const GaussianKernel kernel(sampleRadius, sigma);
    if (kernel.isPassThrough())
        return kPassThroughFragment;

    std::string text = kFragmentHeader;
    text += kernel.coordinateDeclaration();
    text += "void main() {\n    vec4 sum = vec4(0.0);\n";
    text += kernel.fragmentTapLines("texture");
    // Either ending also closes the brace of main opened above.
    text += (mEnding == Ending::RawSum) ? kRawSumEnding : kConvertingEnding;
    return text;
}

void GaussianBlurRender::draw(FullFrameQuad& quad, const Vec2& size, GLuint source, GLuint destination,
                              float multiplier16bit)
{
    // Recorded even when the size is too small and nothing is drawn.
    viewSize = size;
    // No texture of zero size is ever made.
    if (!(size.x >= 1.0 && size.y >= 1.0))
        return;

    // Building here lets several scale changes between two draws cost one compilation. The
    // missing-shader test covers the first draw.
    if (needsRebuild || !mShader) {
        delete mShader;
        mShader = new OpenglShader(getVertexFunction(), getFragmentFunction());
        mShader->addAttributeBinding("position", 0);
        mShader->addAttributeBinding("input_uv", 1);
        needsRebuild = false;
    }

    // A pass must not read the texture it renders into, so the vertical result needs its own
    // target. It is kept between draws and replaced only when the size changes.
    if (!mScratch || mScratchSize.x != size.x || mScratchSize.y != size.y) {
        mScratch.reset(GLMainFrameBuffer::mainFrameBuffer()->createFloatRenderTexture(size, true, false));
        mScratchSize = size;
    }
    // The intermediate stays raw whatever the ending.
    runPass(quad, size, source, mScratch.get(), 0.0f, 1.0f, -1.0f);
    // Only this last pass gets the caller's factor; converting in both would reorder the channels
    // twice. The -1 above selects the unconverted branch.
    runPass(quad, size, mScratch.get(), destination, 1.0f, 0.0f, multiplier16bit);
}

void GaussianBlurRender::runPass(FullFrameQuad& quad, const Vec2& size, GLuint source, GLuint target, float texelX,
                                 float texelY, float multiplier16bit)
{
    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    // Paired with the pop at the end; an early return in between would leave the pushed target in
    // place for later drawing.
    frameBuffer->pushNormalRenderContext(target, size, 0);
    mShader->useProgram();
    quad.bind();
    mShader->setUniform2f("viewSize", size);
    mShader->setUniform2f("texelOffset", texelX, texelY);
    mShader->setUniform1f("multiplier16bit", multiplier16bit);
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, source, 0);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    FullFrameQuad::unbind();
    frameBuffer->popNormalRenderContext();
}

TAMREL_END_NAMESPACE
