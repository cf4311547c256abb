/*
 * Works out Bad TV's frame on the CPU as straight colour. BadTVPeriod turns the clock into r, from
 * which BadTVWobbles and BadTVWobble describe one row, while BadTV draws a whole picture in a
 * single branch; a caller comparing both branches calls it twice and picks row by row. Both
 * picture functions finish in Straight, which repeats the target's clamp.
 */
#include "GlitchReference.h"

#include <algorithm>
#include <cmath>

#include "support/GlslMaths.h"
#include "support/ReferenceImage.h"

namespace GlitchReference {

using TamrelTest::Clamp01;
using TamrelTest::Rgba;

namespace {

// What the output pass hands the host for one straight channel and alpha
// that the shader premultiplies into an 8- or 16-bit target.
double Straight(double channel, double alpha, double storedAlpha)
{
    // Clamping before the division lets a raised alpha brighten opaque pixels: channel 0.54 at
    // alpha 1.5 is stored as 0.81, and over a stored alpha of 1 stays 0.81.
    const double stored = Clamp01(channel * alpha);
    return storedAlpha > 0 ? stored / storedAlpha : 0.0;
}

TamrelTest::Image ImageOf(const Picture& picture)
{
    TamrelTest::Image image(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const size_t i = picture.index(x, y);
            image.at(x, y) = Rgba{picture.rgb[i].r, picture.rgb[i].g, picture.rgb[i].b, picture.alpha[i]};
        }
    return image;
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

double BadTVPeriod(float iTime)
{
    const float d = iTime * 12.9898f + iTime * 78.233f;
    // Near 43758 neighbouring floats lie 1/256 apart, so the fraction is that coarse; doubles
    // would give another period.
    const float v = std::sin(d) * 43758.5453f;
    return double(v - std::floor(v)) * 4.0;
}

bool BadTVWobbles(double py, double r)
{
    // Testing r first keeps a period of 0 out of the modulo. With r = 3.2 the limit is 0.4: py 3.5
    // leaves 0.3 and is shifted, py 4.5 leaves 1.3 and wobbles.
    return r > 0.0 && TamrelTest::GlslMod(py, r) > r / 8.0;
}

// Divides by r, so r must not be 0; the result stays within 2r pixels either way.
double BadTVWobble(double py, double r, double iTime)
{
    return std::sin(py / r * iTime) * r * 2.0;
}

Picture BadTV(const Picture& input, double iTime, double r, bool wobble)
{
    const TamrelTest::Image image = ImageOf(input);
    const double width = input.width, height = input.height;
    Picture out = input;
    for (int y = 0; y < input.height; ++y) {
        const double py = y + 0.5;
        // The read position's shift (pixels) and the red/blue split (texture units).
        const double w = wobble ? BadTVWobble(py, r, iTime) : 0.0;
        const double dx = wobble ? w : -r * 4.0;
        const double dy = wobble ? w / 2.0 : r / 2.0;
        // Added to u undivided, unlike dx: a shifted row at r = 3.2 splits by 0.16, about 10
        // pixels of 64. A negative w swaps the sides red and blue read.
        const double split = wobble ? w * r * 0.005 : r * 0.05;
        for (int x = 0; x < input.width; ++x) {
            const double u = (x + 0.5 + dx) / width, v = (py + dy) / height;
            const Rgba c = TamrelTest::SampleLinear(image, u, v);
            const double red = c.r * TamrelTest::SampleLinear(image, u + split, v).r;
            const double green = c.g * c.g;
            const double blue = c.b * TamrelTest::SampleLinear(image, u - split, v).b;
            const double alpha = 1.5 * c.a;
            const double storedAlpha = Clamp01(alpha);
            const size_t i = out.index(x, y);
            out.rgb[i] = {Straight(1.5 * red, alpha, storedAlpha), Straight(1.5 * green, alpha, storedAlpha),
                          Straight(1.5 * blue, alpha, storedAlpha)};
            out.alpha[i] = storedAlpha;
        }
    }
    return out;
}

} // namespace GlitchReference
