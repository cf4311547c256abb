// The neon's values without GL: what a frame draws with, derived from the
// parameter values (clamps, pixel distances, jump-flood levels), and the
// CPU reference of its per-pixel maths against hand-derived values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NeonReference.h"
#include "NeonSettings.h"

using Tamrel::UnitTest::Color;
using Tamrel::UnitTest::NeonSettings;

TEST(NeonSettings, StartsAtTheParameterDefaults)
{
    const NeonSettings s;
    EXPECT_EQ(s.neonType, 1);   // Outer Neon
    EXPECT_EQ(s.strokeCount, 3);
    EXPECT_EQ(s.startDistance, 1.0);
    EXPECT_EQ(s.endDistance, 100.0);
    EXPECT_EQ(s.strokeWidth, 10.0);
    EXPECT_EQ(s.direction, 0);
    EXPECT_EQ(s.visibility, 1.0);
    EXPECT_EQ(s.colorType, 0);
    EXPECT_EQ(s.colorCount, 3);
    EXPECT_EQ(s.glowSize, 50.0);
    EXPECT_EQ(s.glowOpacity, 0.3);
    EXPECT_EQ(s.glowRandom, 0.0);
    EXPECT_EQ(s.smooth, 2.0);
    EXPECT_EQ(s.composite, 0);
    EXPECT_EQ(s.quality, 3);   // Low
    const double lo = 25 / 255.0;
    EXPECT_EQ(s.strokeColors[0], Color(lo, lo, 1, 1));
    EXPECT_EQ(s.strokeColors[1], Color(1, lo, lo, 1));
    EXPECT_EQ(s.strokeColors[2], Color(lo, 1, lo, 1));
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(s.strokeColors[i], Color(lo, lo, 1, 1)) << i;

    // The defaults draw at quarter resolution with the reach of 160 pixels.
    const NeonSettings::Frame f = s.frame();
    EXPECT_EQ(f.scale, 4);
    EXPECT_EQ(f.levels, 6);   // ceil(160 / 4) = 40 -> 2^6 = 64
}

TEST(NeonSettings, CountsAndChoicesAreClampedBeforeTheyAreUsed)
{
    struct Row {
        int strokeCount, colorCount, quality, composite;
        int wantStrokes, wantColors, wantScale, wantComposite;
    } rows[] = {
        {0, 0, -1, -3, 1, 1, 1, 0},     {1, 1, 0, 0, 1, 1, 1, 0},          {100, 8, 3, 1, 100, 8, 4, 1},
        {101, 9, 4, 2, 100, 8, 4, 1},   {-7, -2, 2, 1, 1, 1, 3, 1},        {2147483647, 1000, 99, 9, 100, 8, 4, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.strokeCount) + " strokes, " + std::to_string(r.colorCount) + " colours");
        NeonSettings s;
        s.strokeCount = r.strokeCount;
        s.colorCount = r.colorCount;
        s.quality = r.quality;
        s.composite = r.composite;
        const NeonSettings::Frame f = s.frame();
        EXPECT_EQ(f.strokeCount, r.wantStrokes);
        EXPECT_EQ(f.colorCount, r.wantColors);
        EXPECT_EQ(f.scale, r.wantScale);
        EXPECT_EQ(f.composite, r.wantComposite);
    }
}

TEST(NeonSettings, DistancesInPixelsOfTheDownsampledLayer)
{
    struct Row {
        const char* what;
        double start, end;
        int downsample;
        double wantStart, wantEnd;
    } rows[] = {
        {"in order", 8, 40, 1, 8, 40},
        {"start beyond the end swaps their roles", 40, 8, 1, 8, 40},
        {"half resolution", 8, 40, 2, 4, 20},
        {"equal", 30, 30, 3, 10, 10},
        // Out-of-range values never make the unit distance 0.
        {"both 0", 0, 0, 1, 0, 1},
        {"negative", -50, -20, 1, 0, 1},
        {"not a number", std::nan(""), std::nan(""), 4, 0, 0.25},
        {"beyond the ranges", 5000, 2000, 1, 1000, 1000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NeonSettings s;
        s.startDistance = r.start;
        s.endDistance = r.end;
        s.downsample = r.downsample;
        const NeonSettings::Frame f = s.frame();
        EXPECT_DOUBLE_EQ(f.startPx, r.wantStart);
        EXPECT_DOUBLE_EQ(f.endPx, r.wantEnd);
        EXPECT_GT(f.endPx, 0.0);
    }

    NeonSettings s;
    s.strokeWidth = 12;
    s.glowSize = 30;
    s.smooth = 3;
    s.downsample = 2;
    const NeonSettings::Frame f = s.frame();
    EXPECT_DOUBLE_EQ(f.strokeWidth, 6);
    EXPECT_DOUBLE_EQ(f.glowSize, 15);
    EXPECT_DOUBLE_EQ(f.smooth, 1.5);
}

// A reduced frame's distance map keeps the full render's texels (quality + 1
// layer pixels) while they are a reduced pixel or more, and its smoothing
// blurs as many texels as the full render's does.
TEST(NeonSettings, AReducedMapKeepsTheFullRendersTexels)
{
    const struct {
        int quality, downsample;
        double smooth;
        double wantScale, wantBlur;
        int wantLevels;
    } rows[] = {
        {3, 1, 2, 4, 2, 6},         // Low at full resolution: 160 / 4 = 40 texels of reach
        {3, 2, 2, 2, 2, 6},         // the same texels at a half
        {3, 3, 2, 4.0 / 3, 2, 6},   // and at a third: ceil(ceil(160 / 3) * 3 / 4) = 41
        {2, 3, 6, 1, 6, 6},         // Medium at a third: one texel a pixel
        {1, 3, 3, 1, 2, 6},         // High at a third: texels of 3 full pixels, not 2; the blur as wide
        {0, 2, 4, 1, 2, 7},         // Extreme at a half: 2 full pixels a texel, 80 texels of reach
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "quality " << r.quality << " at 1/" << r.downsample);
        NeonSettings s;
        s.quality = r.quality;
        s.downsample = r.downsample;
        s.smooth = r.smooth;
        const NeonSettings::Frame f = s.frame();
        EXPECT_DOUBLE_EQ(f.scale, r.wantScale);
        EXPECT_DOUBLE_EQ(f.blur, r.wantBlur);
        EXPECT_EQ(f.levels, r.wantLevels);
    }
}

