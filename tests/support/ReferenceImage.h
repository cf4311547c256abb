#pragma once
// The pictures of the CPU references: RGBA doubles in 0..1, row 0 first
// (host row 0 is texture row 0), and the texture reads a pass makes of
// them. Neither GL nor the stand-in host is needed.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "support/GlslMaths.h"

namespace TamrelTest {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// GLSL mix channel by channel.
inline Rgb Mix(const Rgb& x, const Rgb& y, double t) { return Rgb{Mix(x.r, y.r, t), Mix(x.g, y.g, t), Mix(x.b, y.b, t)}; }
inline Rgba Mix(const Rgba& x, const Rgba& y, double t)
{
    return Rgba{Mix(x.r, y.r, t), Mix(x.g, y.g, t), Mix(x.b, y.b, t), Mix(x.a, y.a, t)};
}

inline Rgba Premultiplied(const Rgba& c) { return Rgba{c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)) {}
    Rgba& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    // The texel a texture clamped to the edge reads at (x, y).
    const Rgba& clamped(int x, int y) const
    {
        return at(std::min(std::max(x, 0), width - 1), std::min(std::max(y, 0), height - 1));
    }
};

// Linear filtering with clamping to the edge at texture coordinates (u, v),
// texel centres at (i + 0.5) / width.
inline Rgba SampleLinear(const Image& image, double u, double v)
{
    const double x = u * image.width - 0.5;
    const double y = v * image.height - 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const Rgba top = Mix(image.clamped(x0, y0), image.clamped(x0 + 1, y0), fx);
    const Rgba bottom = Mix(image.clamped(x0, y0 + 1), image.clamped(x0 + 1, y0 + 1), fx);
    return Mix(top, bottom, fy);
}

} // namespace TamrelTest
