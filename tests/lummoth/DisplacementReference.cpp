/*
 * Gives render tests an independent answer for each pixel. displacedPremultiplied turns the
 * pixel's map value into a signed amount, and Displace uses that amount to transform the pixel's
 * position and read the layer there, once per colour channel. Nothing is kept between calls, so
 * pixels can be asked for in any order.
 */
#include "DisplacementReference.h"

#include <algorithm>
#include <cmath>

namespace DisplacementReference {

using TamrelTest::Fract;

namespace {

const double kRadiansPerDegree = 0.017453292519943;

double MapPow(double a, double gamma)
{
    // Keeps zero and negative bases away from std::pow, which gives infinity for 0 to a negative
    // power. With gamma 0 even black becomes 1.
    if (a <= 0.0)
        return gamma <= 0.0 ? 1.0 : 0.0;
    return std::pow(a, gamma);
}

double Wrap(double t, int edge)
{
    if (edge == kRepeat)
        return std::fabs(Fract(t));
    if (edge == kMirror) {
        const double f = Fract(t);
        // Odd tiles run backwards: t = 1.25 has floor 1 and reads 0.75. fmod gives -1 for odd
        // negative tiles, hence the test against 0 and not 1.
        return std::fmod(std::floor(t), 2.0) != 0.0 ? 1.0 - f : f;
    }
    // kNormal and kClamp keep the raw position; Displace then blanks what lies outside for
    // kNormal.
    return t;
}

// The layer's colour at the position displaced by the amount a, its alpha
// raised by Alpha times aa.
Rgba Displace(const Image& input, double px, double py, double a, double aa, const Settings& s)
{
    const double w = input.width, h = input.height;
    // Scale 1 gives factor 1 for every a. Scale 1.5 gives 0.5 at a = 1 and 1.5 at a = -1.
    const double sx = 1.0 - (s.scaleX - 1.0) * a;
    const double sy = 1.0 - (s.scaleY - 1.0) * a;
    const double theta = s.rotation * kRadiansPerDegree * a;
    const double c = std::cos(theta), sn = std::sin(theta);
    // Turning in pixels, not fractions, keeps a non-square frame from skewing. The translate is
    // subtracted because this is a read position: 0.25 of a 64-pixel width at a = 1 reads 16
    // pixels to the left, so the picture moves right.
    const double qx = sx * (px * c + py * sn) - s.translateX * a * w;
    const double qy = sy * (-px * sn + py * c) - s.translateY * a * h;
    const double tx = qx / w + s.centerX;
    const double ty = qy / h + s.centerY;
    Rgba colour = TamrelTest::SampleLinear(input, Wrap(tx, s.edge), Wrap(ty, s.edge));
    const double inside = (s.edge != kNormal || (tx >= 0 && tx < 1 && ty >= 0 && ty < 1)) ? 1.0 : 0.0;
    colour.a = std::min(std::max(colour.a + s.alpha * aa, 0.0), 1.0) * inside;
    return colour;
}

} // namespace

double mapValue(const Image& map, int x, int y, int width, int height, const Settings& s)
{
    Rgba m;   // a missing map is transparent
    if (map.width > 0 && map.height > 0)
        m = TamrelTest::SampleLinear(map, (x + 0.5) / width, (y + 0.5) / height);
    double a = 0;
    switch (s.channel) {
    case kRed:
        a = m.r;
        break;
    case kGreen:
        a = m.g;
        break;
    case kBlue:
        a = m.b;
        break;
    case kAlpha:
        a = m.a;
        break;
    default:
        a = m.r * 0.2125 + m.g * 0.7154 + m.b * 0.0721;
        break;
    }
    a = MapPow(a, s.gamma);
    return s.invert ? 1.0 - a : a;
}

Rgba displacedPremultiplied(const Image& input, const Image& map, int x, int y, const Settings& s)
{
    const double w = input.width, h = input.height;
    const double a = mapValue(map, x, y, input.width, input.height, s);
    // Maps 0..1 onto -1..1, so 0.5 is the still point; 128/255 gives about 0.004.
    const double av = s.reflect ? (a - 0.5) * 2.0 : a;
    const double px = ((x + 0.5) / w - s.centerX) * w;
    const double py = ((y + 0.5) / h - s.centerY) * h;
    const double ca = s.chromaticAberration * 0.1;
    const Rgba green = Displace(input, px, py, av, av, s);
    // Red and blue are read at amounts shifted either way, but the alpha is green's alone.
    Rgba colour{Displace(input, px, py, av - ca, av, s).r, green.g, Displace(input, px, py, av + ca, av, s).b,
                green.a};
    if (s.showMap)
        colour = Rgba{a, a, a, 1.0};
    return {colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a};
}

} // namespace DisplacementReference
