// The built-in sample frame holds what the effects need to show something.
#include <gtest/gtest.h>

#include "TamrelHost/SampleFrame.h"

using namespace TamrelHost;

TEST(SampleFrame, HoldsRampsSkinGreenDetailAndSoftAlpha)
{
    World frame = makeSampleFrame(640, 360, Depth::Eight, 16);
    ASSERT_EQ(frame.width(), 640);
    ASSERT_EQ(frame.height(), 360);
    int transparent = 0, soft = 0, green = 0, skin = 0, saturated = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            const PF_Pixel8 p = *frame.pixel8(x, y);
            // Each comparison adds 0 or 1, so the sums are pixel counts. They may overlap: an
            // opaque pixel with red at 255 can count as both skin and saturated.
            transparent += p.alpha == 0;
            soft += p.alpha > 0 && p.alpha < 255;
            green += p.alpha == 255 && p.green > 120 && p.red < 40 && p.blue < 80;
            skin += p.alpha == 255 && p.red > p.green && p.green > p.blue && p.red - p.blue > 40 && p.red > 80;
            saturated += p.alpha == 255 && (p.red == 255 || p.green == 255 || p.blue == 255);
        }
    }
    // The frame has 640 * 360 = 230400 pixels, so the bound is a twentieth of it, 11520.
    EXPECT_GT(transparent, 640 * 360 / 20);
    EXPECT_GT(soft, 500);          // feathered edges, not a hard cut-out
    EXPECT_GT(green, 640 * 360 / 20);
    EXPECT_GT(skin, 640 * 360 / 20);
    EXPECT_GT(saturated, 1000);
    // Fine detail: neighbouring pixels that differ fully somewhere.
    int flips = 0;
    // An area of 213 by 180 pixels, 38340 comparisons; x + 1 reaches 426 at most, still inside the
    // row of 640.
    for (int y = 180; y < 360; ++y)
        for (int x = 213; x < 426; ++x)
            flips += frame.pixel8(x, y)->red != frame.pixel8(x + 1, y)->red;
    EXPECT_GT(flips, 5000);
}

TEST(SampleFrame, SameAtEveryDepthWithinRounding)
{
    World eight = makeSampleFrame(96, 54, Depth::Eight);
    World deep = makeSampleFrame(96, 54, Depth::Sixteen, 8);
    World floats = makeSampleFrame(96, 54, Depth::Float);
    for (int y = 0; y < 54; ++y) {
        for (int x = 0; x < 96; ++x) {
            const Rgba a = eight.get(x, y), b = deep.get(x, y), c = floats.get(x, y);
            // Rounding to the nearest of 255 steps moves a value by half a step at most, about
            // 0.00196, and 1e-6 leaves room for float arithmetic. Full is 32768 in 16 bits, so the
            // alpha below gets about 0.000015.
            EXPECT_NEAR(a.r, c.r, 0.5 / 255 + 1e-6);
            EXPECT_NEAR(b.a, c.a, 0.5 / 32768 + 1e-6);
        }
    }
}
