#pragma once
// Test support for CPU references of full-frame effects: a picture of
// straight RGBA doubles taken from a host world, GL-style texture sampling
// (texel centres at +0.5, bilinear, clamped to the edge) and the comparison
// of a rendered 8-bit world with expected premultiplied colours.
//
// Host row y is texture row y and framebuffer row y, so the fragment of
// host pixel (x, y) sees uv = ((x + 0.5) / width, (y + 0.5) / height).

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "TamrelHost/World.h"

namespace TamrelTest {

struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

inline Colour Premultiplied(const Colour& c) { return Colour{c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

inline Colour Mix(const Colour& x, const Colour& y, double t)
{
    return Colour{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

inline double Clamp01(double v) { return std::min(std::max(v, 0.0), 1.0); }

// GLSL smoothstep for edge0 < edge1.
inline double SmoothStep(double edge0, double edge1, double x)
{
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

// GLSL mod: x - y * floor(x / y).
inline double GlslMod(double x, double y) { return x - y * std::floor(x / y); }

// A host picture as straight colours in 0..1.
class Picture {
public:
    Picture() = default;
    explicit Picture(const TamrelHost::World& world) : mWidth(world.width()), mHeight(world.height())
    {
        mPixels.resize(size_t(mWidth) * size_t(mHeight));
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) {
                const PF_Pixel8* p = world.pixel8(x, y);
                at(x, y) = Colour{p->red / 255.0, p->green / 255.0, p->blue / 255.0, p->alpha / 255.0};
            }
    }

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    Colour& at(int x, int y) { return mPixels[size_t(y) * size_t(mWidth) + size_t(x)]; }
    const Colour& at(int x, int y) const { return mPixels[size_t(y) * size_t(mWidth) + size_t(x)]; }

    // The texel nearest to texture coordinate (u, v), clamped to the edge.
    const Colour& nearest(double u, double v) const
    {
        const int x = std::min(std::max(int(std::floor(u * mWidth)), 0), mWidth - 1);
        const int y = std::min(std::max(int(std::floor(v * mHeight)), 0), mHeight - 1);
        return at(x, y);
    }

    // Linear filtering at texture coordinate (u, v), clamped to the edge.
    Colour bilinear(double u, double v) const
    {
        const double tx = u * mWidth - 0.5;
        const double ty = v * mHeight - 0.5;
        const double fx = std::floor(tx);
        const double fy = std::floor(ty);
        const double wx = tx - fx;
        const double wy = ty - fy;
        auto texel = [this](double x, double y) -> const Colour& {
            const int ix = std::min(std::max(int(x), 0), mWidth - 1);
            const int iy = std::min(std::max(int(y), 0), mHeight - 1);
            return at(ix, iy);
        };
        const Colour top = Mix(texel(fx, fy), texel(fx + 1, fy), wx);
        const Colour bottom = Mix(texel(fx, fy + 1), texel(fx + 1, fy + 1), wx);
        return Mix(top, bottom, wy);
    }

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<Colour> mPixels;
};

// The rendered colour of host pixel (x, y), premultiplied, in 0..1.
inline Colour RenderedPremultiplied(const TamrelHost::World& output, int x, int y)
{
    const PF_Pixel8* p = output.pixel8(x, y);
    const double a = p->alpha / 255.0;
    return Colour{p->red / 255.0 * a, p->green / 255.0 * a, p->blue / 255.0 * a, a};
}

// Differences in 8-bit levels over all channels of all pixels, premultiplied.
struct Difference {
    double max = 0;
    double mean = 0;
    // Pixels with a channel off by more than `outlierLevels`.
    int outliers = 0;
    int worstX = -1, worstY = -1;
};

typedef std::function<Colour(int x, int y)> ExpectedPixel;

inline Difference Compare(const TamrelHost::World& output, const ExpectedPixel& expectedPremultiplied,
                          double outlierLevels = 8.0)
{
    Difference d;
    double sum = 0;
    long count = 0;
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x) {
            const Colour got = RenderedPremultiplied(output, x, y);
            const Colour want = expectedPremultiplied(x, y);
            const double diffs[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
            double worst = 0;
            for (double diff : diffs) {
                const double levels = std::fabs(diff) * 255.0;
                worst = std::max(worst, levels);
                sum += levels;
                ++count;
            }
            if (worst > outlierLevels)
                ++d.outliers;
            if (worst > d.max) {
                d.max = worst;
                d.worstX = x;
                d.worstY = y;
            }
        }
    d.mean = count ? sum / double(count) : 0.0;
    return d;
}

// A smooth test picture: red rises along x, green along y, blue along the
// diagonal; opaque, or with alpha falling towards one corner.
inline TamrelHost::World MakeGradientWorld(int width, int height, bool translucent = false, int paddingBytes = 12)
{
    TamrelHost::World world(width, height, TamrelHost::Depth::Eight, paddingBytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double fx = (x + 0.5) / width;
            const double fy = (y + 0.5) / height;
            const double alpha = translucent ? 1.0 - 0.7 * fx * fy : 1.0;
            *world.pixel8(x, y) = PF_Pixel8{A_u_char(std::lround(alpha * 255)), A_u_char(std::lround(fx * 255)),
                                            A_u_char(std::lround(fy * 255)),
                                            A_u_char(std::lround((1.0 - 0.5 * (fx + fy)) * 255))};
        }
    return world;
}

inline TamrelHost::World MakeUniformWorld(int width, int height, PF_Pixel8 pixel, int paddingBytes = 12)
{
    TamrelHost::World world(width, height, TamrelHost::Depth::Eight, paddingBytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *world.pixel8(x, y) = pixel;
    return world;
}

} // namespace TamrelTest
