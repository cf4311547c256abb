#pragma once
// What the identity road gives back for one host pixel, worked out on the
// CPU from the maths of the road: the effect premultiplies in float, the
// 8-bit render target rounds the premultiplied colour, the output pass
// un-premultiplies and divides by multiplier16bit, and the 8-bit output
// target rounds again before the read-back in the host's depth.

#include <algorithm>
#include <cmath>

#include "HostApi.h"

namespace TamrelTest {

inline double Round8(double v)
{
    return std::floor(std::min(1.0, std::max(0.0, v)) * 255.0 + 0.5);
}

// Straight colour in 0..1 (alpha first) -> the output's four channels in
// 8-bit steps (0..255), before conversion to the host's depth; `divisor` is
// multiplier16bit.
struct Expected8 {
    double alpha, red, green, blue;
};

inline Expected8 IdentityThroughTargets(double a, double r, double g, double b, double divisor)
{
    const double A = Round8(a);
    const double R = Round8(r * a), G = Round8(g * a), B = Round8(b * a);
    if (A == 0.0)
        return {0, 0, 0, 0};
    return {Round8(A / 255.0 / divisor), Round8(R / A / divisor), Round8(G / A / divisor),
            Round8(B / A / divisor)};
}

inline unsigned short To16(double steps8)
{
    return static_cast<unsigned short>(std::min(32768.0, steps8 * 257.0));
}

} // namespace TamrelTest
