/*
 * Works out one output pixel at a time. Each colour channel gets its own sampling position from
 * order, distance, angle and scale, is read there with wrapping and is then lightened, while alpha
 * comes from the unmoved pixel. expectedOutput goes through passPremultiplied and adds the losses
 * of 8-bit storage, so it is the value to hold against a rendered frame.
 */
#include "PrismetReference.h"

#include <algorithm>
#include <cmath>

namespace PrismetReference {

using TamrelTest::Clamp01;
using TamrelTest::Quantize8;

namespace {

double channelOf(const Rgba& c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; }

} // namespace

void offsetFactors(int order, int factors[3])
{
    // Rows are orders, columns R, G and B. A factor of -1 samples further left at angle 0, which
    // moves that channel's picture to the right.
    static const int kTable[6][3] = {{-1, 0, 1}, {-1, 1, 0}, {0, -1, 1}, {1, -1, 0}, {0, 1, -1}, {1, 0, -1}};
    for (int c = 0; c < 3; ++c)
        factors[c] = (order >= 0 && order < 6) ? kTable[order][c] : 1;
}

void samplePosition(const Image& image, const Settings& settings, int channel, int x, int y, double& sx,
                    double& sy)
{
    int factors[3];
    offsetFactors(settings.order, factors);
    const double radians = settings.angle * M_PI / 180.0;
    const double ox = factors[channel] * settings.distance * std::cos(radians);
    const double oy = factors[channel] * settings.distance * std::sin(radians);
    const double cx = image.width * 0.5;
    const double cy = image.height * 0.5;
    const double s = settings.scale[channel];
    // A scale of 0 would divide by zero; with k = 0 every pixel samples the same point, the centre
    // plus the offset.
    const double k = s != 0 ? 1.0 / s : 0.0;
    sx = cx + ox + k * (x + 0.5 - cx);
    sy = cy + oy + k * (y + 0.5 - cy);
}

Rgba sampleWrapped(const Image& image, double px, double py)
{
    // Subtracting the floor wraps negative positions too: -0.25 becomes 0.75.
    const double u = px / image.width;
    const double v = py / image.height;
    return TamrelTest::SampleLinear(image, u - std::floor(u), v - std::floor(v));
}

double lighten(double v, double o)
{
    // Positive amounts move towards 1, negative ones towards 0: 0.4 becomes 0.7 at 0.5 and 0.2 at
    // -0.5.
    return o >= 0 ? v + (1.0 - v) * o : v * (1.0 + o);
}

Rgba passPremultiplied(const Image& image, int x, int y, const Settings& settings)
{
    double value[3];
    for (int c = 0; c < 3; ++c) {
        double sx, sy;
        samplePosition(image, settings, c, x, y, sx, sy);
        value[c] = lighten(channelOf(sampleWrapped(image, sx, sy), c), settings.lightness[c]);
    }
    const double a = image.at(x, y).a;
    return Rgba{a * value[0], a * value[1], a * value[2], a};
}

Rgba expectedOutput(const Image& image, int x, int y, const Settings& settings)
{
    const Rgba p = passPremultiplied(image, x, y, settings);
    // Rounding before the division matters: at alpha 160, level 101 premultiplies to 63.4, is
    // stored as 63 and comes back as 100.
    const Rgba stored{Quantize8(p.r), Quantize8(p.g), Quantize8(p.b), Quantize8(p.a)};
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
    if (stored.a == 0)
        return Rgba{};
    return Rgba{Quantize8(stored.r / stored.a), Quantize8(stored.g / stored.a), Quantize8(stored.b / stored.a),
                stored.a};
}

} // namespace PrismetReference
