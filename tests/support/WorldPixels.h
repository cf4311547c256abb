#pragma once
// Between host worlds and the pictures of the CPU references: the colour a
// pixel holds, a whole world as a reference image, and the plain worlds the
// tests hand a plug-in. Host pixels are straight ARGB.

#include <cmath>
#include <cstring>

#include "TamrelHost/World.h"
#include "support/ReferenceImage.h"

namespace TamrelTest {

inline Rgba StraightOf(const PF_Pixel8& p)
{
    return Rgba{p.red / 255.0, p.green / 255.0, p.blue / 255.0, p.alpha / 255.0};
}

inline Rgba PremultipliedOf(const PF_Pixel8& p)
{
    const double a = p.alpha / 255.0;
    return Rgba{p.red / 255.0 * a, p.green / 255.0 * a, p.blue / 255.0 * a, a};
}

// The 8-bit pixel of a straight colour in 0..1, rounded.
inline PF_Pixel8 Pixel8Of(const Rgba& c)
{
    auto byte = [](double v) { return A_u_char(std::lround(v * 255.0)); };
    return PF_Pixel8{byte(c.a), byte(c.r), byte(c.g), byte(c.b)};
}

// The straight colour of pixel (x, y) at any depth: an 8-bit pixel exactly
// as its bytes say, a deeper one as the host reads it (floats may lie
// outside 0..1).
inline Rgba StraightAt(const TamrelHost::World& world, int x, int y)
{
    if (world.depth() == TamrelHost::Depth::Eight)
        return StraightOf(*world.pixel8(x, y));
    const TamrelHost::Rgba c = world.get(x, y);
    return Rgba{c.r, c.g, c.b, c.a};
}

// The straight colours a world holds.
inline Image ImageOf(const TamrelHost::World& world)
{
    Image image(world.width(), world.height());
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x)
            image.at(x, y) = StraightAt(world, x, y);
    return image;
}

// Whether two worlds hold the same bytes in every pixel (row padding aside).
inline bool SamePixels(const TamrelHost::World& a, const TamrelHost::World& b)
{
    if (a.width() != b.width() || a.height() != b.height() || a.depth() != b.depth())
        return false;
    const size_t rowBytes = size_t(a.width()) * size_t(TamrelHost::bytesPerPixel(a.depth()));
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), rowBytes) != 0)
            return false;
    return true;
}

// An 8-bit world of one pixel value.
inline TamrelHost::World MakeUniformWorld(int width, int height, PF_Pixel8 pixel, int paddingBytes = 12)
{
    TamrelHost::World world(width, height, TamrelHost::Depth::Eight, paddingBytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *world.pixel8(x, y) = pixel;
    return world;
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

} // namespace TamrelTest
