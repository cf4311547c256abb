#pragma once
// The GLSL built-ins the CPU references of the shaders need, in double
// precision.

#include <algorithm>
#include <cmath>

namespace TamrelTest {

// clamp(v, 0.0, 1.0), also what an 8-bit target keeps of a value.
inline double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// smoothstep for edge0 < edge1.
inline double SmoothStep(double edge0, double edge1, double x)
{
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

inline double Fract(double x) { return x - std::floor(x); }

// mod: x - y * floor(x / y).
inline double GlslMod(double x, double y) { return x - y * std::floor(x / y); }

inline double Mix(double x, double y, double t) { return x + (y - x) * t; }

// A value as an 8-bit target stores it: clamped, then in steps of 1/255.
inline double Quantize8(double v) { return std::round(Clamp01(v) * 255.0) / 255.0; }

} // namespace TamrelTest
