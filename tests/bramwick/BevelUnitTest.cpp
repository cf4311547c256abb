// The bevel's rules and arithmetic without OpenGL: jump-flood levels, the
// ramp start, parameter limits, the show/hide table and the map programs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "BevelMath.h"
#include "BevelShaders.h"
#include "VisibilityRules.h"

using namespace Tamrel::UnitTest;

// A bevel end, the downsample divisor it is measured in, and the number of levels expected for
// them.
struct LevelsCase {
    double endPx;
    int scale;
    int levels;
};

class BevelLevels : public ::testing::TestWithParam<LevelsCase> {};

TEST_P(BevelLevels, SmallestPowerOfTwoReachingTheBevel)
{
    const LevelsCase& c = GetParam();
    EXPECT_EQ(BevelMath::DistanceFieldLevels(c.endPx, c.scale), c.levels) << c.endPx << " / " << c.scale;
}

// The size b is endPx / scale rounded up, and the answer is the smallest n with 2^n >= b, held to
// 1..11. So 100 / 3 gives b = 34 and 2^6 = 64, while 2.2 gives b = 3 and n = 2. Scale 0 is
// expected to count as 1: 7 needs 2^3 = 8.
INSTANTIATE_TEST_SUITE_P(Table, BevelLevels,
                         ::testing::Values(LevelsCase{100, 1, 7},   // b 100
                                           LevelsCase{100, 3, 6},   // b 34
                                           LevelsCase{100, 2, 6},   // b 50
                                           LevelsCase{0, 1, 1}, LevelsCase{2, 1, 1}, LevelsCase{2.2, 1, 2},
                                           LevelsCase{4, 1, 2}, LevelsCase{5, 1, 3}, LevelsCase{64, 1, 6},
                                           LevelsCase{65, 1, 7}, LevelsCase{1024, 1, 10}, LevelsCase{1025, 1, 11},
                                           LevelsCase{1e9, 1, 11}, LevelsCase{-5, 1, 1}, LevelsCase{7, 0, 3}));

TEST(BevelMath, StartClipIsTheStartOverTheEndAndOneWithoutABevel)
{
    EXPECT_DOUBLE_EQ(BevelMath::StartClip(20, 60), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(BevelMath::StartClip(30, 30), 1.0);
    EXPECT_DOUBLE_EQ(BevelMath::StartClip(0, 100), 0.0);
    EXPECT_DOUBLE_EQ(BevelMath::StartClip(0, 0), 1.0);   // not 0/0
    EXPECT_FALSE(std::isnan(BevelMath::StartClip(0, 0)));
}

TEST(BevelMath, LimitsAndDownsample)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN fails ordinary comparisons, so the last argument is the value expected in its place.
    EXPECT_EQ(BevelMath::Clamp(nan, 0.1, 10, 2.2), 2.2);
    EXPECT_EQ(BevelMath::Clamp(0.0, 0.1, 10, 2.2), 0.1);
    EXPECT_EQ(BevelMath::Clamp(50.0, 0.1, 10, 2.2), 10.0);
    EXPECT_EQ(BevelMath::Clamp(3.0, 0.1, 10, 2.2), 3.0);
    // Choices count from zero, so with 5 of them the highest result is 4.
    EXPECT_EQ(BevelMath::ClampChoice(-1, 5), 0);
    EXPECT_EQ(BevelMath::ClampChoice(7, 5), 4);
    EXPECT_EQ(BevelMath::ClampChoice(2, 3), 2);
}

TEST(BevelVisibility, HostValuesOutsideTheChoicesCountAsPatterns)
{
    // Values 3 to 5 and anything else the host might hold show the pattern
    // controls; only 1 and 2 pick the colour and the layer.
    for (A_long value : {0, 3, 6, 99}) {
        const auto changes = VisibilityRules::ChangesFor(14, value);
        // The entries are read by position below, so the size is asserted first.
        ASSERT_EQ(changes.size(), 4u);
        EXPECT_FALSE(changes[0].visible);   // Color
        EXPECT_FALSE(changes[1].visible);   // Map Layer
        EXPECT_TRUE(changes[2].visible);    // Map Size
        EXPECT_TRUE(changes[3].visible);    // Map Evolution
    }
    // Parameter 15 controls nothing else, so a change to it yields no entries.
    EXPECT_TRUE(VisibilityRules::ChangesFor(15, 2).empty());
    EXPECT_EQ(VisibilityRules::SupervisedParams(), (std::vector<int>{14, 24, 32}));
}

TEST(BevelShaders, EachMapTypeAppendsOneSurfaceColourFunction)
{
    const std::string declaration = "vec3 mapColor(vec2 pos);";
    // The brace on the next line tells the definition from the declaration, which ends in a
    // semicolon.
    const std::string definition = "vec3 mapColor(vec2 pos)\n{";
    // The loop runs past both ends of the valid types 0 to 4, to cover the fallback as well.
    for (int type = -1; type <= 6; ++type) {
        const std::string text = BevelShaders::FragmentText(type);
        // rfind from position 0 is a starts-with test; GLSL wants the version directive ahead of
        // other code.
        EXPECT_EQ(text.rfind("#version 330", 0), 0u);
        EXPECT_NE(text.find(declaration), std::string::npos);
        const size_t first = text.find(definition);
        ASSERT_NE(first, std::string::npos) << type;
        // A second definition with the same signature would not compile.
        EXPECT_EQ(text.find(definition, first + 1), std::string::npos) << type;
        EXPECT_NE(text.find(BevelShaders::MapColorText(type)), std::string::npos);
    }
    // Outside the five types the solid colour is used.
    EXPECT_EQ(BevelShaders::FragmentText(9), BevelShaders::FragmentText(0));
    // Rules out that the equality above holds merely because the type is ignored.
    EXPECT_NE(BevelShaders::FragmentText(1), BevelShaders::FragmentText(0));
}
