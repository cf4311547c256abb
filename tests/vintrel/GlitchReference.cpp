#include "GlitchReference.h"

#include <algorithm>

namespace GlitchReference {

using TamrelTest::Clamp01;

namespace {

// What the output pass hands the host for one straight channel and alpha
// that the shader premultiplies into an 8-bit target.
double Straight(double channel, double alpha, double storedAlpha)
{
    const double stored = Clamp01(channel * alpha);
    return storedAlpha > 0 ? stored / storedAlpha : 0.0;
}

} // namespace

Picture BadTVAtStart(const Picture& input)
{
    Picture out = input;
    for (size_t i = 0; i < input.rgb.size(); ++i) {
        const TamrelTest::Rgb& c = input.rgb[i];
        const double alpha = 1.5 * input.alpha[i];
        const double storedAlpha = Clamp01(alpha);
        out.rgb[i] = {Straight(1.5 * c.r * c.r, alpha, storedAlpha), Straight(1.5 * c.g * c.g, alpha, storedAlpha),
                      Straight(1.5 * c.b * c.b, alpha, storedAlpha)};
        out.alpha[i] = storedAlpha;
    }
    return out;
}

} // namespace GlitchReference
