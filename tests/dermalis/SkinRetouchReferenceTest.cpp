// The reference's skin test against values worked out by hand: which hues
// count as skin for which range, with the hue circle wrapping.
#include <gtest/gtest.h>

#include "SkinRetouchReference.h"

using SkinRetouchReference::Rgb;

TEST(SkinRetouchReference, HueDistancesWrapAroundTheCircle)
{
    struct Row {
        const char* what;
        Rgb colour;
        double hue;
        double distance;
    } rows[] = {
        {"pure red", {1, 0, 0}, 0.0, 0.1},
        {"grey has hue 0", {0.4, 0.4, 0.4}, 0.0, 0.1},
        {"skin orange", {1, 0.3, 0}, 0.05, 0.0},
        {"pure blue: 0.3833 the short way, past 0", {0, 0, 1}, 2.0 / 3.0, (0.05 + 1.0 - 2.0 / 3.0) / 0.5},
        {"hue 0.98 is 0.07 away", {1, 0, 0.12}, 0.98, 0.14},
        {"pure green", {0, 1, 0}, 1.0 / 3.0, (1.0 / 3.0 - 0.05) / 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(SkinRetouchReference::Hue(row.colour), row.hue, 1e-9);
        EXPECT_NEAR(SkinRetouchReference::SkinDistance(row.colour), row.distance, 1e-9);
    }
}

// Skin when the distance lies below the range; the smooth step below it
// only shapes the factor, which the filter does not use.
TEST(SkinRetouchReference, RangeDecidesWhatCountsAsSkin)
{
    struct Row {
        Rgb colour;
        double range;
        bool skin;
    } rows[] = {
        {{1, 0.3, 0}, 0.011, true},   {{1, 0.3, 0}, 0.0, false},  {{0, 0, 1}, 0.7666, false},
        {{0, 0, 1}, 0.7668, true},    {{1, 0, 0.12}, 0.139, false}, {{1, 0, 0.12}, 0.141, true},
        {{0.4, 0.4, 0.4}, 0.1, false}, {{0.4, 0.4, 0.4}, 0.1001, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.range);
        EXPECT_EQ(SkinRetouchReference::SkinFactor(row.colour, row.range) > 0.0, row.skin);
    }
}

TEST(SkinRetouchReference, ZeroAmountsLeaveTheColour)
{
    const Rgb c{0.7, 0.2, 0.9};
    const Rgb out = SkinRetouchReference::ColorAdjust(c, 0, 0, 0);
    EXPECT_EQ(out.r, c.r);
    EXPECT_EQ(out.g, c.g);
    EXPECT_EQ(out.b, c.b);
}
