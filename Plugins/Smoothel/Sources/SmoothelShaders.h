/*
 * Holds the two GLSL sources of the blur as compile-time strings, so including it does no OpenGL
 * work. The vertex text passes the quad's position and texture coordinates through. The fragment
 * text builds a one-dimensional weight table for each pixel, sums the weighted taps and divides by
 * the sum of their weights.
 */
#pragma once
// GLSL of the bilateral pass: a full-frame quad and the fragment that loops
// over a square of taps, each weighted by a spatial Gaussian (sigma 10
// pixels) and by a Gaussian of its colour distance to the centre (sigma 0.1).

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kSmoothelVertexSource[] =
    "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {uv = input_uv; "
    "gl_Position = vec4(position, 0.0, 1.0); }";

// A blurSize of 5 gives kSize 2 and 25 taps; 60 gives 29 and 59 * 59 = 3481. The centre tap's
// weight is above 0, so Z can't be 0 in the division. Taps are placed by gl_FragCoord / viewSize
// but the centre by uv, so both must map the frame alike. Alpha comes from the centre unblurred,
// and multiplier16bit is applied before the product with alpha, which needs scaled values.
constexpr const char kSmoothelFragmentSource[] = R"(#version 330
#define SIGMA 10.0
#define BSIGMA 0.1
// Taps on each side of the centre for the largest "Blur Scale" (60).
#define MAX_HALF_TAPS 29
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform int blurSize;
uniform vec2 viewSize;

float normpdf(in float x, in float sigma)
{
    return 0.39894 * exp(-0.5 * x * x / (sigma * sigma)) / sigma;
}

float normpdf3(in vec3 v, in float sigma)
{
    return 0.39894 * exp(-0.5 * dot(v, v) / (sigma * sigma)) / sigma;
}

void main()
{
    // The host's ARGB texel: red holds alpha.
    vec4 centre = texture(videoTexture, uv);
    vec3 c = centre.gba;

    // Whole taps on each side; 0, 1 and 2 give the centre alone. The kernel
    // never grows past its array, whatever the uniform holds.
    int kSize = min((max(blurSize, 1) - 1) / 2, MAX_HALF_TAPS);
    float kernel[2 * MAX_HALF_TAPS + 1];
    for (int j = 0; j <= kSize; ++j) {
        float w = normpdf(float(j), SIGMA);
        kernel[kSize + j] = w;
        kernel[kSize - j] = w;
    }

    // Makes the colour weight 1 at distance 0.
    float bZ = 1.0 / normpdf(0.0, BSIGMA);
    vec3 final_colour = vec3(0.0);
    float Z = 0.0;
    for (int i = -kSize; i <= kSize; ++i) {
        for (int j = -kSize; j <= kSize; ++j) {
            vec3 cc = texture(videoTexture, (gl_FragCoord.xy + vec2(float(i), float(j))) / viewSize.xy).gba;
            float factor = normpdf3(cc - c, BSIGMA) * bZ * kernel[kSize + j] * kernel[kSize + i];
            Z += factor;
            final_colour += factor * cc;
        }
    }

    colourOut = vec4(final_colour / Z, centre.r) * multiplier16bit;
    colourOut = vec4(colourOut.rgb * colourOut.a, colourOut.a);
}
)";

TAMREL_END_NAMESPACE
