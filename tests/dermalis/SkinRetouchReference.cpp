/*
 * Works out the retouched picture one pixel at a time. Render turns the percent settings into
 * fractions, measures how far the pixel's hue lies from skin, takes the filtered colour instead
 * when that distance is below the range, and then sends the colour through the three curves
 * whether it was skin or not. The filter reads the untouched input while results go into a copy,
 * so the order of the pixels does not matter.
 */
#include "SkinRetouchReference.h"

#include <algorithm>
#include <cmath>

namespace SkinRetouchReference {

using TamrelTest::Clamp01;
using TamrelTest::Mix;
using TamrelTest::SmoothStep;

namespace {

Rgb Clamp01(const Rgb& c)
{
    return {TamrelTest::Clamp01(c.r), TamrelTest::Clamp01(c.g), TamrelTest::Clamp01(c.b)};
}

double Luma(const Rgb& c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

Rgb Screen(const Rgb& c)
{
    return {1 - (1 - c.r) * (1 - c.r), 1 - (1 - c.g) * (1 - c.g), 1 - (1 - c.b) * (1 - c.b)};
}

} // namespace

double Hue(const Rgb& c)
{
    // p holds the larger and smaller of green and blue, q the largest of
    // all three first; the offsets select the sextant.
    double p[4], q[4];
    if (c.g >= c.b) {
        p[0] = c.g, p[1] = c.b, p[2] = 0.0, p[3] = -1.0 / 3.0;
    } else {
        p[0] = c.b, p[1] = c.g, p[2] = -1.0, p[3] = 2.0 / 3.0;
    }
    if (c.r >= p[0]) {
        q[0] = c.r, q[1] = p[1], q[2] = p[2], q[3] = p[0];
    } else {
        q[0] = p[0], q[1] = p[1], q[2] = p[3], q[3] = c.r;
    }
    const double d = q[0] - std::min(q[3], q[1]);
    // The small addend keeps grey, where d is 0, from dividing by zero: its hue comes out as 0.
    return std::fabs(q[2] + (q[3] - q[1]) / (6.0 * d + 1.0e-10));
}

double SkinDistance(const Rgb& c)
{
    double dist = Hue(c) - 0.05;
    if (dist > 0.5)
        dist -= 1.0;
    if (dist < -0.5)
        dist += 1.0;
    return std::fabs(dist) / 0.5;
}

double SkinFactor(const Rgb& c, double range)
{
    return 1.0 - SmoothStep(range - 0.01, range, SkinDistance(c));
}

int HalfTaps(double blur)
{
    // Cut to a whole number from 0 to 30, then halved without the centre: 9 gives 4 taps, 30 gives
    // 14, and 1 or 2 give none.
    const int n = static_cast<int>(std::min(std::max(blur, 0.0), 30.0));
    return n == 0 ? 0 : (n - 1) / 2;
}

Rgb ColorAdjust(Rgb c, double whitening, double redden, double pinking)
{
    if (whitening != 0.0)
        c = Clamp01(Mix(c, Screen(c), whitening * Luma(c)));
    if (redden != 0.0) {
        const Rgb red = Mix(c, Screen(c), 0.2 * redden);
        const double l = Luma(red);
        const Rgb t3 = Mix(Rgb{l, l, l}, red, 1.0 + redden);
        const Rgb t4 = Mix(Rgb{t3.r, t3.g, t3.g}, t3, 0.5);
        const double t5 = Luma(t4);
        const Rgb root{std::sqrt(std::max(t4.r, 0.0)), std::sqrt(std::max(t4.g, 0.0)),
                       std::sqrt(std::max(t4.b, 0.0))};
        // Both mixes are weighted by the brightness t5, so dark pixels take little of the lift
        // from the square root.
        c = Clamp01(Mix(t3, Mix(t4, root, t5), redden * t5));
    }
    if (pinking != 0.0) {
        const Rgb pink{std::sqrt(c.r) * 0.41 + 0.59 * c.r, std::sqrt(c.g) * 0.568 + 0.432 * c.g,
                       std::sqrt(c.b) * 0.7640001 + 0.2359999 * c.b};
        c = Clamp01(Mix(c, pink, pinking * Luma(c)));
    }
    return c;
}

Picture Render(const Picture& input, const Settings& s, std::vector<bool>* borderline)
{
    const double range = s.range / 100.0;
    const int halfTaps = HalfTaps(s.blur);
    Picture out = input;
    if (borderline)
        borderline->assign(input.rgb.size(), false);
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            const size_t i = input.index(x, y);
            Rgb c = input.rgb[i];
            // Tested on the input colour, before the filter or the curves change it.
            if (borderline && std::fabs(SkinDistance(c) - range) < 1e-4)
                (*borderline)[i] = true;
            if (SkinFactor(c, range) > 0.0)
                c = BilateralReference::Filter(input, x, y, halfTaps);
            out.rgb[i] = ColorAdjust(c, s.whiten / 100.0, s.redden / 100.0, s.pinking / 100.0);
        }
    return out;
}

} // namespace SkinRetouchReference
