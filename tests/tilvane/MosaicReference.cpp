/*
 * Works out, for one pixel, the mosaic cell it falls in and how far a cell's centre lies along a
 * linear or radial transition. A pixel goes through squareCell or triangleCell first; the
 * resulting centre, not the pixel, is then passed to linearT or radialT, so a whole cell shares
 * one position. Nothing is kept between calls.
 */
#include "MosaicReference.h"

#include <algorithm>
#include <cmath>

namespace MosaicReference {

using TamrelTest::GlslMod;

namespace {

Point Restrain(const Point& p, int frameWidth, int frameHeight)
{
    // The inner max keeps the upper bound from falling below 1 in a frame under two pixels.
    return {std::min(std::max(p.x, 1.0), std::max(frameWidth - 1.0, 1.0)),
            std::min(std::max(p.y, 1.0), std::max(frameHeight - 1.0, 1.0))};
}

// Distance from p to the line through a along d.
double LineDistance(const Point& p, const Point& a, const Point& d)
{
    return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / std::hypot(d.x, d.y);
}

void Sweep(int w, int h, double direction, Point& start, Point& c1, Point& c2, Point& on)
{
    double a = std::fmod(direction, 360.0);
    // fmod keeps the sign, so -60 becomes 300 and takes the last branch.
    if (a < 0)
        a += 360.0;
    if (a < 90) {
        start = {0, 0}; c1 = {0, 0}; c2 = {double(w), double(h)};
    } else if (a < 180) {
        start = {double(w), 0}; c1 = {double(w), 0}; c2 = {0, double(h)};
    } else if (a < 270) {
        start = {double(w), double(h)}; c1 = {0, 0}; c2 = {double(w), double(h)};
    } else {
        start = {0, double(h)}; c1 = {double(w), 0}; c2 = {0, double(h)};
    }
    const double radians = direction * 0.017453292519943;
    on = {-std::sin(radians), std::cos(radians)};
}

double SweepLength(int w, int h, double direction)
{
    Point start, c1, c2, on;
    Sweep(w, h, direction, start, c1, c2, on);
    // The two corners never lie on the same side of the line through the origin, so the distances
    // add up to the frame's extent: 64 x 40 gives 64 at 0 degrees, 40 at 90.
    return LineDistance(c1, Point(), on) + LineDistance(c2, Point(), on);
}

double HalfDiagonal(int w, int h)
{
    return std::sqrt(w * 0.5 * w * 0.5 + h * 0.5 * h * 0.5);
}

} // namespace

Cell squareCell(int x, int y, double width, double height, int frameWidth, int frameHeight)
{
    Cell cell;
    // Colour stays unrestrained: at width 10 in a 64-pixel frame, x = 63 gives 65, while the
    // centre becomes 63.
    cell.colour = {x - GlslMod(x, width) + width * 0.5, y - GlslMod(y, height) + height * 0.5};
    cell.centre = Restrain(cell.colour, frameWidth, frameHeight);
    return cell;
}

Cell triangleCell(int x, int y, double width, double height, double maxWidth, double maxHeight, int frameWidth,
                  int frameHeight)
{
    const Point q{x + y * (maxWidth * 0.5) / maxHeight, double(y)};
    const Point o{GlslMod(q.x, width), GlslMod(q.y, height)};
    // Compares o.x / width with o.y / height without dividing; a tie goes to the first half.
    const Point corner = o.x * height >= o.y * width ? Point{width * 0.675, height * 0.375}
                                                      : Point{width * 0.32, height * 0.625};
    const Point v{q.x - o.x + corner.x, q.y - o.y + corner.y};
    Cell cell;
    // Undoes the shear, which needs width / height to equal maxWidth / maxHeight.
    cell.colour = {v.x - v.y * (width * 0.5) / height, v.y};
    cell.centre = Restrain(cell.colour, frameWidth, frameHeight);
    return cell;
}

double linearT(const Point& centre, int frameWidth, int frameHeight, double direction, double feather)
{
    Point start, c1, c2, on;
    Sweep(frameWidth, frameHeight, direction, start, c1, c2, on);
    return LineDistance(centre, start, on) / (SweepLength(frameWidth, frameHeight, direction) + feather);
}

double radialT(const Point& centre, int frameWidth, int frameHeight, double feather)
{
    return std::hypot(centre.x - frameWidth * 0.5, centre.y - frameHeight * 0.5) /
           (HalfDiagonal(frameWidth, frameHeight) + feather);
}

double linearFeatherWidth(int frameWidth, int frameHeight, double direction, double feather)
{
    // Shares linearT's denominator, so the far end's t plus this width is 1: 64 / 94 + 30 / 94.
    return feather / (SweepLength(frameWidth, frameHeight, direction) + feather);
}

double radialFeatherWidth(int frameWidth, int frameHeight, double feather)
{
    return feather / (HalfDiagonal(frameWidth, frameHeight) + feather);
}

} // namespace MosaicReference
