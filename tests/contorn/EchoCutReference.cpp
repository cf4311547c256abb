/*
 * Computes, one pixel at a time, the colour a rendered frame is compared with. Expected starts
 * from the pixel's own background and lays the echoes over it, the last echo first. For each echo,
 * EchoSource maps the pixel back into the layer, ShapeDistance measures that point against the
 * shape, and the distance gives both the picture's coverage and the strength of the edge. Colours
 * are premultiplied before Over blends them.
 */
#include "EchoCutReference.h"

#include <algorithm>
#include <cmath>

namespace EchoCutReference {

using TamrelTest::Clamp01;
using TamrelTest::SmoothStep;

namespace {

const double kSqrt2 = 1.4142135623730951;
const double kPi = 3.14159265358979323846;
const double kRadiansPerDegree = kPi / 180.0;

// Picks the side nearest in angle and projects the point onto its normal, so size1 runs from the
// centre to a side, not to a corner. With 6 sides, (0, 100) lies 30 degrees off the normal: 86.6 -
// size1.
double Polygon(double px, double py, int sides, double size1)
{
    const double a = std::atan2(px, py) + kPi / sides;
    const double k = 2.0 * kPi / sides;
    return std::cos(std::floor(0.5 + a / k) * k - a) * std::hypot(px, py) - size1;
}

double MirrorWrap(double x)
{
    // Reflects at each whole number: -0.25 gives 0.25, 1.25 gives 0.75, 2.25 gives 0.25.
    x = std::fabs(x);
    const double f = x - std::floor(x);
    const bool odd = std::fmod(std::floor(x), 2.0) != 0.0;
    return odd ? 1.0 - f : f;
}

Colour Over(const Colour& prev, const Colour& src)
{
    // Holds for premultiplied colours only: src is added whole, prev by what src lets through.
    const double k = 1.0 - src.a;
    return Colour{src.r + prev.r * k, src.g + prev.g * k, src.b + prev.b * k, src.a + prev.a * k};
}

Colour Scaled(const Colour& c, double k) { return Colour{c.r * k, c.g * k, c.b * k, c.a * k}; }

} // namespace

double ShapeDistance(int shapeType, double x, double y, double ox, double oy, double s1, double s2)
{
    const double px = ox - x;
    const double py = oy - y;
    switch (shapeType) {
    case Circle:
        return std::hypot(x - ox, y - oy) - s1;
    case Ring: {
        const double l = std::hypot(px, py);
        // Inside both bounds at once: s1 is the outer radius, s2 the inner; with s2 above s1
        // nothing is inside.
        return std::max(l - s1, -(l - s2));
    }
    case Cross: {
        const double u = kSqrt2 / 2.0 * (px - py);
        const double v = kSqrt2 / 2.0 * (px + py);
        // The larger of the two is |u| + |s2|, so sizes 300 and 50 give diagonal arms reaching 150
        // from the centre and 100 to either side of their axis.
        const double r1 = std::max(std::fabs(u - s2), std::fabs(u + s2));
        const double r2 = std::max(std::fabs(v - s2), std::fabs(v + s2));
        const double r3 = std::max(std::fabs(u), std::fabs(v));
        return std::max(std::min(r1, r2), r3) - s1 / 2.0;
    }
    case Triangle:
        return Polygon(px, py, 3, s1);
    case Rectangle: {
        const double dx = std::max((ox - s1) - x, x - (ox + s1));
        const double dy = std::max((oy - s2) - y, y - (oy + s2));
        // s1 and s2 are half extents. Outside a corner by 3 and 4 the distance is 5; inside, it is
        // the nearest side's, negative.
        return std::hypot(std::max(0.0, dx), std::max(0.0, dy)) + std::min(0.0, std::max(dx, dy));
    }
    case Hexagon:
        return Polygon(px, py, 6, s1);
    case Octagon:
        return Polygon(px, py, 8, s1);
    case TShape: {
        const double u = -py;
        const double v = px;
        // Sizes 300 and 50 give a full-width bar from 50 above the centre to 150 below (y
        // downwards), and a stem 100 to either side of the axis.
        const double r1 = std::max(std::fabs(u - s2 + s2), std::fabs(u - s2 - s2));
        const double r2 = std::max(std::fabs(v - s2), std::fabs(v + s2));
        const double r3 = std::max(std::fabs(u), std::fabs(v));
        return std::max(std::min(r1, r2), r3) - s1 / 2.0;
    }
    case Chevron: {
        const double u = (px - py) / kSqrt2;
        const double v = (px + py) / kSqrt2;
        const double r1 = std::max(std::fabs(u), std::fabs(v)) - s1;
        const double r2 = std::max(std::fabs(u - s1), std::fabs(v - s1)) - s1;
        // A turned square less its copy shifted by s1 along both axes, which leaves an L with its
        // corner towards greater x; s2 plays no part.
        return std::max(r1, -r2);
    }
    default:
        return 0.0;
    }
}

void EchoSource(const Settings& s, int i, double x, double y, double& qx, double& qy)
{
    // Echo i is the layer moved to centre - i x offset, scaled by 1 - i x
    // scale offset and turned by i x rotation offset about the centre; the
    // pixel samples it through the inverse. Steps in single precision, as
    // the renderer computes them.
    const float step = float(i);
    const double sx = double(1.0f - step * float(s.scaleXOffset));
    const double sy = double(1.0f - step * float(s.scaleYOffset));
    // A layer scaled to nothing has no inverse: at a scale offset of 0.1, echo 10 would divide by
    // zero, so the pixel samples itself.
    if (std::fabs(sx * sy) < 1e-6) {
        qx = x;
        qy = y;
        return;
    }
    const double px = s.centreX - double(step * float(s.positionXOffset));
    const double py = s.centreY - double(step * float(s.positionYOffset));
    const double angle = double(step * float(s.rotationOffset)) * kRadiansPerDegree;
    const double dx = x - px;
    const double dy = y - py;
    // R(-angle) then S^-1.
    const double rx = std::cos(angle) * dx + std::sin(angle) * dy;
    const double ry = -std::sin(angle) * dx + std::cos(angle) * dy;
    // Dividing undoes the scale: at 0.8, a pixel 80 from the centre samples 100 from it.
    qx = s.centreX + rx / sx;
    qy = s.centreY + ry / sy;
}

Colour Expected(const Picture& input, int x, int y, const Settings& s)
{
    const double posX = x + 0.5;
    const double posY = y + 0.5;
    Colour background = input.at(x, y);
    if (s.transparentBackground)
        background.a = 0;
    Colour result = TamrelTest::Premultiplied(background);

    const double edgeSize = s.edgeIsShadow ? s.shadowSize : s.strokeSize;
    const double edgeOpacity = s.edgeIsShadow ? s.shadowOpacity : s.strokeOpacity;
    const Colour& edgeColour = s.edgeIsShadow ? s.shadowColor : s.strokeColor;
    const double angle = s.rotation * kRadiansPerDegree;
    const int instances = std::min(std::max(s.instances, 1), 20);

    // Echo 0 is drawn last and so lies on top.
    for (int i = instances - 1; i >= 0; --i) {
        double qx, qy;
        EchoSource(s, i, posX, posY, qx, qy);
        // The shape turned about its centre.
        const double dx = qx - s.centreX;
        const double dy = qy - s.centreY;
        const double shapeX = s.centreX + std::cos(angle) * dx - std::sin(angle) * dy;
        const double shapeY = s.centreY + std::sin(angle) * dx + std::cos(angle) * dy;
        // Positive d is the side that keeps the picture. The shape is tested at the sampled point,
        // so it moves, scales and turns with its echo.
        const double d = (s.fillOutside ? 1.0 : -1.0) *
                         ShapeDistance(s.shapeType, shapeX, shapeY, s.centreX, s.centreY,
                                       s.size1 + s.size1Offset * i, s.size2 + s.size2Offset * i);
        const double coverage = SmoothStep(0.0, 1.0, d);
        const double edgeDistance = std::fabs(d - 1.0);
        double edge = 0.0;
        if (d - 1.0 < 0.0) {
            // The shadow fades from the edge over its whole size, the stroke stays full and falls
            // off within one pixel. A size of 0 would hand SmoothStep two equal limits.
            edge = s.edgeIsShadow ? (edgeSize > 0 ? 1.0 - SmoothStep(0.0, edgeSize, edgeDistance) : 0.0)
                                  : 1.0 - SmoothStep(edgeSize, edgeSize + 1.0, edgeDistance);
            edge = Clamp01(edge);
        }

        Colour colour = input.bilinear(MirrorWrap(qx / input.width()), MirrorWrap(qy / input.height()));
        colour.a *= coverage;
        // Squaring steepens the fade: a shadow of size 100 at d = -49 has edge 0.5, so 0.25 x
        // opacity 0.4 = 0.1.
        const Colour edgeColourHere{edgeColour.r, edgeColour.g, edgeColour.b,
                                    edgeColour.a * edge * edge * edgeOpacity};
        const Colour echo = Over(TamrelTest::Premultiplied(edgeColourHere), TamrelTest::Premultiplied(colour));
        result = Over(result, Scaled(echo, Clamp01(1.0 - s.opacityOffset * i)));
    }
    return result;
}

} // namespace EchoCutReference
