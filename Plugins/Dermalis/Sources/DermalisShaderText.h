#pragma once

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The normal density: exp(-x^2 / (2 sigma^2)) * 0.39894 / sigma.
double normpdf(double x, double sigma);

// The GLSL of the skin retouch pass. The edge-keeping filter is unrolled
// into one statement per tap, with the spatial weights written in as
// numbers, so each filter size has its own fragment text.
class DermalisShaderText {
public:
    DermalisShaderText() = delete;

    // The range of "Skin Blur".
    static constexpr float kMinBlurSize = 0.0f;
    static constexpr float kMaxBlurSize = 30.0f;

    static const char* const kVertexSource;

    // "Skin Blur" kept within the parameter's range (not a number: 0), since
    // it sizes the weight table and the unrolled taps.
    static float ClampBlurSize(float blurSize);

    // Taps per axis: 2k + 1 with k = (n - 1) / 2 and n the whole part of the
    // size; 0 when n is 0 (the filter then returns the pixel itself). At a
    // resolution reduced by `divisor` (the host's downsample denominator) k
    // is divided by it, to the nearest tap, so a preview's filter covers the
    // full render's.
    static int TapsPerAxis(float blurSize, double divisor = 1.0);

    // The spatial weight of a tap `offset` pixels from the centre (a
    // Gaussian of sigma 10 full-resolution pixels, divided by `divisor`).
    static double SpatialWeight(int offset, double divisor = 1.0);

    // The whole fragment source for a blur size at a resolution reduced by
    // `divisor`.
    static std::string FragmentSource(float blurSize, double divisor = 1.0);
};

TAMREL_END_NAMESPACE
