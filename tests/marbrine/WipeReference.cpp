/*
 * Works out on the CPU what a linear wipe should leave of each pixel, so that rendered frames have
 * something to be checked against. AlphaFactor asks MaxDistance for the frame's extent and
 * DistanceFromStart for the pixel's place in it, sets the front from completion, then derives a
 * ramp or a shape per cell. Expected applies that factor to the input colour. Nothing is stored
 * between calls, so pixels can be evaluated in any order.
 */
#include "WipeReference.h"

#include <algorithm>
#include <cmath>

namespace WipeReference {

namespace {

const double kRadiansPerDegree = 0.017453292519943;
const double kFrontMargin = 0.02;
const double kCellMargin = 0.02;

double Wrapped(double angle)
{
    // fmod keeps the sign of its argument, so -60 stays -60 here and needs the extra turn to
    // become 300.
    double a = std::fmod(angle, 360.0);
    return a < 0 ? a + 360.0 : a;
}

double Ramp(double distance, double feather, double x)
{
    // With no feather both smoothstep edges coincide, leaving a zero width to divide by, hence a
    // plain step.
    if (feather <= 0)
        return x >= distance ? 1.0 : 0.0;
    return TamrelTest::SmoothStep(distance - feather, distance, x);
}

// 1 inside half-size h, fading over the last pixel; nothing for h <= 0.
double Inside(double h, double x)
{
    // For h = 4 the result is 1 up to x = 3, 0.5 at 3.5 and 0 from 4 on.
    const double e0 = h - 1.0, e1 = h;
    const double t = TamrelTest::Clamp01((x - e0) / (e1 - e0));
    return 1.0 - t * t * (3.0 - 2.0 * t);
}

bool NearCellBorder(double v, double size)
{
    const double m = TamrelTest::GlslMod(v, size);
    return m < kCellMargin || size - m < kCellMargin;
}

} // namespace

double MaxDistance(int width, int height, double angle)
{
    const double theta = angle * kRadiansPerDegree;
    return width * std::fabs(std::cos(theta)) + height * std::fabs(std::sin(theta));
}

double DistanceFromStart(int x, int y, int width, int height, double angle)
{
    // Across the front: n = (cos, -sin); the start edge is the frame's
    // lowest point along n.
    const double theta = angle * kRadiansPerDegree;
    const double nX = std::cos(theta), nY = -std::sin(theta);
    const double corners[4][2] = {{0, 0}, {double(width), 0}, {0, double(height)}, {double(width), double(height)}};
    double lowest = 1e300;
    for (const auto& c : corners)
        lowest = std::min(lowest, nX * c[0] + nY * c[1]);
    return nX * (x + 0.5) + nY * (y + 0.5) - lowest;
}

Factor AlphaFactor(int x, int y, int width, int height, const Settings& s)
{
    const double maxDist = MaxDistance(width, height, s.angle);
    const double dist = DistanceFromStart(x, y, width, height, s.angle);
    // The feather is added to the travel so that at completion 1 the ramp's lower edge, distance -
    // feather, reaches the far corner.
    const double distance = (maxDist + s.feather) * s.completion;
    Factor f;
    const double ramp = Ramp(distance, s.feather, dist);
    if (s.type == kAlpha) {
        f.alpha = ramp;
        // A feathered ramp is continuous, so only the hard front can flip on a rounding.
        f.ambiguous = s.feather <= 0 && std::fabs(dist - distance) < kFrontMargin;
        return f;
    }
    const double keep = dist >= distance ? 1.0 : 0.0;
    f.ambiguous = std::fabs(dist - distance) < kFrontMargin;
    const double size = s.shapeSize;
    if (s.type == kLines) {
        // Centre of the cell holding this pixel: dist 19 with size 8 gives 19 - 3 + 4 = 20. The
        // ramp is sampled there, so the whole line shares one width.
        const double c = dist - TamrelTest::GlslMod(dist, size) + size * 0.5;
        const double h = size * 0.5 * Ramp(distance, s.feather, c);
        f.alpha = std::max(Inside(h, std::fabs(dist - c)), keep);
        f.ambiguous = f.ambiguous || NearCellBorder(dist, size);
        return f;
    }
    // Blocks and circles: the second axis runs along the front, measured
    // from the first point of the other diagonal.
    const double theta = s.angle * kRadiansPerDegree;
    const double onX = std::sin(theta), onY = std::cos(theta);
    const double a = Wrapped(s.angle);
    // Picking this corner gives both terms of d2 the same sign across the frame, so fabs does not
    // fold the axis back on itself.
    const bool fromRight = (a >= 90 && a < 180) || a >= 270;
    const double originX = fromRight ? width : 0.0;
    const double d2 = std::fabs(onX * (x + 0.5 - originX) + onY * (y + 0.5));
    const double cx = dist - TamrelTest::GlslMod(dist, size) + size * 0.5;
    const double cy = d2 - TamrelTest::GlslMod(d2, size) + size * 0.5;
    const double h = size * 0.5 * Ramp(distance, s.feather, cx);
    double shape;
    if (s.type == kBlocks)
        shape = Inside(h, std::fabs(dist - cx)) * Inside(h, std::fabs(d2 - cy));
    else
        shape = Inside(h, std::hypot(dist - cx, d2 - cy));
    f.alpha = std::max(shape, keep);
    f.ambiguous = f.ambiguous || NearCellBorder(dist, size) || NearCellBorder(d2, size);
    return f;
}

TamrelTest::Colour Expected(const TamrelTest::Picture& input, int x, int y, double factor)
{
    TamrelTest::Colour c = input.at(x, y);
    // Alpha is scaled before premultiplying, so the colour channels fade with it.
    c.a *= factor;
    return TamrelTest::Premultiplied(c);
}

} // namespace WipeReference
