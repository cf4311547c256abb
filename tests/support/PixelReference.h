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

#include "TamrelHost/World.h"
#include "support/GlslMaths.h"
#include "support/PictureCompare.h"
#include "support/ReferenceImage.h"
#include "support/WorldPixels.h"

namespace TamrelTest {

typedef Rgba Colour;

// A host picture as straight colours in 0..1.
class Picture {
public:
    Picture() = default;
    explicit Picture(const TamrelHost::World& world) : mImage(ImageOf(world)) {}

    int width() const { return mImage.width; }
    int height() const { return mImage.height; }
    Colour& at(int x, int y) { return mImage.at(x, y); }
    const Colour& at(int x, int y) const { return mImage.at(x, y); }

    // The texel nearest to texture coordinate (u, v), clamped to the edge.
    const Colour& nearest(double u, double v) const
    {
        return mImage.clamped(int(std::floor(u * mImage.width)), int(std::floor(v * mImage.height)));
    }

    // Linear filtering at texture coordinate (u, v), clamped to the edge.
    Colour bilinear(double u, double v) const { return SampleLinear(mImage, u, v); }

private:
    Image mImage;
};

// The rendered colour of host pixel (x, y), premultiplied, in 0..1.
inline Colour RenderedPremultiplied(const TamrelHost::World& output, int x, int y)
{
    return PremultipliedOf(*output.pixel8(x, y));
}

typedef PixelColour ExpectedPixel;

// Every pixel's premultiplied channels against the expected ones; pixels
// with a channel off by more than `outlierLevels` count as outliers.
inline Difference Compare(const TamrelHost::World& output, const ExpectedPixel& expectedPremultiplied,
                          double outlierLevels = 8.0)
{
    return ComparePremultiplied(output, expectedPremultiplied, PixelFilter(), outlierLevels);
}

} // namespace TamrelTest
