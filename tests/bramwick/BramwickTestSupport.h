#pragma once
// The bevel plug-in in the stand-in host: one instance per test, set up as
// the host sets it up, and the pictures the render tests feed it.

#include <gtest/gtest.h>

#include "BevelReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/PictureCompare.h"
#include "support/PluginTest.h"

namespace BramwickTest {

enum {
    kPanel = 1,
    kBevelStart = 3,
    kBevelEnd = 4,
    kGamma = 6,
    kMapType = 14,
    kColor = 15,
    kMapLayer = 16,
    kMapSize = 17,
    kMapEvolution = 18,
    kL1Type = 24,
    kL1Target = 27,
    kL2Type = 32,
    kL2Target = 35,
    kNumParams = 40
};

// A new instance for every test; after it every parameter and suite the
// plug-in checked out is back.
class BramwickFixture : public TamrelTest::PluginTest {
protected:
    BramwickFixture() : PluginTest("Bramwick", 0) {}

    void TearDown() override
    {
        EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
        EXPECT_EQ(mEffect->counters().outstandingSuites(), 0);
        PluginTest::TearDown();
    }
};

// A layer of width x height, opaque orange inside [x0, x1) x [y0, y1) and
// transparent elsewhere (its colour does not matter to the bevel).
inline TamrelHost::World Rectangle(int width, int height, int x0, int y0, int x1, int y1)
{
    TamrelHost::World world(width, height, TamrelHost::Depth::Eight);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            world.set(x, y, inside ? TamrelHost::Rgba{0.9f, 0.5f, 0.1f, 1.0f} : TamrelHost::Rgba{0, 0, 0, 0});
        }
    return world;
}

using TamrelTest::Difference;

// Premultiplied channels of the output against the expected straight colour
// and alpha, in 8-bit levels, over the pixels `use` accepts.
inline Difference Compare(const TamrelHost::World& output, const TamrelTest::PixelColour& expected,
                          const TamrelTest::PixelFilter& use = TamrelTest::PixelFilter())
{
    return TamrelTest::CompareStraightAsPremultiplied(output, expected, use);
}

} // namespace BramwickTest
