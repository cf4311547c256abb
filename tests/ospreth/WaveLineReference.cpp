/*
 * Predicts the colour of a single output pixel in double precision, so that rendered frames can be
 * compared with it. Expected reduces the source colour to a posterised brightness, lets that
 * brightness and the threshold decide which levels draw, and blends their wave lines over the
 * ground in level order. The margin functions repeat the same decisions as distances, which lets a
 * test pick colours that rounding cannot tip over. Nothing is kept between calls: results depend
 * on the arguments and the constant tables.
 */
#include "WaveLineReference.h"

#include <algorithm>
#include <cmath>

namespace WaveLineReference {

using TamrelTest::Fract;

using TamrelTest::GlslMod;
using TamrelTest::Mix;
using TamrelTest::SmoothStep;

namespace {

// Degrees. This and the next three tables run in parallel, indexed by level, and their order is
// also the painting order in Expected.
const double kAngles[kLevels] = {-45, 0, 0, 90, 90, 0};
// At full threshold a level draws up to a brightness of 1 minus this: level 0 up to 1.0, level 5
// only up to 0.2.
const double kLume[kLevels] = {0.0, 0.3, 0.5, 0.6, 0.7, 0.8};
const double kGroundShare[kLevels] = {0.9, 0.3, 0.3, 0.2, 0.0, 0.0};
const double kThickness[kLevels] = {0.5, 1.0, 1.8, 3.0, 4.0, 5.0};
const double kLineSpace = 6.0;

struct Hsv {
    double h, s, v;
};

// The branchless conversion the shader uses, step for step.
Hsv ToHsv(const Colour& c)
{
    const double K[4] = {0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0};
    const bool gAboveB = c.g >= c.b;
    const double p[4] = {gAboveB ? c.g : c.b, gAboveB ? c.b : c.g, gAboveB ? K[0] : K[3], gAboveB ? K[1] : K[2]};
    const bool rAbove = c.r >= p[0];
    const double q[4] = {rAbove ? c.r : p[0], p[1], rAbove ? p[2] : p[3], rAbove ? p[0] : c.r};
    const double d = q[0] - std::min(q[3], q[1]);
    // Keeps both divisions finite: a grey has d = 0 and black also has q[0] = 0, and either comes
    // out with saturation 0.
    const double e = 1.0e-10;
    return Hsv{std::fabs(q[2] + (q[3] - q[1]) / (6.0 * d + e)), d / (q[0] + e), q[0]};
}

Colour ToRgb(const Hsv& hsv)
{
    auto channel = [&](double k) {
        const double p = std::fabs(Fract(hsv.h + k) * 6.0 - 3.0);
        return hsv.v * (1.0 + (std::min(std::max(p - 1.0, 0.0), 1.0) - 1.0) * hsv.s);
    };
    return Colour{channel(1.0), channel(2.0 / 3.0), channel(1.0 / 3.0), 1.0};
}

// Rounds down, so 0.9 becomes 5/6 and only a full 1.0 stays at 1.
double Step6(double x) { return (1.0 / 6.0) * std::floor(x * 6.0); }

} // namespace

// Hue passes through uncut. The weights add up to 1, so a grey returns its stepped value: 90/255
// is 2.1 sixths and gives 1/3.
double PosterisedLuma(const Colour& c)
{
    Hsv hsv = ToHsv(c);
    hsv.s = Step6(hsv.s);
    hsv.v = Step6(hsv.v);
    const Colour rgb = ToRgb(hsv);
    return rgb.r * 0.2125 + rgb.g * 0.7154 + rgb.b * 0.0721;
}

double PosterisingMargin(const Colour& c)
{
    const Hsv hsv = ToHsv(c);
    auto margin = [](double x) {
        const double scaled = x * 6.0;
        // Exactly 0 and exactly 6 come out the same in single precision.
        if (scaled == 0.0 || scaled == 6.0)
            return 1.0;
        // At most 0.5, in units of one step, so the 1.0 returned above outranks a real margin in
        // the min below.
        return std::fabs(scaled - std::round(scaled));
    };
    return std::min(margin(hsv.s), margin(hsv.v));
}

// The threshold slides the bound from -0.01 at 0, where not even black draws, to 1 - kLume at 1.
// Level 3 at 0.5 gives 1 - 0.805 = 0.195.
bool LevelDrawn(int level, double luma, double threshold)
{
    return luma <= 1.0 - (1.01 + (kLume[level] - 1.01) * threshold);
}

// Repeats the bound of LevelDrawn, so the two must change together.
double LevelMargin(int level, double luma, double threshold)
{
    return std::fabs(luma - (1.0 - (1.01 + (kLume[level] - 1.01) * threshold)));
}

double Wave(int level, int x, int y, const Settings& s)
{
    const double px = x + 0.5 - s.centreX;
    const double py = y + 0.5 - s.centreY;
    const double a = kAngles[level] * 0.017453292519943;
    const double rx = px * std::cos(a) - py * std::sin(a);
    const double ry = px * std::sin(a) + py * std::cos(a);
    const double thickness = kThickness[level] * s.lineScale;
    const double half = thickness * 0.5;
    double d = ry - std::sin(rx / s.waveWidth) * s.waveHeight;
    // The remainder is non-negative on both sides of the centre, so d runs from -thickness up to
    // spacing minus thickness. For level 5 at scale 1 that is -5 to 1, and the line is cut where d
    // wraps.
    d = GlslMod(d, kLineSpace * s.lineScale) - thickness;
    return SmoothStep(half - 0.5, half + 0.5, std::fabs(d));
}

Colour Expected(const Picture& input, int x, int y, const Settings& s)
{
    const Colour& c = input.at(x, y);
    const Colour sc = s.useLayerColor ? Colour{c.r, c.g, c.b, 1.0} : s.waveColor;
    const double luma = PosterisedLuma(c);
    const Colour ground = s.transparentBackground ? Colour{sc.r, sc.g, sc.b, 0.0} : Colour{1, 1, 1, 1};
    Colour o = ground;
    // A wave of 0 replaces what earlier levels painted and 1 leaves it, so darker levels end up on
    // top.
    for (int l = 0; l < kLevels; ++l)
        if (LevelDrawn(l, luma, s.threshold))
            o = Mix(Mix(sc, ground, kGroundShare[l]), o, Wave(l, x, y, s));
    o.a *= c.a;
    return TamrelTest::Premultiplied(o);
}

} // namespace WaveLineReference
