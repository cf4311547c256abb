#include "PrismetReference.h"

#include <algorithm>
#include <cmath>

namespace PrismetReference {

namespace {

double saturate(double v) { return std::min(1.0, std::max(0.0, v)); }

double quantize8(double v) { return std::round(saturate(v) * 255.0) / 255.0; }

const Rgba& texel(const Image& image, int x, int y)
{
    x = std::min(image.width - 1, std::max(0, x));
    y = std::min(image.height - 1, std::max(0, y));
    return image.at(x, y);
}

double channelOf(const Rgba& c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; }

} // namespace

void offsetFactors(int order, int factors[3])
{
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
    const double k = s != 0 ? 1.0 / s : 0.0;
    sx = cx + ox + k * (x + 0.5 - cx);
    sy = cy + oy + k * (y + 0.5 - cy);
}

Rgba sampleWrapped(const Image& image, double px, double py)
{
    double u = px / image.width;
    double v = py / image.height;
    u -= std::floor(u);
    v -= std::floor(v);
    const double tx = u * image.width - 0.5;
    const double ty = v * image.height - 0.5;
    const int x0 = int(std::floor(tx));
    const int y0 = int(std::floor(ty));
    const double fx = tx - x0;
    const double fy = ty - y0;
    const Rgba& c00 = texel(image, x0, y0);
    const Rgba& c10 = texel(image, x0 + 1, y0);
    const Rgba& c01 = texel(image, x0, y0 + 1);
    const Rgba& c11 = texel(image, x0 + 1, y0 + 1);
    auto mix = [&](double Rgba::*channel) {
        const double bottom = c00.*channel * (1 - fx) + c10.*channel * fx;
        const double top = c01.*channel * (1 - fx) + c11.*channel * fx;
        return bottom * (1 - fy) + top * fy;
    };
    return Rgba{mix(&Rgba::r), mix(&Rgba::g), mix(&Rgba::b), mix(&Rgba::a)};
}

double lighten(double v, double o)
{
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
    const Rgba stored{quantize8(p.r), quantize8(p.g), quantize8(p.b), quantize8(p.a)};
    if (stored.a == 0)
        return Rgba{};
    return Rgba{quantize8(stored.r / stored.a), quantize8(stored.g / stored.a), quantize8(stored.b / stored.a),
                stored.a};
}

} // namespace PrismetReference
