/*
 * Works out single halftone pixels as the expected values for the render tests. Expected asks
 * Coverage how far a pixel lies outside the dots, and Coverage sizes each dot by passing the input
 * colour at its centre to Weight. No state is kept between calls.
 */
#include "HalfToneReference.h"

#include <algorithm>
#include <cmath>

namespace HalfToneReference {

using TamrelTest::GlslMod;
using TamrelTest::SmoothStep;

double Weight(const Colour& c, const Settings& s)
{
    const double values[4] = {(c.r * 0.2125 + c.g * 0.7154 + c.b * 0.0721) * c.a, c.r * c.a, c.g * c.a, c.b * c.a};
    const int type = s.affectType >= 0 && s.affectType <= 3 ? s.affectType : Luminosity;
    const double v = values[type];
    double w = s.invertAffect ? v : 1.0 - v;
    const double threshold = 1.0 - s.affectRange;
    // Exactly 1 (black or fully transparent, when not inverted) draws no dot. With range 0.5, grey
    // 64 has w = 0.749, passes the threshold 0.5 and returns 0.375.
    if (w < threshold || w == 1.0)
        w = 0.0;
    return w * (1.0 - threshold);
}

double Coverage(const Picture& input, int x, int y, const Settings& s)
{
    const double px = x + 0.5 - s.originX;
    const double py = y + 0.5 - s.originY;
    const double radius = s.cellSize * 0.6;
    const double angle = s.rotation * 0.017453292519943;
    const double c = std::cos(angle);
    const double sn = std::sin(angle);
    // Into grid space (turned by -rotation) and back.
    const double gx = c * px + sn * py;
    const double gy = -sn * px + c * py;
    // GLSL's mod is never negative here, so cells continue evenly left of the origin: gx = -3 with
    // size 25 gives -3 - 22 + 12.5 = -12.5.
    const double cx = gx - GlslMod(gx, s.cellSize) + s.cellSize * 0.5;
    const double cy = gy - GlslMod(gy, s.cellSize) + s.cellSize * 0.5;
    // The radius reaches 0.6 of a cell, past its edge at 0.5, so neighbouring dots can cover this
    // pixel.
    const double offsets[5][2] = {{0, 0}, {-s.cellSize, 0}, {s.cellSize, 0}, {0, -s.cellSize}, {0, s.cellSize}};
    double coverage = 1.0;
    for (const auto& o : offsets) {
        const double ox = cx + o[0];
        const double oy = cy + o[1];
        const double bx = c * ox - sn * oy;
        const double by = sn * ox + c * oy;
        const Colour sample =
            input.bilinear((bx + s.originX) / input.width(), (by + s.originY) / input.height());
        const double d = Weight(sample, s) * radius;
        // Without the cut-off, d = 0.3 would still leave a speck at the dot's centre.
        const double one = d < 0.5 ? 1.0 : SmoothStep(d - 0.5, d + 0.5, std::hypot(bx - px, by - py));
        coverage = std::min(coverage, one);
    }
    return coverage;
}

Colour Expected(const Picture& input, int x, int y, const Settings& s)
{
    const double alpha = Coverage(input, x, y, s);
    if (s.transparentBackground) {
        const double a = 1.0 - alpha;
        return Colour{s.foreground.r * a, s.foreground.g * a, s.foreground.b * a, a};
    }
    const Colour mixed = TamrelTest::Mix(s.foreground, s.background, alpha);
    return Colour{mixed.r, mixed.g, mixed.b, 1.0};
}

} // namespace HalfToneReference
