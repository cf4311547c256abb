// The linear wipe's renderer before any frame (no GL context needed).
#include <gtest/gtest.h>

#include "FinalRender.h"

namespace {

// Every field fed from a parameter starts at that parameter's default.
TEST(MarbrineRenderer, StartsAtTheParameterDefaults)
{
    Tamrel::UnitTest::FinalRender render;
    EXPECT_EQ(render.completion(), 0.0);
    EXPECT_EQ(render.angle(), 0.0);
    EXPECT_EQ(render.feather(), 200.0);
    EXPECT_EQ(render.featherSize(), 10.0);
    EXPECT_EQ(render.type(), 0);
    EXPECT_FALSE(render.hasShader());
}

} // namespace
