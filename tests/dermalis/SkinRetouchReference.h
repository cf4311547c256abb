#pragma once
// The skin retouch on the CPU: the skin test on the pixel's hue, the
// edge-keeping filter where the pixel counts as skin (BilateralReference),
// then the whitening, redden and pinking curves.

#include <vector>

#include "BilateralReference.h"

namespace SkinRetouchReference {

using BilateralReference::Picture;
using BilateralReference::Rgb;

// Parameter values as the user sets them: the blur in pixels, the rest in
// percent.
struct Settings {
    double blur = 9;
    double range = 10;
    double whiten = 30;
    double redden = 0;
    double pinking = 0;
};

// The hue (0..1) of the branch-free RGB to HSV conversion.
double Hue(const Rgb& c);
// The hue's distance to the hue of skin (0.05), the way round the circle
// that is shorter, as a fraction of half the circle (0..1).
double SkinDistance(const Rgb& c);
// Above 0 when the pixel counts as skin for a range (a fraction).
double SkinFactor(const Rgb& c, double range);
// Taps on each side of the centre for a blur (0 for the pixel alone).
int HalfTaps(double blur);
// The three curves, amounts as fractions.
Rgb ColorAdjust(Rgb c, double whitening, double redden, double pinking);

// The straight picture the host should receive. Pixels whose skin distance
// lies so close to the range that single and double precision may decide
// differently are marked in `borderline` when given.
Picture Render(const Picture& input, const Settings& settings, std::vector<bool>* borderline = nullptr);

} // namespace SkinRetouchReference
