/*
 * Works out one output pixel of the brick look in double precision. Expected finds the cell a
 * pixel lies in, takes a single base colour for the whole cell and lays the grey from Shade over
 * it. Shade starts from a neutral 0.5 and mixes in the stud rim, the stud's shadow and two dark
 * edges in turn, so their order affects the result.
 */
#include "BrickReference.h"

#include <cmath>

namespace BrickReference {

using TamrelTest::Clamp01;
using TamrelTest::SmoothStep;

namespace {

const double kStudRad = 0.3;
const double kStudHeight = 0.2;
const double kStudBorder = 0.03;

double Overlay(double base, double shade)
{
    // A shade of 0.5 gives back the base in both branches, and a lower one darkens it.
    return base < 0.5 ? 2.0 * base * shade : 1.0 - 2.0 * (1.0 - base) * (1.0 - shade);
}

} // namespace

double Shade(double qx, double qy, double pixelsPerGrid)
{
    const double r = std::hypot(qx, qy);
    const double light = SmoothStep(-kStudRad, kStudRad, qy);
    double shade = 0.5;

    const double m = kStudRad - 0.5 * kStudBorder;
    if (std::fabs(r - m) <= 0.5 * kStudBorder) {
        // Coverage is highest in the middle of the ring and falls to zero at its borders. With
        // 30-pixel cells the peak is 0.5 x 30 x 0.015 = 0.225.
        const double rimAlpha = 0.5 * Clamp01(pixelsPerGrid * (0.5 * kStudBorder - std::fabs(r - m)));
        shade += (light - shade) * rimAlpha;
    }

    // The bound on qx keeps the acos argument within -1..1. For cells under about 3.3 pixels it is
    // negative, so there is no shadow.
    if (std::fabs(qx) <= kStudRad - 1.0 / pixelsPerGrid && qy <= 0.0) {
        // The height of the stud circle's lower arc at this qx, -0.3 in the middle.
        const double yInt = -std::sin(std::acos(qx / kStudRad)) * kStudRad;
        const double f = 0.5 * SmoothStep(0.0, kStudHeight, (yInt - qy) * 1.5 * std::exp(-qx * qx));
        const double alpha = qy <= yInt ? 1.0 : Clamp01(1.0 - pixelsPerGrid * std::fabs(r - kStudRad));
        shade += (f - shade) * 0.5 * alpha;
    }

    if (0.5 - qx <= kStudBorder)
        shade += (0.3 - shade) * 0.3;
    if (0.5 + qy <= kStudBorder)
        shade += (0.3 - shade) * 0.3;
    return shade;
}

Colour Expected(const Picture& input, int x, int y, int brickPixels)
{
    // Rounded to single precision before use; 96 pixels in bricks of 30 give about 3.2 cells.
    const double gridX = double(float(double(input.width()) / brickPixels));
    const double gridY = double(float(double(input.height()) / brickPixels));
    const double u = (x + 0.5) / input.width();
    // Host rows run downwards while v runs upwards, so cells are counted from the bottom.
    const double v = 1.0 - (y + 0.5) / input.height();
    const double sx = u * gridX;
    const double sy = v * gridY;
    const double gx = std::floor(sx);
    const double gy = std::floor(sy);
    const double qx = sx - gx - 0.5;
    const double qy = sy - gy - 0.5;
    // The cell's colour from its corner at the smallest x and largest uv.y.
    const Colour base = input.bilinear(gx / gridX, 1.0 - gy / gridY);
    const double shade = Shade(qx, qy, input.width() / gridX);
    const Colour out{Overlay(base.r, shade), Overlay(base.g, shade), Overlay(base.b, shade), base.a};
    return TamrelTest::Premultiplied(out);
}

} // namespace BrickReference
