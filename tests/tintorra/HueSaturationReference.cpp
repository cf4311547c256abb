/*
 * Works out expected colours for the tests: adjust turns the hue with Y' and chroma held, then
 * scales the distance from luminance's grey.
 */
#include "HueSaturationReference.h"

#include <cmath>

namespace HueSaturationReference {

namespace {
const double kRadiansPerDegree = 0.017453292519943;
}

double luminance(const Rgb& c)
{
    // Not the Y' weights of adjust: pure red gives 0.2125 here, 0.299 there.
    return 0.2125 * c.r + 0.7154 * c.g + 0.0721 * c.b;
}

Rgb adjust(const Rgb& c, double hueDegrees, double saturation)
{
    const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    double i = 0.595716 * c.r - 0.274453 * c.g - 0.321263 * c.b;
    double q = 0.211456 * c.r - 0.522591 * c.g + 0.31135 * c.b;

    const double chroma = std::sqrt(i * i + q * q);
    // Subtracting makes a positive angle turn red towards green; fmod makes 360 exactly 0.
    const double hue = chroma > 0 ? std::atan2(q, i) - std::fmod(hueDegrees, 360.0) * kRadiansPerDegree : 0.0;
    q = chroma * std::sin(hue);
    i = chroma * std::cos(hue);

    const Rgb turned{y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q, y - 1.1070 * i + 1.7046 * q};
    // Taken after the turn, so hue still matters at saturation 0.
    const double grey = luminance(turned);
    return {grey + (turned.r - grey) * saturation, grey + (turned.g - grey) * saturation,
            grey + (turned.b - grey) * saturation};
}

} // namespace HueSaturationReference
