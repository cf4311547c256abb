/*
 * Computes in plain double arithmetic the values a neon render is expected to have, keeping no
 * state between calls. MapValue and MapRow turn pixel distances into distance map values, where
 * endPx becomes 1. Shade takes one distance on that scale and the layer's colour there, sums the
 * light of the strokes and returns a finished pixel whose colour never exceeds its alpha.
 */
#include "NeonReference.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace NeonReference {

using TamrelTest::SmoothStep;

namespace {

double Clamp(double v, double lo, double hi)
{
    return std::min(std::max(v, lo), hi);
}

Rgba Scale(const Rgba& c, double s)
{
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}

} // namespace

std::array<Rgba, 8> DefaultColors()
{
    const Rgba blue{25 / 255.0, 25 / 255.0, 1.0, 1.0};
    return {blue, Rgba{1.0, 25 / 255.0, 25 / 255.0, 1.0}, Rgba{25 / 255.0, 1.0, 25 / 255.0, 1.0}, blue,
            blue, blue, blue, blue};
}

// The net exponent is 2 / 2.2, so the result is not quite linear: half of endPx gives about 0.533,
// not 0.5.
double MapValue(double pixels, double endPx)
{
    const double encoded = std::pow(pixels / endPx, 1.0 / 2.2);
    return encoded * encoded;
}

std::vector<double> MapRow(const std::vector<double>& pixels, double endPx, double blur)
{
    const int n = int(pixels.size());
    std::vector<double> encoded(pixels.size()), row(pixels.size());
    for (int x = 0; x < n; ++x)
        encoded[size_t(x)] = std::pow(pixels[size_t(x)] / endPx, 1.0 / 2.2);
    const double sigma = std::round(blur);
    // Testing blur itself matters because 0.5 would round up to a sigma of 1 and be blurred.
    if (blur < 1.0 || sigma < 1.0) {
        for (int x = 0; x < n; ++x)
            row[size_t(x)] = encoded[size_t(x)] * encoded[size_t(x)];
        return row;
    }
    // The kernel's radius: where the density falls to 1/256, made even.
    const double l = std::log(std::sqrt(sigma * sigma * 6.2831853) * 0.00390625);
    // A sigma of 1 gives 3.04, floored to 3 and then raised to 4.
    int radius = int(std::floor(std::sqrt(l * (sigma * sigma * -2.0))));
    radius += radius % 2;
    std::vector<double> weights(size_t(radius) + 1);
    double total = 0;
    for (int i = 0; i <= radius; ++i) {
        weights[size_t(i)] = std::exp(-double(i * i) / (2 * sigma * sigma));
        total += (i == 0 ? 1 : 2) * weights[size_t(i)];
    }
    for (int x = 0; x < n; ++x) {
        double sum = 0;
        // Samples past either end repeat the end value. Squaring waits until after the sum, since
        // the blur works on the encoded distances.
        for (int i = -radius; i <= radius; ++i)
            sum += weights[size_t(std::abs(i))] / total * encoded[size_t(std::min(std::max(x + i, 0), n - 1))];
        row[size_t(x)] = sum * sum;
    }
    return row;
}

Rgba Shade(const Settings& s, double dist, const Rgba& origin)
{
    if (s.colorType == 1)
        throw std::invalid_argument("the reference has no random colours");
    // Strengths given per stroke replace glowOpacity and are indexed by stroke below, so the
    // counts must match.
    if (!s.glowStrengths.empty() && int(s.glowStrengths.size()) != s.strokeCount)
        throw std::invalid_argument("one glow strength per stroke");
    const int n = s.strokeCount;
    const int colors = s.colorCount;
    const double onePix = 2.0 / s.endPx;
    const double W = s.strokeWidth / s.endPx;
    const double G = s.glowSize / s.endPx;
    const double S0 = s.startPx / s.endPx;

    Rgba sum;
    for (int k = 0; k < n; ++k) {
        const double f = n > 1 ? double(k) / double(n - 1) : 0.0;
        const double position = k == 0 ? S0 : S0 + (1.0 - S0) * f;
        double shown = 0.0;
        // The mask has 32 bits, so strokes from index 32 on stay hidden.
        if (s.direction == 2) {
            shown = (k < 32 && ((s.randomShown >> k) & 1u) != 0) ? 1.0 : 0.0;
        } else {
            const double v = s.direction == 0 ? f : 1.0 - f;
            // With 5 strokes and visibility 0.5, direction 0 shows the first three and direction 1
            // the last three. Without the second test, visibility 0 would still show the stroke
            // whose v is 0.
            shown = (v <= s.visibility && s.visibility > 0.0) ? 1.0 : 0.0;
        }

        Rgba colour;
        if (s.colorType == 0) {
            colour = s.colors[size_t(k % colors)];
        } else {
            // With 5 strokes and 3 colours, stroke 1 has x = 0.5, halfway between colours 0 and 1.
            // At the last stroke floor and ceil agree, so the index stays in range.
            const double x = f * (colors - 1);
            colour = Mix(s.colors[size_t(std::floor(x))], s.colors[size_t(std::ceil(x))], x - std::floor(x));
        }
        colour = Scale(colour, shown);

        const double strength = s.glowStrengths.empty() ? s.glowOpacity : s.glowStrengths[size_t(k)];
        const double d0 = position, d1 = position + W;
        const bool side = dist >= (d0 + d1) * 0.5;
        const double glowValue = side ? 1.0 - SmoothStep(d1, d1 + G, dist) : SmoothStep(d0 - G, d0, dist);
        const Rgba glow = Scale(colour, std::pow(glowValue, 1.0 / 2.2) * strength);
        const double strokeValue =
            side ? 1.0 - SmoothStep(d1, d1 + onePix, dist) : SmoothStep(d0, d0 + onePix, dist);
        // Runs from 0 at the stroke's centre line to 1 at its edges. Dividing by it brightens the
        // core, fully from strength 0.1 and not at all at 0; the 0.001 floor caps the gain at
        // 1000.
        double e = Clamp(std::fabs(dist - (d0 + W * 0.5)) / (W * 0.5), 0.0, 1.0);
        e = 1.0 + (e * e - 1.0) * Clamp(strength * 10.0, 0.0, 1.0);
        e = Clamp(e, 0.001, 1.0);
        sum.r += glow.r + colour.r / e * strokeValue;
        sum.g += glow.g + colour.g / e * strokeValue;
        sum.b += glow.b + colour.b / e * strokeValue;
        sum.a += glow.a + colour.a * strokeValue;
    }

    Rgba result = sum;
    if (s.composite == 1) {
        // The additive blend of the strokes over the layer, premultiplied.
        const double sa = sum.a, oa = origin.a;
        auto channel = [&](double strokes, double layer) {
            return strokes * (1.0 - oa) + layer * oa * (1.0 - sa) + std::min(1.0, layer + strokes) * sa * oa;
        };
        result = {channel(sum.r, origin.r), channel(sum.g, origin.g), channel(sum.b, origin.b), sa + oa * (1.0 - sa)};
    }
    // Alpha is clamped first because it is the upper limit for the colours.
    result.a = Clamp(result.a, 0.0, 1.0);
    result.r = std::min(Clamp(result.r, 0.0, 1.0), result.a);
    result.g = std::min(Clamp(result.g, 0.0, 1.0), result.a);
    result.b = std::min(Clamp(result.b, 0.0, 1.0), result.a);
    return result;
}

} // namespace NeonReference
