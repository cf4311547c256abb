// The CPU reference of the hue rotation checked against facts that follow
// from the YIQ maths alone, so that the render tests compare with a sound
// reference.
#include <gtest/gtest.h>

#include "HueSaturationReference.h"

using HueSaturationReference::adjust;
using HueSaturationReference::luminance;
using HueSaturationReference::Rgb;

namespace {

void ExpectNear(const Rgb& got, const Rgb& want, double tolerance)
{
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

const Rgb kColours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.9, 0.55, 0.2}, {0.1, 0.3, 0.8}, {0.25, 0.25, 0.25}};

} // namespace

// The two YIQ matrices are inverse only to their four decimals.
TEST(HueSaturationReference, NoTurnAndFullSaturationKeepTheColour)
{
    for (const Rgb& c : kColours)
        ExpectNear(adjust(c, 0, 1), c, 1e-3);
}

TEST(HueSaturationReference, WholeTurnsDropOut)
{
    for (const Rgb& c : kColours) {
        ExpectNear(adjust(c, 360, 1), adjust(c, 0, 1), 1e-12);
        ExpectNear(adjust(c, 270, 0.5), adjust(c, 270 + 360, 0.5), 1e-12);
    }
}

// Half a turn negates I and Q, which mirrors the colour through its Y' grey.
TEST(HueSaturationReference, HalfTurnMirrorsThroughLuma)
{
    for (const Rgb& c : kColours) {
        const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        ExpectNear(adjust(c, 180, 1), Rgb{2 * y - c.r, 2 * y - c.g, 2 * y - c.b}, 2e-3);
    }
}

TEST(HueSaturationReference, ZeroSaturationIsTheLuminanceOfTheTurnedColour)
{
    for (const Rgb& c : kColours)
        for (double hue : {0.0, 90.0, 200.0}) {
            const double grey = luminance(adjust(c, hue, 1));
            ExpectNear(adjust(c, hue, 0), Rgb{grey, grey, grey}, 1e-12);
        }
}

TEST(HueSaturationReference, GreyHasNoHueToTurn)
{
    for (double v : {0.0, 0.2, 0.5, 1.0})
        for (double hue : {0.0, 45.0, 180.0, 359.0})
            ExpectNear(adjust(Rgb{v, v, v}, hue, 1.7), Rgb{v, v, v}, 1e-3);
}
