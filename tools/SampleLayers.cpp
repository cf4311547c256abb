// tamrel-sample-layers FOLDER: writes the pictures that the sample renders
// (scripts/render-samples.sh, scripts/at-work-settings.txt) hand to plug-ins
// that need more than the built-in sample frame:
//   look-up-vintage.png  a 512 x 512 colour look-up image (8 x 8 tiles of
//                        64 x 64: blue picks the tile, red runs along its
//                        width, green along its height) of a warm, faded
//                        print look
//   sample-grain.png     the built-in sample frame with film grain, for the
//                        filters that smooth noise while keeping edges
// Both are made here, deterministically, so the repository holds no
// pictures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "TamrelHost/PngIO.h"
#include "TamrelHost/SampleFrame.h"

using TamrelHost::Depth;
using TamrelHost::Rgba;
using TamrelHost::World;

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
        const double v = std::min(1.0, 0.3 * straight[c] + 0.7 * sepia[c]);
        const double curved = 0.5 - 0.5 * std::cos(kPi * v);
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
    World world = TamrelHost::makeSampleFrame(640, 360, Depth::Eight);
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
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

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tamrel-sample-layers FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    try {
        TamrelHost::writePng(folder + "/look-up-vintage.png", VintageLookUp());
        TamrelHost::writePng(folder + "/sample-grain.png", GrainySampleFrame());
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
