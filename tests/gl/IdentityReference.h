#pragma once
// What the identity road gives back for one host pixel, worked out on the
// CPU from the maths of the road: the effect premultiplies in float, the
// render target of the frame's depth rounds the premultiplied colour
// (RGBA8 to 255 steps, RGBA16 to 65535, RGBA32F not at all), the output pass
// un-premultiplies and divides by multiplier16bit, and the output target of
// the same depth rounds again before the read-back in the host's depth.

#include <algorithm>
#include <cmath>

#include "HostApi.h"

namespace TamrelTest {

// The steps of a target: 255 (RGBA8), 65535 (RGBA16) or 0 for a float
// target, which neither rounds nor clamps.
inline double RoundToTarget(double v, double steps)
{
    if (steps == 0.0)
        return v;
    return std::floor(std::min(1.0, std::max(0.0, v)) * steps + 0.5) / steps;
}

// Straight colour, alpha first, in 0..1 of the host's range.
struct ExpectedColour {
    double alpha, red, green, blue;
};

// Straight input colour in 0..1 of the host's range (alpha first) -> the
// straight colour the host reads back, in 0..1 of its range, for a frame
// of `depth` bits (8, 16 or 32).
inline ExpectedColour IdentityThroughTargets(double a, double r, double g, double b, int depth)
{
    const double steps = depth == 8 ? 255.0 : depth == 16 ? 65535.0 : 0.0;
    const double divisor = depth == 16 ? 65535.0 / 32768.0 : 1.0;
    const double A = RoundToTarget(a, steps);
    const double R = RoundToTarget(r * a, steps), G = RoundToTarget(g * a, steps), B = RoundToTarget(b * a, steps);
    if (A == 0.0)
        return {0, 0, 0, 0};
    // The output target holds the host's range divided by `divisor`; the
    // read-back cuts 16-bit levels at 32768.
    const auto out = [&](double v) { return std::min(RoundToTarget(v / divisor, steps) * divisor, depth == 32 ? v : 1.0); };
    return {out(A), out(R / A), out(G / A), out(B / A)};
}

} // namespace TamrelTest
