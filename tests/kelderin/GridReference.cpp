/*
 * Recomputes a cell's content and its sweep value without any shared state, so the functions can
 * be called in any order. A pixel goes through FitSmallUV to get unit-square coordinates, which
 * ShapeAlpha turns into coverage. Most shapes there are built as a distance that is negative
 * inside, combined with min for union and max for intersection, and faded by Inside. LinearAffect
 * is independent of this path and works on the cell's centre alone.
 */
#include "GridReference.h"

#include "support/GlslMaths.h"

#include <algorithm>
#include <cmath>

namespace GridReference {

using TamrelTest::SmoothStep;

namespace {

const double kSqrt2 = 1.4142135623730951;

// Inside a signed distance below 0, fading over `edge` outside.
double Inside(double distance, double edge)
{
    // The fade lies on the negative side: with an edge of 0.1, distance -0.1 gives 1, -0.05 gives
    // 0.5 and 0 gives 0.
    return 1 - SmoothStep(-edge, 0, distance);
}

// A regular polygon's distance measure about the square's centre.
double Polygon(double px, double py, double turn, double sector)
{
    const double a = std::atan2(px, py) + turn;
    // Rounding a / sector picks the nearest side, and the cosine projects the point onto that
    // side's normal, so the value is constant along a side.
    return std::cos(std::floor(0.5 + a / sector) * sector - a) * std::hypot(px, py);
}

double Heart(double x, double y, double edge)
{
    const double g = 1 + 0.47572011286185856 * std::sin(11.30958 + y * 0.5) * 0.09071795328941251;
    x *= 0.5 + g * 0.5;
    y *= 1.5 - g * 0.5;
    x *= 0.6;
    y *= 0.6;
    y = -0.1 - y * 1.2 + std::fabs(x) * (1 - std::fabs(x));
    // Here the fade lies outside the radius: full at 0.5, gone at 0.5 + edge.
    return SmoothStep(-edge, 0, 0.5 - std::hypot(x, y));
}

// A plus of arm half-width `w` and reach `r` in (x, y).
double Plus(double x, double y, double w, double r)
{
    // With w 0.3 and r 0.4 a point is inside when |x| and |y| are both below 0.4 and the smaller
    // is below 0.1.
    return std::max(std::min(std::fabs(x) + w, std::fabs(y) + w), std::max(std::fabs(x), std::fabs(y))) - r;
}

} // namespace

double ShapeAlpha(int type, double u, double v, double edge)
{
    const double px = 0.5 - u, py = 0.5 - v;   // from the point to the centre
    switch (type) {
    case kCircle:
        return 1 - SmoothStep(0.5 - edge, 0.5, std::hypot(u - 0.5, v - 0.5));
    case kRing: {
        const double len = std::hypot(px, py);
        return Inside(std::max(len - 0.5, 0.3 - len), edge);
    }
    case kHeart:
        return Heart(1 - 2 * u, 1 - 2 * v, edge);
    case kCross:
        return Inside(Plus(kSqrt2 / 2 * (px - py), kSqrt2 / 2 * (px + py), 0.3, 0.4), edge);
    case kTriangle:
        return Inside(Polygon(px, py, 1.0471975511965976, 2.0943951023931953) - 0.25, edge);
    case kRectangle: {
        const double dx = std::max(-u, u - 1), dy = std::max(-v, v - 1);
        return Inside(std::hypot(std::max(0.0, dx), std::max(0.0, dy)) + std::min(0.0, std::max(dx, dy)), edge);
    }
    case kHexagon:
        return Inside(Polygon(px, py, 0.5235987755982988, 1.0471975511965976) - 0.4, edge);
    case kOctagon:
        return Inside(Polygon(px, py, 0.39269908169872414, 0.7853981633974483) - 0.4, edge);
    case kTShape: {
        // The plus with its bar shifted: |x - 0.2 +- 0.2| is |x| + 0.2 about 0.2.
        const double x = -py, y = px;
        const double bar = std::max(std::fabs(x - 0.2 + 0.2), std::fabs(x - 0.2 - 0.2));
        const double stem = std::max(std::fabs(y - 0.2), std::fabs(y + 0.2));
        return Inside(std::max(std::min(bar, stem), std::max(std::fabs(x), std::fabs(y))) - 0.3, edge);
    }
    case kChevron: {
        const double x = (px - py) / kSqrt2, y = (px + py) / kSqrt2;
        const double outer = std::max(std::fabs(x), std::fabs(y)) - 0.3;
        // A second square centred on (0.3, 0.3) is subtracted through -cut, leaving an L that the
        // 45 degree turn stands on its corner.
        const double cut = std::max(std::fabs(x - 0.3), std::fabs(y - 0.3)) - 0.3;
        return Inside(std::max(outer, -cut), edge);
    }
    default:
        return 0;
    }
}

void FitSmallUV(double px, double py, double originX, double originY, double cellW, double cellH, double& u,
                double& v)
{
    // In a 200 x 100 cell the side is 100, so u runs from 0 to 1 between 50 and 150 pixels; points
    // beyond fall outside 0..1.
    const double side = std::min(cellW, cellH);
    u = (px - (originX + (cellW - side) / 2)) / side;
    v = (py - (originY + (cellH - side) / 2)) / side;
}

double LinearAffect(double cx, double cy, double width, double height, double angle, double range, double feather)
{
    const double a = angle * 3.14159265358979323846 / 180.0;
    // The sweep line runs along (-sin a, cos a) through the quadrant's corner.
    const double dx = -std::sin(a), dy = std::cos(a);
    auto distance = [&](double x, double y, double ox, double oy) { return std::fabs(dx * (y - oy) - dy * (x - ox)); };
    double sx = 0, sy = 0;   // start corner
    if (angle >= 90 && angle < 180)
        sx = width;
    else if (angle >= 180 && angle < 270)
        sx = width, sy = height;
    else if (angle >= 270)
        sy = height;
    // The span: the farthest corner from the start line.
    double span = 0;
    for (double x : {0.0, width})
        for (double y : {0.0, height})
            span = std::max(span, distance(x, y, sx, sy));
    // Adding the feather to the span lets range 1 affect even the farthest corner fully. At angle
    // 0, width 900 and feather 100, a centre at x = 450 has d = 0.45, and range 0.5 returns 0.5.
    const double ff = feather / (span + feather);
    const double d = distance(cx, cy, sx, sy) / (span + feather);
    // Without a feather the fade would have zero width, so a plain threshold replaces it.
    if (ff <= 0)
        return d < range ? 1 : 0;
    return 1 - SmoothStep(range - ff, range, d);
}

} // namespace GridReference
