#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>
#include <vector>

#include "GL/GLObjects.h"
#include "GaussianBlurPyramid.h"
#include "HostApi.h"
#include "Math/Vec2.h"
#include "MergeRender.h"
#include "Renderers/BlendRender.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The bloom: the texels above a luma threshold are blurred at up to five
// resolutions, the blurred layers are summed with weights that follow Size
// and Intensity, and the sum is blended over the layer in one of five modes.
class FinalRender {
public:
    // The parameters' defaults, as fractions (the popup 0-based).
    static constexpr double kDefaultThreshold = 0.8;
    static constexpr double kDefaultSize = 0.5;
    static constexpr double kDefaultIntensity = 0.5;
    static constexpr int kDefaultBlendMode = BlendModeAdd;
    // Frame sizes whose pyramids are kept; the cache is emptied beyond.
    static constexpr size_t kMaxCachedPyramids = 21;

    // No OpenGL work.
    FinalRender();
    // Frees the passes, the merge texture and the cached pyramids: call with
    // one of the plug-in's contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the parameters; a failed read keeps the previous value. Returns
    // whether every parameter was read.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // Draws the whole effect of the uploaded `texture` (size pixels) into
    // the current render target.
    void draw(gl::GLuint texture, float multiplier16bit, const Vec2& size);

    // The cached pyramid for a frame size, made when missing.
    GaussianBlurPyramid* getPyramid(int width, int height);

    // The merge weights of `layers` layers: two per layer, the layer's scale
    // and an added term (0).
    static void ComputeWeights(std::vector<double>& weights, int layers, double intensity, double size);

    // A popup value as a blend mode: the five modes as they are, anything
    // else the default mode.
    static BlendMode ValidBlendMode(int mode);

    double threshold() const { return mThreshold; }
    double size() const { return mSize; }
    double intensity() const { return mIntensity; }
    int blendMode() const { return mBlendMode; }
    double downsampleDivisor() const { return mDownsampleDivisor; }
    size_t cachedPyramids() const { return mPyramids.size(); }
    // The texture the layers are merged into (0 before the first draw).
    gl::GLuint mergeTexture() const { return mMerged.get(); }

private:
    // The merge texture for a frame size, kept while the size stays.
    gl::GLuint mergeTextureFor(const Vec2& size);

    std::unique_ptr<MergeRender> mMergeRender;
    std::unique_ptr<BlendRender> mBlendRender;
    int mBaseScale = 2;
    int mBlendMode = kDefaultBlendMode;
    double mThreshold = kDefaultThreshold;
    double mIntensity = kDefaultIntensity;
    double mSize = kDefaultSize;
    // The host's downsample divisor: the pyramid's blur scales are divided
    // by it.
    double mDownsampleDivisor = 1.0;
    std::vector<std::unique_ptr<GaussianBlurPyramid>> mPyramids;
    GLTexture mMerged;
    Vec2 mMergedSize;
};

TAMREL_END_NAMESPACE
