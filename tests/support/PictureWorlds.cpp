/*
 * Moves pixels between host worlds and colour planes, and measures a rendered world against
 * expected colours. Read and Make copy pixel by pixel with no premultiplying, so colour under zero
 * alpha is carried along too. Compare clamps and premultiplies both sides itself, then leaves the
 * sums to a DifferenceTally.
 */
#include "support/PictureWorlds.h"

#include <algorithm>

namespace PictureWorlds {

using TamrelHost::Rgba;
using TamrelHost::World;

namespace {

// NaN comes out as 0, because the comparison inside std::max fails and keeps its first argument.
double Clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}

} // namespace

Picture Read(const World& world)
{
    Picture picture(world.width(), world.height());
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            const Rgba c = world.get(x, y);
            picture.rgb[picture.index(x, y)] = {c.r, c.g, c.b};
            picture.alpha[picture.index(x, y)] = c.a;
        }
    return picture;
}

World Make(const Picture& picture, TamrelHost::Depth depth, int paddingBytes)
{
    World world(picture.width, picture.height, depth, paddingBytes);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const TamrelTest::Rgb& c = picture.rgb[picture.index(x, y)];
            world.set(x, y, Rgba{float(c.r), float(c.g), float(c.b), float(picture.alpha[picture.index(x, y)])});
        }
    return world;
}

Difference Compare(const Picture& expected, const World& output, const std::vector<bool>* skip)
{
    TamrelTest::DifferenceTally tally;
    // The loop takes its size from `expected`, so `output` must be at least as large and `skip`
    // must hold a flag for each of its pixels.
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const size_t i = expected.index(x, y);
            if (skip && (*skip)[i])
                continue;
            const TamrelTest::Rgb& c = expected.rgb[i];
            const double a = Clamp01(expected.alpha[i]);
            const Rgba o = output.get(x, y);
            const double oa = Clamp01(o.a);
            // Clamping comes before the multiplication: red 1.0 against 0.8, both at alpha 0.5,
            // compares 0.5 with 0.4, or 25.5 levels.
            tally.add(x, y, TamrelTest::Rgba{Clamp01(o.r) * oa, Clamp01(o.g) * oa, Clamp01(o.b) * oa, oa},
                      TamrelTest::Rgba{Clamp01(c.r) * a, Clamp01(c.g) * a, Clamp01(c.b) * a, a});
        }
    return tally.result();
}

} // namespace PictureWorlds
