#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The separable Gaussian kernel of the blur renderers and the GLSL text that
// carries it. The weights and tap offsets are written into the shader text as
// literals, so each sigma gets its own program. Neighbouring taps are merged
// in pairs so that one bilinear read serves two texels; the first seven pairs
// are computed per vertex and reach the fragment stage as interpolated
// coordinates, the rest are read at a coordinate computed per fragment.
class GaussianKernel {
public:
    // Pairs that travel as vertex outputs; further pairs are dependent reads.
    static constexpr int kVaryingPairs = 7;

    // The kernel radius in texels for a sigma (already rounded by the
    // caller): the distance at which the normalised density falls to 1/256,
    // raised to an even number. 0 below sigma 1 and where no such distance
    // exists (sigma of about 103 and more, or not a number).
    static int64_t SampleRadiusForSigma(double sigma);

    // A number as the standard stream writes it by default (general format,
    // six significant digits), always with the classic "C" conventions so the
    // shader text does not depend on the process locale.
    static std::string FormatNumber(double value);

    // A kernel of taps -radius..radius; a radius below 1 is the pass-through.
    GaussianKernel(int64_t radius, double sigma);

    int64_t radius() const { return mRadius; }
    double sigma() const { return mSigma; }
    bool isPassThrough() const { return mRadius < 1; }

    // Normalised weight of the centre tap.
    float centreWeight() const { return mCentreWeight; }
    // Weight and offset (in texels) of each merged pair, nearest first.
    const std::vector<float>& pairWeights() const { return mPairWeights; }
    const std::vector<float>& pairOffsets() const { return mPairOffsets; }
    int pairCount() const { return int(mPairWeights.size()); }
    int varyingPairCount() const;
    // Length of the "blurCoordinates" array: the centre and two per varying pair.
    int coordinateCount() const { return 2 * varyingPairCount() + 1; }
    float maxOffset() const;

    // The per-texel weights the merged taps stand for: weight of texel
    // offset i for i = 0..radius (the same on both sides).
    const std::vector<float>& texelWeights() const { return mTexelWeights; }

    // The vertex shader: the blur coordinates for the varying pairs, or the
    // plain pass-through vertex text for radius 0.
    std::string vertexShaderText() const;

    // The fragment declarations after the uniforms ("in vec2
    // blurCoordinates[...]") and the tap lines of main(), reading every tap
    // through `sampleCall` ("texture" or a function of the same signature).
    // Nothing for radius 0.
    std::string coordinateDeclaration() const;
    std::string fragmentTapLines(const std::string& sampleCall) const;

private:
    int64_t mRadius;
    double mSigma;
    float mCentreWeight = 1.0f;
    std::vector<float> mTexelWeights;
    std::vector<float> mPairWeights;
    std::vector<float> mPairOffsets;
};

TAMREL_END_NAMESPACE
