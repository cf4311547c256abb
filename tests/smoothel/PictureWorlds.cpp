/*
 * Copies pictures into and out of host worlds, and measures how far a rendered world is from an
 * expected picture. Read and Make go pixel by pixel through the world's get and set. Compare fills
 * a Difference, whose describe looks the worst pixel up again and so needs the same picture and
 * world.
 */
#include "PictureWorlds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace PictureWorlds {

using TamrelHost::Rgba;
using TamrelHost::World;

namespace {

// The value goes second to std::max, so a NaN comes out as 0 and can't slip through the
// comparisons in Compare.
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
            const BilateralReference::Rgb& c = picture.rgb[picture.index(x, y)];
            world.set(x, y, Rgba{float(c.r), float(c.g), float(c.b), float(picture.alpha[picture.index(x, y)])});
        }
    return world;
}

Difference Compare(const Picture& expected, const World& output, const std::vector<bool>* skip)
{
    Difference d;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const size_t i = expected.index(x, y);
            if (skip && (*skip)[i])
                continue;
            const BilateralReference::Rgb& c = expected.rgb[i];
            const double a = Clamp01(expected.alpha[i]);
            // Colours are clamped before alpha multiplies them: 1.2 at alpha 0.5 gives 0.5, not
            // 0.6. At alpha 0 the colour drops out.
            const double want[4] = {Clamp01(c.r) * a, Clamp01(c.g) * a, Clamp01(c.b) * a, a};
            const Rgba o = output.get(x, y);
            const double oa = Clamp01(o.a);
            const double got[4] = {Clamp01(o.r) * oa, Clamp01(o.g) * oa, Clamp01(o.b) * oa, oa};
            for (int k = 0; k < 4; ++k) {
                const double diff = std::fabs(got[k] - want[k]) * 255.0;
                sum += diff;
                ++count;
                if (diff > d.max) {
                    d.max = diff;
                    d.worstX = x;
                    d.worstY = y;
                }
            }
            ++d.compared;
        }
    // Four channels count per pixel, alpha among them. With every pixel skipped, max and mean are
    // both 0, and only compared tells.
    d.mean = count ? sum / count : 0;
    return d;
}

std::string Difference::describe(const Picture& expected, const World& output) const
{
    std::ostringstream text;
    const size_t i = expected.index(worstX, worstY);
    const BilateralReference::Rgb& c = expected.rgb[i];
    const Rgba o = output.get(worstX, worstY);
    // These are straight, unclamped values, so at alpha 0.5 a colour gap of 10 printed here counts
    // as 5 in max.
    text << "max " << max << " mean " << mean << " over " << compared << " pixels; worst at (" << worstX << ", "
         << worstY << "): expected rgba(" << c.r * 255 << ", " << c.g * 255 << ", " << c.b * 255 << ", "
         << expected.alpha[i] * 255 << ") got rgba(" << o.r * 255 << ", " << o.g * 255 << ", " << o.b * 255 << ", "
         << o.a * 255 << ")";
    return text.str();
}

bool SamePixels(const World& a, const World& b)
{
    if (a.width() != b.width() || a.height() != b.height() || a.depth() != b.depth())
        return false;
    // Rows are compared over their pixels alone, so two worlds with different padding can still
    // match.
    const size_t rowBytes = size_t(a.width()) * size_t(TamrelHost::bytesPerPixel(a.depth()));
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace PictureWorlds
