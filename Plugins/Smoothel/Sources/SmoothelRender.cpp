#include "SmoothelRender.h"

#include <algorithm>

#include "GL/GLMainFrameBuffer.h"
#include "GL/OpenglShader.h"
#include "Helper/Downsample.h"
#include "SmoothelShaderText.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Kernels kept before the oldest programs are let go: enough for the sizes
// of a session, bounded whatever values the host sends.
const size_t kMaxPrograms = 16;

} // namespace

SmoothelRender::SmoothelRender() = default;

SmoothelRender::~SmoothelRender() = default;

void SmoothelRender::setBlurScale(int blurScale)
{
    mBlurScale = std::min(std::max(blurScale, kMinBlurScale), kMaxBlurScale);
}

void SmoothelRender::setDownsampleDivisor(double divisor)
{
    mDivisor = divisor > 1.0 ? divisor : 1.0;
}

OpenglShader& SmoothelRender::program(const KernelKey& key)
{
    auto found = mPrograms.find(key);
    if (found != mPrograms.end())
        return *found->second;
    if (mPrograms.size() >= kMaxPrograms)
        mPrograms.clear();
    std::unique_ptr<OpenglShader> shader(
        new OpenglShader(SmoothelShaderText::kVertexSource, SmoothelShaderText::FragmentSource(key.first, key.second)));
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return *mPrograms.emplace(key, std::move(shader)).first->second;
}

void SmoothelRender::draw(GLuint texture, float multiplier16bit)
{
    // The kernel's reach to the nearest tap of the pixels drawn, so that a
    // preview's kernel covers the full render's.
    const int halfTaps = DownsampledPixels(SmoothelShaderText::HalfTaps(mBlurScale), mDivisor);
    const double sigma = halfTaps > 0 ? SmoothelShaderText::kSpatialSigma / mDivisor : 0.0;
    OpenglShader& shader = program(KernelKey(halfTaps, sigma));
    shader.useProgram();
    mQuad.bind();

    shader.setUniformTexture("videoTexture", GL_TEXTURE_2D, texture, 0);
    shader.setUniform1f("multiplier16bit", multiplier16bit);
    const GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    shader.setUniform2i("lastTexel", static_cast<int>(frameBuffer->width()) - 1,
                        static_cast<int>(frameBuffer->height()) - 1);

    glDrawArrays(GL_TRIANGLES, 0, 6);

    FullFrameQuad::unbind();
}

TAMREL_END_NAMESPACE
