#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>
#include <vector>

#include "GL/GLObjects.h"
#include "GaussianBlurRender.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// A stack of half-size layers for one frame size, each holding a blurred
// copy of the layer above it (layer 0 a thresholded, blurred copy of the
// frame). Every layer has its own blur renderer and 8-bit texture, made in
// the constructor and owned through holders, so a constructor that fails
// half-way frees what it already made.
class GaussianBlurPyramid {
public:
    // The most layers the bloom's merge can take.
    static constexpr int kMaxLayers = 5;

    // Needs a context current (it creates the layer textures).
    GaussianBlurPyramid(int width, int height, int maxLevel, int maxLayers);
    virtual ~GaussianBlurPyramid();

    GaussianBlurPyramid(const GaussianBlurPyramid&) = delete;
    GaussianBlurPyramid& operator=(const GaussianBlurPyramid&) = delete;

    // The pixel size of each layer of a frame, layer 0 first: the frame size,
    // then halving (rounding up, never below 1). There are as many layers as
    // halvings bring the larger side to 1, less one, limited by maxLevel and
    // maxLayers (and by kMaxLayers); none for an empty frame.
    static std::vector<Vec2> LayerSizes(int width, int height, int maxLevel, int maxLayers);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int numLayer() const { return mNumLayer; }
    // The layer textures, layer 0 first; the pyramid keeps owning them.
    std::vector<gl::GLuint> blurTexs() const;
    const std::vector<Vec2>& layerSizes() const { return mLayerSizes; }

    // Renders every layer from `source` (the frame's uploaded texture):
    // layer i blurs with scale (baseScale + i + 1) / downsampleDivisor, and
    // layer 0 keeps only the texels whose luma is above 1 - threshold. The
    // scales are full-resolution pixels, so a frame reduced by the host's
    // downsample factor blurs by as much of the picture as the full frame.
    void createPyramid(gl::GLuint source, int baseScale, double threshold, double downsampleDivisor = 1.0);

    // The blur scale of `layer` for a base scale and a downsample divisor
    // (below 1 counts as 1); never below 1.
    static double LayerBlurScale(int layer, int baseScale, double downsampleDivisor);

private:
    // The deepest level a frame allows: maxLevel, or one less than the
    // halvings that bring the larger side to 1 when that is smaller.
    static int DeepestLevel(int width, int height, int maxLevel);

    int mWidth;
    int mHeight;
    int mMaxLevel;
    int mNumLayer = 0;
    std::vector<GLTexture> mBlurTexs;
    std::vector<std::unique_ptr<GaussianBlurRender>> mBlurRenders;
    std::vector<Vec2> mLayerSizes;
};

TAMREL_END_NAMESPACE
