/*
 * Computes two 8-bit sample pictures by name: a colour look-up table laid out as square tiles, and
 * the sample frame with grain added. makeSampleLayer matches the name and runs the builder for it,
 * so a new picture needs an entry both there and in sampleLayerNames. Every pixel depends on its
 * position alone, with no random state, so repeated calls give the same picture.
 */
#include "TamrelHost/SampleLayers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "TamrelHost/HostError.h"
#include "TamrelHost/SampleFrame.h"

namespace TamrelHost {

namespace {

const double kPi = 3.14159265358979323846;

// Mostly sepia, an S-shaped contrast curve, lifted blacks and softened
// whites.
Rgba VintageGrade(double r, double g, double b)
{
    const double sepia[3] = {0.393 * r + 0.769 * g + 0.189 * b, 0.349 * r + 0.686 * g + 0.168 * b,
                             0.272 * r + 0.534 * g + 0.131 * b};
    const double straight[3] = {r, g, b};
    float out[3];
    for (int c = 0; c < 3; ++c) {
        // The red sepia weights add up to 1.351, so white would reach 0.3 + 0.7 * 1.351 = 1.25;
        // without the cap the cosine below would turn back down and darken it.
        const double v = std::min(1.0, 0.3 * straight[c] + 0.7 * sepia[c]);
        const double curved = 0.5 - 0.5 * std::cos(kPi * v);
        // The curve keeps 0, 0.5 and 1 in place, and this scaling then narrows the range to
        // 0.06..0.94.
        out[c] = static_cast<float>(0.06 + 0.88 * curved);
    }
    return Rgba{out[0], out[1], out[2], 1.0f};
}

World VintageLookUp()
{
    const int tiles = 8, levels = 64;
    World world(tiles * levels, tiles * levels, Depth::Eight);
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            // Red runs across a tile, green down it, and the tile number is blue. Pixel (70, 130)
            // lies in tile 2 * 8 + 1 = 17 and stands for red 6/63, green 2/63, blue 17/63.
            const int tile = (y / levels) * tiles + x / levels;
            const double top = levels - 1.0;
            world.set(x, y, VintageGrade((x % levels) / top, (y % levels) / top, tile / top));
        }
    return world;
}

// A uniform value in -0.5..0.5 from a pixel and a channel.
double Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return (v & 0xffffU) / 65535.0 - 0.5;
}

// Grain of about 8 levels (0..255) spread, the same in every channel as
// film grain mostly is, with a little colour.
World GrainySampleFrame()
{
    World world = makeSampleFrame(640, 360, Depth::Eight);
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            // The row stride of 8192 exceeds the width of 640, so no two pixels share an index,
            // and 4 * i leaves room for four separate hashes per pixel.
            const uint32_t i = uint32_t(y) * 8192U + uint32_t(x);
            const double grain = (Hash(4 * i) + Hash(4 * i + 1) + Hash(4 * i + 2)) * 16.0 / 255.0;
            Rgba c = world.get(x, y);
            const double tint = Hash(4 * i + 3) * 6.0 / 255.0;
            c.r = static_cast<float>(std::clamp(c.r + grain + tint, 0.0, 1.0));
            c.g = static_cast<float>(std::clamp(c.g + grain, 0.0, 1.0));
            c.b = static_cast<float>(std::clamp(c.b + grain - tint, 0.0, 1.0));
            world.set(x, y, c);
        }
    return world;
}

} // namespace

std::vector<std::string> sampleLayerNames() { return {"look-up-vintage.png", "sample-grain.png"}; }

World makeSampleLayer(const std::string& name)
{
    if (name == "look-up-vintage.png")
        return VintageLookUp();
    if (name == "sample-grain.png")
        return GrainySampleFrame();
    throw HostError("no sample layer is called \"" + name + "\"");
}

} // namespace TamrelHost
