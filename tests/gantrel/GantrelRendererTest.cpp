// The slicer's renderer before any frame (no GL context needed).
#include <gtest/gtest.h>

#include "FinalRender.h"

namespace {

// Every field fed from a parameter starts at that parameter's default.
TEST(GantrelRenderer, StartsAtTheParameterDefaults)
{
    Tamrel::UnitTest::FinalRender render;
    EXPECT_EQ(render.slices(), 30);
    EXPECT_EQ(render.angle(), 0.0);
    EXPECT_EQ(render.offsetRandom(), 0.0);
    EXPECT_EQ(render.offsetSeed(), 0);
    EXPECT_TRUE(render.bothDirections());
    EXPECT_EQ(render.sizeRandom(), 0.0);
    EXPECT_EQ(render.sizeSeed(), 0);
    EXPECT_FALSE(render.hasCustomLayer());
    EXPECT_EQ(render.layerOpacity(), 1.0);
    EXPECT_EQ(render.layerSeed(), 0);
    EXPECT_EQ(render.edgeType(), 0);
}

} // namespace
