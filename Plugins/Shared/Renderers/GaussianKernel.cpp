/*
 * Turns a blur sigma into normalised tap weights and then into the GLSL lines that apply them. The
 * caller gets a radius from SampleRadiusForSigma and passes it with the same sigma to the
 * constructor, which does the arithmetic once; the text methods only read its lists. The vertex
 * text, the declaration and the tap lines must come from one kernel, since they share the array
 * length and its order: index 0 is the centre, 2j+1 and 2j+2 are the two sides of pair j.
 */
#include "Renderers/GaussianKernel.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

TAMREL_BEGIN_NAMESPACE

namespace {

// 2 pi as the kernel has always written it; the radii depend on its digits.
constexpr double kTwoPi = 6.2831853;
// The density at which the kernel is cut: 1/256, one 8-bit step.
constexpr double kCutDensity = 0.00390625;

std::string Index(int64_t value)
{
    return std::to_string(value);
}

} // namespace

int64_t GaussianKernel::SampleRadiusForSigma(double sigma)
{
    // Also false for NaN.
    if (!(sigma >= 1.0))
        return 0;
    // Solves density(x) = 1/256 for x squared. For sigma 2 the peak term is sqrt(4 * 2 pi) / 256,
    // about 0.0196, its log about -3.93, and times -8 that gives 31.5; the root 5.6 is floored to
    // 5 and then raised to 6.
    const double cut = std::log(std::sqrt(sigma * sigma * kTwoPi) * kCutDensity);
    const double squared = cut * (sigma * sigma * -2.0);
    // The peak density itself is below the cut from sigma 103 on: no distance
    // reaches it, so there is nothing to blur (and no square root of a
    // negative number to convert to an integer).
    if (!(squared >= 0.0) || !std::isfinite(squared))
        return 0;
    int64_t radius = int64_t(std::floor(std::sqrt(squared)));
    radius += radius % 2;
    return radius;
}

std::string GaussianKernel::FormatNumber(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// A radius of 1 or more needs a positive sigma, because the exponent and the norm both divide by
// it.
GaussianKernel::GaussianKernel(int64_t radius, double sigma) : mRadius(std::max<int64_t>(radius, 0)), mSigma(sigma)
{
    if (mRadius < 1) {
        mTexelWeights.assign(1, 1.0f);
        return;
    }

    // Weights of texel offsets 0..radius, plus one zero so an odd radius
    // still closes its last pair.
    std::vector<float> weights(size_t(mRadius) + 2, 0.0f);
    const double norm = 1.0 / std::sqrt(kTwoPi * sigma * sigma);
    float sum = 0.0f;
    for (int64_t i = 0; i <= mRadius; ++i) {
        weights[size_t(i)] = float(std::exp(-double(i * i) / (2.0 * sigma * sigma)) * norm);
        sum += (i == 0) ? weights[0] : 2.0f * weights[size_t(i)];
    }
    // The centre plus twice the side weights now adds up to 1, so cutting off the tails does not
    // darken the picture.
    for (int64_t i = 0; i <= mRadius; ++i)
        weights[size_t(i)] /= sum;

    mCentreWeight = weights[0];
    mTexelWeights.assign(weights.begin(), weights.begin() + mRadius + 1);

    const int64_t pairs = mRadius / 2 + mRadius % 2;
    for (int64_t j = 0; j < pairs; ++j) {
        const float first = weights[size_t(2 * j + 1)];
        const float second = weights[size_t(2 * j + 2)];
        const float weight = first + second;
        // The pair's centre of mass: a linear read there returns both texels in the ratio of their
        // weights. With sigma 2, texels 1 and 2 weigh 0.882 to 0.607, so the read goes to about
        // 1.407.
        const float offset = (float(2 * j + 1) * first + float(2 * j + 2) * second) / weight;
        mPairWeights.push_back(weight);
        mPairOffsets.push_back(offset);
    }
}

int GaussianKernel::varyingPairCount() const
{
    return std::min(pairCount(), kVaryingPairs);
}

float GaussianKernel::maxOffset() const
{
    float result = 0.0f;
    for (float offset : mPairOffsets)
        result = std::max(result, offset);
    return result;
}

std::string GaussianKernel::vertexShaderText() const
{
    if (isPassThrough())
        return "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {uv = input_uv; "
               "gl_Position = vec4(position, 0.0, 1.0); }";

    std::string text = "#version 330\n in vec2 position; in vec2 input_uv; out vec2 uv; ";
    text += "uniform vec2 texelOffset;\n";
    text += "uniform vec2 viewSize;\n";
    // Seven varying pairs make 15 coordinates, 16 outputs with uv. OpenGL limits what a vertex
    // shader may output, so a longer array can fail to link.
    text += "out vec2 blurCoordinates[" + Index(coordinateCount()) + "];\n";
    text += "void main(){\n";
    text += "    vec2 singleStepOffset = vec2(texelOffset.x / viewSize.x, texelOffset.y / viewSize.y);\n";
    text += "    blurCoordinates[0] = input_uv.xy;\n";
    for (int j = 0; j < varyingPairCount(); ++j) {
        const std::string offset = FormatNumber(mPairOffsets[size_t(j)]);
        text += "    blurCoordinates[" + Index(2 * j + 1) + "] = input_uv.xy + singleStepOffset * " + offset + ";\n";
        text += "    blurCoordinates[" + Index(2 * j + 2) + "] = input_uv.xy - singleStepOffset * " + offset + ";\n";
    }
    text += "uv = input_uv; gl_Position = vec4(position, 0.0, 1.0); }";
    return text;
}

std::string GaussianKernel::coordinateDeclaration() const
{
    if (isPassThrough())
        return std::string();
    return "in vec2 blurCoordinates[" + Index(coordinateCount()) + "];\n";
}

// The lines add to a variable "sum" and sample "videoTexture", which the surrounding shader must
// declare; beyond seven pairs it also needs the uniforms "texelOffset" and "viewSize".
std::string GaussianKernel::fragmentTapLines(const std::string& sampleCall) const
{
    if (isPassThrough())
        return std::string();

    const std::string read = "    sum += " + sampleCall + "(videoTexture, ";
    std::string text = read + "blurCoordinates[0]) * " + FormatNumber(mCentreWeight) + ";\n";
    for (int j = 0; j < varyingPairCount(); ++j) {
        const std::string weight = FormatNumber(mPairWeights[size_t(j)]);
        text += read + "blurCoordinates[" + Index(2 * j + 1) + "]) * " + weight + ";\n";
        text += read + "blurCoordinates[" + Index(2 * j + 2) + "]) * " + weight + ";\n";
    }
    // Reached from radius 15 on: radius 16 has eight pairs, and the last one, texels 15 and 16, is
    // read here.
    if (pairCount() > kVaryingPairs) {
        text += "    vec2 singlStepOffset = vec2(texelOffset.x / viewSize.x, texelOffset.y / viewSize.y);\n";
        for (int j = kVaryingPairs; j < pairCount(); ++j) {
            const std::string offset = FormatNumber(mPairOffsets[size_t(j)]);
            const std::string weight = FormatNumber(mPairWeights[size_t(j)]);
            text += read + "blurCoordinates[0] + singlStepOffset *" + offset + ") * " + weight + ";\n";
            text += read + "blurCoordinates[0] - singlStepOffset *" + offset + ") * " + weight + ";\n";
        }
    }
    return text;
}

TAMREL_END_NAMESPACE
