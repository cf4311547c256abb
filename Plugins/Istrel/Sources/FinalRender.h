#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "GL/GLObjects.h"
#include "HostApi.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class GaussianBlurRender;
class MixRender;
class OpenglShader;
class ResizeRender;

// The fast blur: the layer is reduced by a whole factor (the "Blur
// Strength"), blurred there with the shared Gaussian blur at the "Blur
// Amount" in reduced pixels, and enlarged again with a smoothed bilinear
// filter. An amount of 0 copies the layer.
class FinalRender {
public:
    // Parameter defaults: "2x" (0-based 1) and amount 8.
    static constexpr int kDefaultStrength = 1;
    static constexpr int kDefaultAmount = 8;
    static constexpr int kStrengthChoices = 4;
    static constexpr int kMaxAmount = 60;

    FinalRender();
    // Frees the programs and the kept textures: call with one of the
    // plug-in's contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads "Blur Strength" and "Blur Amount" and derives the level and
    // radius. A value that cannot be read keeps the last one read (the
    // default at first). Returns whether both were read.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);

    // The whole effect into the current render target; `texture` stays the
    // caller's.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // A new float texture of `size` (the caller's) holding `texture`
    // resampled by the smoothed filter, converted as a host layer for a
    // positive multiplier16bit. No frame uses it.
    gl::GLuint createMipmap(gl::GLuint texture, float multiplier16bit, const Vec2& size);

    // The two-texture mix; no frame draws it.
    MixRender& mixRender() { return *mMixRender; }
    FullFrameQuad& quad() { return mQuad; }

    // The reduction factor and the blur scale in reduced pixels for a
    // 0-based strength, an amount and the host's horizontal downsample
    // factor: the amount follows the downsampling, and where that truncates
    // it to 0 a strength above "1x" halves the factor and blurs at scale 1.
    static void DeriveLevelAndRadius(int strength, int amount, float downsample, int& level, int& radius);

    // The size a layer of `size` is blurred at: at least 1 x 1.
    static Vec2 ReducedSize(const Vec2& size, int level);

    int level() const { return mLevel; }
    int radius() const { return mRadius; }
    // The reduced and the blurred textures (0 before the first blur).
    gl::GLuint reducedTexture() const { return mReduced.get(); }
    gl::GLuint blurredTexture() const { return mBlurred.get(); }

private:
    void drawCopy(gl::GLuint texture, float multiplier16bit);
    void drawBlur(gl::GLuint texture, float multiplier16bit, const Vec2& size);
    // Makes the reduced and blurred textures for `small` when they are
    // missing or of another size.
    void keepSmallTextures(const Vec2& small);

    FullFrameQuad mQuad;
    OpenglShader* mCopyShader;
    MixRender* mMixRender;
    ResizeRender* mResizeRender;
    GaussianBlurRender* mBlurRender;
    // Float textures of the reduced size, kept while that size stays.
    GLTexture mReduced;
    GLTexture mBlurred;
    Vec2 mSmallSize;
    // The values read from the host, kept apart from what is derived from
    // them so that a failed read derives the same again.
    int mStrength = kDefaultStrength;
    int mAmount = kDefaultAmount;
    int mLevel = kDefaultStrength + 1;
    int mRadius = kDefaultAmount;
};

TAMREL_END_NAMESPACE
