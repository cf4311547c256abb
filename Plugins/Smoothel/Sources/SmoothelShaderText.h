#pragma once

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The GLSL of the bilateral pass, generated for one kernel size: every tap
// is a statement of its own with its offset and spatial weight written in,
// so the shader has no weight table and no per-pixel kernel set-up (the
// largest kernels loop over their columns). A kernel of one tap is a plain
// copy of the pixel.
class SmoothelShaderText {
public:
    SmoothelShaderText() = delete;

    // The range of "Blur Scale": taps across the filter square.
    static constexpr int kMinBlurScale = 0;
    static constexpr int kMaxBlurScale = 60;
    // The spatial Gaussian's sigma, in full-resolution pixels.
    static constexpr double kSpatialSigma = 10.0;
    // The colour Gaussian's sigma (colours in 0..1).
    static constexpr double kColourSigma = 0.1;

    // Kernels up to this many taps on each side are unrolled whole; larger
    // ones loop over their columns.
    static constexpr int kMaxUnrolledHalfTaps = 14;

    static const char* const kVertexSource;

    // Taps on each side of the centre for a "Blur Scale" (kept within its
    // range): (n - 1) / 2, so 0, 1 and 2 give the centre alone and an even
    // value filters as the odd value below it.
    static int HalfTaps(int blurScale);

    // The fragment source for taps -halfTaps..halfTaps on each axis (at most
    // those of the largest "Blur Scale") weighted by a spatial Gaussian of
    // `spatialSigma` pixels.
    static std::string FragmentSource(int halfTaps, double spatialSigma);
};

TAMREL_END_NAMESPACE
