/*
 * Works out the value a test expects for one keyed pixel. expectedOutput chains the two halves:
 * keyedPremultiplied keys the pixel, and throughOutputPass then applies the 8-bit storage losses.
 * The mask and the spill start from the same distance to the key in the (Cb, Cr) plane, less the
 * similarity threshold, and differ only in the width of their ramp.
 */
#include "ChromaKeyReference.h"

#include <algorithm>
#include <cmath>

namespace ChromaKeyReference {

using TamrelTest::Clamp01;
using TamrelTest::Quantize8;

namespace {

double distanceTo(const Chroma& key, const Rgba& c)
{
    const Chroma own = chromaOf(c.r, c.g, c.b);
    return std::hypot(own.cb - key.cb, own.cr - key.cr);
}

} // namespace

Chroma chromaOf(double r, double g, double b)
{
    Chroma c;
    c.cb = -0.100644 * r - 0.338572 * g + 0.439216 * b + 0.501961;
    c.cr = 0.439216 * r - 0.398942 * g - 0.040274 * b + 0.501961;
    return c;
}

double boxFilteredDistance(const Image& image, int x, int y, const Chroma& key)
{
    const double px = 1.0 / image.width;
    const double py = 1.0 / image.height;
    const double hx = px / 2;
    const double hy = py / 2;
    const double u = (x + 0.5) * px;
    const double v = (y + 0.5) * py;
    // The four taps lie midway between two texels, so together they cover the eight neighbours
    // once. A tap weighs 2 and the centre 1, hence the division by 9.
    double sum = distanceTo(key, TamrelTest::SampleLinear(image, u - px, v - hy));
    sum += distanceTo(key, TamrelTest::SampleLinear(image, u + px, v + hy));
    sum += distanceTo(key, TamrelTest::SampleLinear(image, u - hx, v + py));
    sum += distanceTo(key, TamrelTest::SampleLinear(image, u + hx, v - py));
    return (sum * 2.0 + distanceTo(key, image.at(x, y))) / 9.0;
}

double softStep(double base, double width)
{
    // Clamping comes before pow, since a negative base with exponent 1.5 would give NaN. Base
    // 0.035 over width 0.07 gives 0.5^1.5, about 0.354.
    if (width > 0)
        return std::pow(Clamp01(base / width), 1.5);
    return base > 0 ? 1.0 : 0.0;
}

Rgba keyedPremultiplied(const Image& image, int x, int y, const Settings& settings)
{
    const Chroma key = chromaOf(settings.key.r, settings.key.g, settings.key.b);
    const double base = boxFilteredDistance(image, x, y, key) - settings.similarity / 1000.0;
    const double fullMask = softStep(base, settings.smoothness / 1000.0);
    const double spillVal = softStep(base, settings.spill / 1000.0);
    Rgba c = image.at(x, y);
    c.a *= fullMask;
    // At spillVal 0 the colour turns into its own luma grey; at 1 it is kept.
    const double desat = Clamp01(c.r * 0.2126 + c.g * 0.7152 + c.b * 0.0722);
    c.r = desat * (1 - spillVal) + c.r * spillVal;
    c.g = desat * (1 - spillVal) + c.g * spillVal;
    c.b = desat * (1 - spillVal) + c.b * spillVal;
    return Rgba{c.a * c.r, c.a * c.g, c.a * c.b, c.a};
}

Rgba throughOutputPass(const Rgba& premultiplied)
{
    const Rgba stored{Quantize8(premultiplied.r), Quantize8(premultiplied.g), Quantize8(premultiplied.b),
                      Quantize8(premultiplied.a)};
    // Guards the divisions below against an alpha that was rounded to zero.
    if (stored.a == 0)
        return Rgba{};
    return Rgba{Quantize8(stored.r / stored.a), Quantize8(stored.g / stored.a), Quantize8(stored.b / stored.a),
                stored.a};
}

Rgba expectedOutput(const Image& image, int x, int y, const Settings& settings)
{
    return throughOutputPass(keyedPremultiplied(image, x, y, settings));
}

} // namespace ChromaKeyReference