TEST(NeonSettings, LevelsFollowTheReachOfTheStrokes)
{
    // The smallest L >= 1 with 2^L >= b, at most 11.
    const struct {
        double b;
        int levels;
    } rows[] = {{-3, 1}, {0, 1},   {1, 1},    {2, 1},     {3, 2},     {4, 2},      {5, 3},     {8, 3},
                {9, 4},  {16, 4},  {17, 5},   {64, 6},    {65, 7},    {512, 9},    {513, 10},  {1024, 10},
                {1025, 11}, {1e12, 11}, {std::numeric_limits<double>::infinity(), 11}, {std::nan(""), 1}};
    for (const auto& r : rows)
        EXPECT_EQ(NeonSettings::LevelsForReach(r.b), r.levels) << r.b;

    // b = ceil(ceil(width + end + glow) / scale) at Extreme quality.
    NeonSettings s;
    s.quality = 0;
    s.strokeWidth = 4;
    s.endDistance = 1000;
    s.glowSize = 300;
    EXPECT_EQ(s.frame().levels, 11);   // 1304 texels; the distance field takes at most 10
    s.endDistance = 20;
    s.glowSize = 1;
    EXPECT_EQ(s.frame().levels, 5);   // 25 texels
}

// The reference itself, against values worked out by hand.
TEST(NeonReference, HandDerivedValues)
{
    using namespace NeonReference;
    Settings s;
    s.strokeCount = 1;
    s.startPx = 20;
    s.endPx = 100;
    s.strokeWidth = 10;   // the stroke spans 0.2 .. 0.3
    s.glowSize = 20;      // glows 0.2 on either side
    s.colors = DefaultColors();
    const Rgba clear{0, 0, 0, 0};

    // Without glow a pixel inside the stroke is its colour, one outside it
    // and its glow is transparent.
    s.glowOpacity = 0;
    Rgba c = Shade(s, 0.25, clear);
    EXPECT_NEAR(c.r, 25 / 255.0, 1e-12);
    EXPECT_NEAR(c.b, 1.0, 1e-12);
    EXPECT_NEAR(c.a, 1.0, 1e-12);
    c = Shade(s, 0.9, clear);
    EXPECT_EQ(c.a, 0.0);

    // Half way into the outer glow: colour * 0.5^(1/2.2) * opacity.
    s.glowOpacity = 0.3;
    c = Shade(s, 0.3 + 0.1, clear);
    const double glow = std::pow(0.5, 1 / 2.2) * 0.3;
    EXPECT_NEAR(c.a, glow, 1e-12);
    EXPECT_NEAR(c.b, glow, 1e-12);
    EXPECT_NEAR(c.r, 25 / 255.0 * glow, 1e-12);

    // Over an opaque layer: layer * (1 - a) + a * min(1, layer + strokes).
    s.composite = 1;
    const Rgba layer{0.5, 0.25, 0.75, 1.0};
    c = Shade(s, 0.4, layer);
    EXPECT_NEAR(c.a, 1.0, 1e-12);
    EXPECT_NEAR(c.r, 0.5 * (1 - glow) + glow * (0.5 + 25 / 255.0 * glow), 1e-12);
    EXPECT_NEAR(c.b, 0.75 * (1 - glow) + glow * std::min(1.0, 0.75 + glow), 1e-12);
    // Over a transparent layer: the strokes alone.
    c = Shade(s, 0.4, clear);
    EXPECT_NEAR(c.a, glow, 1e-12);
    EXPECT_NEAR(c.b, glow, 1e-12);

    // The map: 1.0 at the end distance, (1/2)^(2/2.2) half way.
    EXPECT_DOUBLE_EQ(MapValue(100, 100), 1.0);
    EXPECT_NEAR(MapValue(50, 100), std::pow(0.5, 2 / 2.2), 1e-15);
}
