/*
 * Makes one blur renderer and one texture per layer for a fixed frame size, then draws the layers
 * as a chain in which each reads the one before it. The renderers, textures and sizes share one
 * index, so the constructor must fill them together.
 */
#include "GaussianBlurPyramid.h"

#include <algorithm>

#include "GL/GLMainFrameBuffer.h"

TAMREL_BEGIN_NAMESPACE

GaussianBlurPyramid::GaussianBlurPyramid(int width, int height, int maxLevel, int maxLayers)
    : mWidth(width), mHeight(height), mMaxLevel(DeepestLevel(width, height, maxLevel))
{
    const std::vector<Vec2> sizes = LayerSizes(width, height, maxLevel, maxLayers);
    mBlurRenders.reserve(sizes.size());
    mBlurTexs.reserve(sizes.size());
    mLayerSizes.reserve(sizes.size());

    GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Only layer 0 reads the frame itself, so only its renderer gets the thresholding shader.
        std::unique_ptr<GaussianBlurRender> render(new GaussianBlurRender(i == 0));
        mBlurRenders.push_back(std::move(render));
        mLayerSizes.push_back(sizes[i]);
        GLTexture texture(frameBuffer->createRenderTexture(sizes[i], false));
        mBlurTexs.push_back(std::move(texture));
    }
    mNumLayer = int(sizes.size());
}

GaussianBlurPyramid::~GaussianBlurPyramid()
{
    // Renderers first, then the layer textures.
    mBlurRenders.clear();
    mBlurTexs.clear();
}

std::vector<gl::GLuint> GaussianBlurPyramid::blurTexs() const
{
    std::vector<gl::GLuint> names;
    names.reserve(mBlurTexs.size());
    for (const GLTexture& texture : mBlurTexs)
        names.push_back(texture.get());
    return names;
}

double GaussianBlurPyramid::LayerBlurScale(int layer, int baseScale, double downsampleDivisor)
{
    // With baseScale 2 and divisor 2, layers 0 to 4 give 1.5, 2, 2.5, 3 and 3.5, which
    // setBlurScale rounds to 2, 2, 3, 3 and 4.
    const double divisor = downsampleDivisor > 1.0 ? downsampleDivisor : 1.0;
    // Never below 1: a scale that rounds to 0 would give the plain copy,
    // which drops the threshold of layer 0.
    return std::max(1.0, double(baseScale + layer + 1) / divisor);
}

void GaussianBlurPyramid::createPyramid(gl::GLuint source, int baseScale, double threshold, double downsampleDivisor)
{
    // Ascending order matters: layer 2 samples what layer 1 has just drawn. An empty pyramid draws
    // nothing.
    gl::GLuint previous = source;
    for (int i = 0; i < mNumLayer; ++i) {
        GaussianBlurRender& render = *mBlurRenders[size_t(i)];
        render.setBlurScale(LayerBlurScale(i, baseScale, downsampleDivisor));
        render.draw(mLayerSizes[size_t(i)], previous, mBlurTexs[size_t(i)].get(), threshold);
        previous = mBlurTexs[size_t(i)].get();
    }
}

TAMREL_END_NAMESPACE
