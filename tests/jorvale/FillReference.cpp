/*
 * Computes the colour the fill should leave at one pixel, without any state between calls.
 * Expected() takes the paint from Paint() and lays it over the layer pixel with Compose(). For
 * gradients Paint() first reduces the pixel to a position with GradientParameter() and then walks
 * the sorted stops, so at least one stop is needed.
 */
#include "FillReference.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace FillReference {

using TamrelTest::SmoothStep;

namespace {

const double kPi = 3.14159265358979323846;

// Distance from (fx, fy) along the unit direction (ux, uy) to the circle.
double DistanceToCircle(double fx, double fy, double ux, double uy, double cx, double cy, double r)
{
    // |f + s u - c|^2 = r^2, the root ahead of the focal point.
    const double ox = fx - cx, oy = fy - cy;
    const double b = ox * ux + oy * uy;
    const double c = ox * ox + oy * oy - r * r;
    // Inside the circle c is negative, so the root is at least |b| and the distance is not
    // negative. From the centre with radius 30 it is sqrt(900) = 30. The max absorbs rounding on
    // the circle itself.
    return -b + std::sqrt(std::max(0.0, b * b - c));
}

double Blend(int mode, double base, double blend)
{
    switch (mode) {
    case kMultiply: return base * blend;
    case kAdd: return std::min(base + blend, 1.0);
    case kScreen: return 1 - (1 - base) * (1 - blend);
    case kOverlay: return base < 0.5 ? 2 * base * blend : 1 - 2 * (1 - base) * (1 - blend);
    default: return blend;
    }
}

} // namespace

double GradientParameter(const Settings& s, int x, int y)
{
    const double px = x + 0.5, py = y + 0.5;
    switch (s.fillType) {
    case kLinear: {
        const double dx = s.endX - s.startX, dy = s.endY - s.startY;
        return ((px - s.startX) * dx + (py - s.startY) * dy) / (dx * dx + dy * dy);
    }
    case kRadial: {
        double offset = s.focalDistance * s.radius;
        // At a distance of 100 percent the focal point would lie on the circle, where the reach
        // can be 0. One pixel inside keeps it positive: radius 25 gives offset 24.
        if (offset == s.radius)
            offset = s.radius - 1;
        const double a = s.focalAngle * kPi / 180.0;
        const double fx = s.centerX + offset * std::cos(a), fy = s.centerY + offset * std::sin(a);
        const double len = std::hypot(px - fx, py - fy);
        if (len == 0)
            return 0;
        const double reach = DistanceToCircle(fx, fy, (px - fx) / len, (py - fy) / len, s.centerX, s.centerY, s.radius);
        return std::min(1.0, len / reach);
    }
    case kSweep: {
        double turn = std::atan2(py - s.sweepY, px - s.sweepX) / (2 * kPi);
        // Wraps negative angles into 0 to 1: straight up is -0.25 and becomes 0.75.
        return turn - std::floor(turn);
    }
    default:
        return 0;
    }
}

Rgba Paint(const Settings& s, int x, int y)
{
    if (s.fillType == kSolid)
        return s.solid;
    std::map<double, Rgba> sorted;   // a later stop at the same place wins
    for (const Stop& stop : s.stops)
        sorted[stop.position] = stop.color;
    const double t = GradientParameter(s, x, y);
    auto it = sorted.begin();
    Rgba color = it->second;
    double previous = it->first;
    for (++it; it != sorted.end(); ++it) {
        // Past a segment the step is 1 and the colour equals that stop; before it the step is 0
        // and nothing changes. So only the segment holding t blends.
        color = Mix(color, it->second, SmoothStep(previous, it->first, t));
        previous = it->first;
    }
    return color;
}

Rgba Compose(int blendMode, const Rgba& base, const Rgba& paint)
{
    Rgba color = paint;
    // Layer alpha limits the paint, so transparent pixels stay transparent in each mode, Replace
    // included.
    color.a *= base.a;
    if (blendMode == kReplace)
        return color;
    const double fa = color.a + base.a * (1 - color.a);
    if (fa <= 0)
        return Rgba{};
    const double k = color.a / fa;
    auto channel = [&](double b, double p) {
        return (1 - k) * b + k * ((1 - base.a) * p + base.a * Blend(blendMode, b, p));
    };
    return {channel(base.r, color.r), channel(base.g, color.g), channel(base.b, color.b), fa};
}

Rgba Expected(const Settings& s, const Rgba& base, int x, int y)
{
    return Compose(s.blendMode, base, Paint(s, x, y));
}

} // namespace FillReference
