/*
 * Expected works one output pixel backwards: LayerInverse maps its centre into each layer,
 * LayerColour bends that position through the lens, wraps it, samples and grades it, and the two
 * colours are then cross-faded, clamped and premultiplied. Both layers share one Settings and
 * differ only in their inverse, their picture and their lens strength. Nothing is clamped before
 * the cross-fade, so graded values may leave 0 to 1 on the way.
 */
#include "PassimoReference.h"

#include <algorithm>
#include <cmath>

namespace PassimoReference {

using TamrelTest::Colour;
using TamrelTest::Picture;

namespace {

const double kRadiansPerDegree = 0.017453292519943;

double Weight(double progress, int mode)
{
    // Ping Pong climbs to 1 at half-way and falls back, so progress 0.25 and 0.75 both give 0.5.
    return mode == kStaticEnd ? progress : 1.0 - std::fabs(1.0 - 2.0 * progress);
}

// Repeat and Mirror per axis: the fraction, flipped in odd cells for Mirror.
double Wrap(double t, int layerMode)
{
    if (layerMode == kNormal)
        return t;
    const double q = std::fabs(t - std::floor(t));
    // The floored modulo keeps negative cells right: t = -0.25 lies in cell -1, fraction 0.75, and
    // Mirror flips it to 0.25.
    const bool flip = layerMode == kMirror && TamrelTest::GlslMod(std::floor(t), 2.0) != 0.0;
    return flip ? 1.0 - q : q;
}

Colour SampleThroughLens(const Picture& picture, double u, double v, double k, int layerMode)
{
    const double tx = u - 0.5, ty = v - 0.5;
    // The stretch grows with the squared distance from the middle: at a corner that is 0.5, so k =
    // 1 moves u = 1 to 1.25.
    const double f = 1.0 + (tx * tx + ty * ty) * k;
    return picture.bilinear(Wrap(f * tx + 0.5, layerMode), Wrap(f * ty + 0.5, layerMode));
}

Colour LayerColour(const Picture& picture, double u, double v, double k, double aberration, const Settings& s)
{
    // The cut tests the position before the lens, so a lens that reaches past the edge is left to
    // the sampler.
    if (s.layerMode == kNormal && std::fabs(std::floor(u)) + std::fabs(std::floor(v)) > 0.0001)
        return Colour{0, 0, 0, 0};
    const Colour r = SampleThroughLens(picture, u, v, k + aberration, s.layerMode);
    const Colour g = SampleThroughLens(picture, u, v, k, s.layerMode);
    const Colour b = SampleThroughLens(picture, u, v, k - aberration, s.layerMode);
    return Graded(Colour{r.r, g.g, b.b, g.a}, s);
}

} // namespace

Inverse LayerInverse(const Settings& s, bool start, double width, double height)
{
    const double wO = Weight(s.progress, s.offsetMode);
    const double wS = Weight(s.progress, s.scaleMode);
    const double wR = Weight(s.progress, s.rotationMode);
    const double offX = s.offsetX * width, offY = s.offsetY * height;
    const double sx = s.scaleX + 1, sy = s.scaleY + 1;
    double posX = width / 2 + (offX + s.wiggleX) * wO;
    double posY = height / 2 + (offY + s.wiggleY) * wO;
    double scaleX = (sx + s.wiggleScaleX) * wS + (1 - wS);
    double scaleY = (sy + s.wiggleScaleY) * wS + (1 - wS);
    double angle = (s.rotation + s.wiggleRotation) * wR;
    // offsetMode alone picks this branch, even for scale and rotation. Taking out the full offset,
    // scale and angle, but not the wiggle, lets the end layer finish at rest: scaleX 1 at weight
    // 0.5 gives 1.5 / 2 = 0.75.
    if (!start && s.offsetMode == kStaticEnd) {
        posX -= offX;
        posY -= offY;
        if (sx == 0 || sy == 0)
            return Inverse();   // a scale that cannot be divided out: drawn as it is
        scaleX /= sx;
        scaleY /= sy;
        angle -= s.rotation;
    }
    const double cx = s.centerIsMiddle ? width / 2 : s.centerX;
    const double cy = s.centerIsMiddle ? height / 2 : s.centerY;
    // Output = R S (p - centre) + position; back: p = centre + S^-1 R^-1 (q - position).
    const double det = scaleX * scaleY;
    if (std::fabs(det) < 1e-6)
        return Inverse();
    const double co = std::cos(angle * kRadiansPerDegree), si = std::sin(angle * kRadiansPerDegree);
    Inverse inv;
    // R^-1 = [co si; -si co], then divide rows by the scale.
    inv.a = co / scaleX;
    inv.c = si / scaleX;
    inv.b = -si / scaleY;
    inv.d = co / scaleY;
    // The translation is solved last so that the output point (posX, posY) maps back exactly to
    // the centre.
    inv.e = cx - (inv.a * posX + inv.c * posY);
    inv.f = cy - (inv.b * posX + inv.d * posY);
    return inv;
}

Colour Graded(const Colour& colour, const Settings& s)
{
    const double c = 1.0 - std::fabs(1.0 - 2.0 * s.progress);
    const double tint = s.tint * c, hueAdjust = s.hue * c * 6.2831853, saturation = s.saturation * c + 1;
    const double brightness = s.brightness * c, contrast = c * s.contrast + 1;

    // Taken before the tint and used again as the grey point of the saturation below.
    const double luminance = 0.2125 * colour.r + 0.7154 * colour.g + 0.0721 * colour.b;
    const double r = colour.r + (s.tintR * luminance - colour.r) * tint;
    const double g = colour.g + (s.tintG * luminance - colour.g) * tint;
    const double b = colour.b + (s.tintB * luminance - colour.b) * tint;
    const double Y = 0.299 * r + 0.587 * g + 0.114 * b;
    double I = 0.595716 * r - 0.274453 * g - 0.321263 * b;
    double Q = 0.211456 * r - 0.522591 * g + 0.31135 * b;
    const double chroma = std::hypot(I, Q);
    if (chroma > 0) {
        const double hue = std::atan2(Q, I) - hueAdjust;
        I = chroma * std::cos(hue);
        Q = chroma * std::sin(hue);
    }
    double out[3] = {Y + 0.9563 * I + 0.6210 * Q, Y - 0.2721 * I - 0.6474 * Q, Y - 1.1070 * I + 1.7046 * Q};
    for (double& v : out) {
        v = luminance + (v - luminance) * saturation;
        v += brightness;
        v = (v - 0.5) * contrast + 0.5;
    }
    return Colour{out[0], out[1], out[2], colour.a};
}

Colour Expected(const Picture& start, const Picture* end, int x, int y, const Settings& s)
{
    const double w = start.width(), h = start.height();
    const double px = x + 0.5, py = y + 0.5;
    const bool staticEnd = s.distortionMode == kStaticEnd;
    const double e = Weight(s.progress, s.distortionMode);
    const double k0 = -s.distortion * e;
    // With Static End the end layer's lens relaxes to 0 while the start layer's builds up:
    // distortion 0.4 at progress 0.25 gives k0 = -0.1 and k1 = 0.3.
    const double k1 = staticEnd ? s.distortion - e * s.distortion : -s.distortion * e;
    const double aberration = e * s.aberration;

    const Inverse i0 = LayerInverse(s, true, w, h);
    const Inverse i1 = LayerInverse(s, false, w, h);
    const Colour c0 = LayerColour(start, (i0.a * px + i0.c * py + i0.e) / w, (i0.b * px + i0.d * py + i0.f) / h, k0,
                                  aberration, s);
    // No target layer: a transparent picture.
    static const Picture kTransparent{TamrelHost::World(1, 1, TamrelHost::Depth::Eight)};
    // The end layer is also divided by the start picture's size, since both share its frame.
    const Colour c1 = LayerColour(end ? *end : kTransparent, (i1.a * px + i1.c * py + i1.e) / w,
                                  (i1.b * px + i1.d * py + i1.f) / h, k1, aberration, s);
    Colour mixed = TamrelTest::Mix(c0, c1, s.progress);
    // Clamping after the mix matters: 1.4 and 0.4 half-way give 0.9, where clamping each first
    // would give 0.7.
    mixed.r = TamrelTest::Clamp01(mixed.r);
    mixed.g = TamrelTest::Clamp01(mixed.g);
    mixed.b = TamrelTest::Clamp01(mixed.b);
    return TamrelTest::Premultiplied(mixed);
}

} // namespace PassimoReference
