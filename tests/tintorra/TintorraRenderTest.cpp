// The hue and saturation plug-in end to end through the stand-in host, on
// the smart-render road: rendered pixels against the YIQ maths worked out on
// the CPU (HueSaturationReference) and against hand-derived colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "HueSaturationReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/HostChecks.h"
#include "support/PictureCompare.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using HueSaturationReference::Rgb;

namespace {

struct Straight8 {
    int r, g, b, a;
};

void Put(World& world, int x, int y, Straight8 c)
{
    *world.pixel8(x, y) = {A_u_char(c.a), A_u_char(c.r), A_u_char(c.g), A_u_char(c.b)};
}

// Row 0 holds the colours the table below names; the other rows a spread
// of colours, half of them semi-transparent.
const Straight8 kNamed[] = {
    {255, 0, 0, 255}, {230, 140, 51, 255}, {128, 128, 128, 255}, {0, 255, 0, 255},
    {0, 0, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {40, 90, 200, 160},
};

World PatternWorld(int width, int height, int padding)
{
    World world(width, height, Depth::Eight, padding);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Straight8 c{(37 * x + 11 * y) & 255, (23 * x + 59 * y + 7) & 255, (13 * x + 29 * y + 3) & 255, 255};
            if (y >= height / 2)
                c.a = 64 + (7 * x + 3 * y) % 192;
            if (y == 0 && x < int(sizeof(kNamed) / sizeof(kNamed[0])))
                c = kNamed[x];
            Put(world, x, y, c);
        }
    return world;
}

// What the host should receive for input pixel `p`: the adjusted straight
// colour clamped by the 8-bit targets, premultiplied for comparing.
TamrelTest::Rgba ExpectedPremultiplied(const PF_Pixel8& p, double hue, double saturation)
{
    const Rgb c = HueSaturationReference::adjust({p.red / 255.0, p.green / 255.0, p.blue / 255.0}, hue, saturation);
    const double a = p.alpha / 255.0;
    return {std::min(1.0, std::max(0.0, c.r)) * a, std::min(1.0, std::max(0.0, c.g)) * a,
            std::min(1.0, std::max(0.0, c.b)) * a, a};
}

using TamrelTest::Difference;

// Premultiplied channel differences in 8-bit steps over the pixels both
// worlds hold: pixels of little alpha count by what they show.
Difference Compare(const World& input, const World& output, double hue, double saturation)
{
    return TamrelTest::ComparePremultiplied(
        output, [&](int x, int y) { return ExpectedPremultiplied(*input.pixel8(x, y), hue, saturation); });
}

class TintorraRender : public TamrelTest::PluginTest {
protected:
    TintorraRender() : PluginTest("Tintorra", 4) {}

    using InstanceControls::set;
    void set(double hue, double saturation)
    {
        set("Hue Value", std::to_string(hue));
        set("Saturation", std::to_string(saturation));
    }
};

} // namespace

TEST_F(TintorraRender, DeclaresItsParametersAndSmartRendering)
{
    EXPECT_TRUE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x80001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0);
    EXPECT_EQ(mEffect->outData().out_flags2, 0x400);
    EXPECT_TRUE(mEffect->warnings().empty());
    const auto& params = mEffect->params();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(mEffect->outData().num_params, 3);
    struct Row {
        const char* name;
        float max;
        float dflt;
        short precision;
    } rows[] = {{"Hue Value", 360, 0, 1}, {"Saturation", 2, 1, 2}};
    for (int i = 0; i < 2; ++i) {
        const PF_ParamDef& def = params[size_t(i + 1)].def;
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(params[size_t(i + 1)].name(), rows[i].name);
        EXPECT_EQ(def.param_type, PF_Param_FLOAT_SLIDER);
        EXPECT_EQ(def.uu.id, i + 1);
        EXPECT_EQ(def.flags, 0);
        EXPECT_EQ(def.u.fs_d.valid_min, 0.0f);
        EXPECT_EQ(def.u.fs_d.valid_max, rows[i].max);
        EXPECT_EQ(def.u.fs_d.slider_min, 0.0f);
        EXPECT_EQ(def.u.fs_d.slider_max, rows[i].max);
        EXPECT_EQ(def.u.fs_d.dephault, rows[i].dflt);
        EXPECT_EQ(def.u.fs_d.value, double(rows[i].dflt));
        EXPECT_EQ(def.u.fs_d.precision, rows[i].precision);
        EXPECT_FLOAT_EQ(def.u.fs_d.curve_tolerance, 0.05f);
    }
}

// Colours worked out by hand from the YIQ matrices: a quarter turn maps
// (I, Q) to (Q, -I), half a turn mirrors through Y'.
TEST_F(TintorraRender, HandDerivedColours)
{
    struct Row {
        const char* what;
        double hue, saturation;
        int x;                 // column of the named input colour in row 0
        double r, g, b;        // expected straight colour, 0..255
    } rows[] = {
        {"red at 0", 0, 1, 0, 255, 0, 0},
        {"red at 90", 90, 1, 0, 0.131276 * 255, 0.627129 * 255, 0},
        {"red at 180", 180, 1, 0, 0, 0.597991 * 255, 0.598010 * 255},
        {"red at 360", 360, 1, 0, 255, 0, 0},
        {"red at saturation 0: luminance grey", 0, 0, 0, 0.212505 * 255, 0.212505 * 255, 0.212505 * 255},
        {"warm colour at saturation 2", 0, 2, 1, 255, 127.7, 0},
        {"grey at any hue and saturation", 123, 1.7, 2, 128, 128, 128},
        {"black stays black", 77, 2, 5, 0, 0, 0},
        {"white stays white", 200, 0.3, 6, 255, 255, 255},
    };
    World input = PatternWorld(16, 8, 12);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        set(row.hue, row.saturation);
        World output(input.width(), input.height(), Depth::Eight, 4);
        ASSERT_EQ(mEffect->renderFrame(input, output), PF_Err_NONE);
        const PF_Pixel8& p = *output.pixel8(row.x, 0);
        EXPECT_NEAR(p.red, row.r, 1.5);
        EXPECT_NEAR(p.green, row.g, 1.5);
        EXPECT_NEAR(p.blue, row.b, 1.5);
        EXPECT_EQ(p.alpha, 255);
    }
}

TEST_F(TintorraRender, WholeFrameFollowsTheYIQMaths)
{
    const double settings[][2] = {{0, 1}, {90, 1}, {180, 1}, {360, 1}, {0, 0}, {90, 0},
                                  {0, 2}, {45, 2}, {300, 0.5}, {359.5, 1.25}};
    World input = PatternWorld(48, 20, 8);
    for (const auto& s : settings) {
        SCOPED_TRACE("hue " + std::to_string(s[0]) + " saturation " + std::to_string(s[1]));
        set(s[0], s[1]);
        World output(input.width(), input.height(), Depth::Eight, 0);
        ASSERT_EQ(mEffect->renderFrame(input, output), PF_Err_NONE);
        const Difference d = Compare(input, output, s[0], s[1]);
        EXPECT_LE(d.max, 2.0) << d;
        EXPECT_LE(d.mean, 0.5) << d;
    }
}

// The host may hand an output larger than the input in one or both
// directions: what the input yields lands in the overlap, the rest of the
// output is cleared, and nothing is written outside either world.
TEST_F(TintorraRender, OutputLargerThanTheInputStaysInsideBothWorlds)
{
    struct Row {
        int width, height, padding;
    } rows[] = {{64, 48, 16}, {64, 20, 0}, {41, 31, 3}};
    World input = PatternWorld(40, 30, 8);
    set(90, 1.5);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        World output(row.width, row.height, Depth::Eight, row.padding);
        for (int y = 0; y < output.height(); ++y)
            for (int x = 0; x < output.width(); ++x)
                Put(output, x, y, {0x77, 0x77, 0x77, 0x77});

        PF_PreRenderOutput result{};
        ASSERT_EQ(mEffect->smartPreRender(input, result), PF_Err_NONE);
        // Pre-render never grows the output beyond what the input yields.
        EXPECT_EQ(result.result_rect.left, 0);
        EXPECT_EQ(result.result_rect.top, 0);
        EXPECT_EQ(result.result_rect.right, 40);
        EXPECT_EQ(result.result_rect.bottom, 30);
        EXPECT_EQ(result.max_result_rect.right, 40);
        EXPECT_EQ(result.max_result_rect.bottom, 30);
        ASSERT_EQ(mEffect->smartRender(input, output), PF_Err_NONE);

        const int overlapWidth = std::min(input.width(), output.width());
        const int overlapHeight = std::min(input.height(), output.height());
        // Over the overlap no channel off by more than 2 levels.
        const Difference overlap = TamrelTest::ComparePremultiplied(
            output, [&](int x, int y) { return ExpectedPremultiplied(*input.pixel8(x, y), 90, 1.5); },
            TamrelTest::Within(0, 0, overlapWidth, overlapHeight), 2.0);
        EXPECT_EQ(overlap.outliers, 0) << overlap;
        int notCleared = 0;
        for (int y = 0; y < output.height(); ++y)
            for (int x = 0; x < output.width(); ++x) {
                const PF_Pixel8& p = *output.pixel8(x, y);
                if ((x >= overlapWidth || y >= overlapHeight) && (p.alpha || p.red || p.green || p.blue))
                    ++notCleared;
            }
        EXPECT_EQ(notCleared, 0);
    }
}

// A failed checkout does not stop the frame: it is drawn with what was read
// (0 for the parameters not read: no turn, saturation 0) and the error is
// returned; later parameters are not checked out, and nothing stays out.
TEST_F(TintorraRender, FailedCheckoutDrawsWithTheValuesReadAndReturnsTheError)
{
    struct Row {
        int failingIndex;
        double hueDrawn, saturationDrawn;
        int saturationCheckouts;
    } rows[] = {{1, 0, 0, 0}, {2, 90, 0, 0}};
    World input = PatternWorld(24, 10, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE("checkout of #" + std::to_string(row.failingIndex) + " fails");
        set(90, 1.5);
        mEffect->resetCounters();
        mEffect->failures().failCheckoutParamIndex = row.failingIndex;
        mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
        World output(input.width(), input.height(), Depth::Eight, 0);
        EXPECT_EQ(mEffect->renderFrame(input, output), PF_Err_INTERNAL_STRUCT_DAMAGED);
        mEffect->failures().failCheckoutParamIndex = -1;

        const Difference d = Compare(input, output, row.hueDrawn, row.saturationDrawn);
        EXPECT_LE(d.max, 2.0) << d;
        EXPECT_LE(d.mean, 0.5) << d;
        EXPECT_EQ(mEffect->counters().params[2].taken, row.saturationCheckouts);
        EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
        EXPECT_EQ(mEffect->counters().unmatchedCheckins, 0);
    }
    // The next frame is whole again.
    World output(input.width(), input.height(), Depth::Eight, 0);
    ASSERT_EQ(mEffect->renderFrame(input, output), PF_Err_NONE);
    const Difference d = Compare(input, output, 90, 1.5);
    EXPECT_LE(d.max, 2.0) << d;
}

TEST_F(TintorraRender, HoldsTheGpSuitesForTheRender)
{
    World input = PatternWorld(8, 4, 0);
    World output(8, 4, Depth::Eight, 0);
    mEffect->resetCounters();
    ASSERT_EQ(mEffect->renderFrame(input, output), PF_Err_NONE);
    TamrelTest::ExpectRoadSuitesHeldOnce(*mEffect);

    mEffect->failures().missingSuite("GP Item Suite", 10);
    EXPECT_EQ(mEffect->renderFrame(input, output), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(mEffect->counters().outstandingSuites(), 0);
}

// Each host thread renders in its own context, with its own vertex array:
// a frame from another thread is the same picture.
TEST_F(TintorraRender, FramesOnAnotherHostThreadMatch)
{
    World input = PatternWorld(24, 12, 4);
    set(135, 0.75);
    World first(input.width(), input.height(), Depth::Eight, 0);
    ASSERT_EQ(mEffect->renderFrame(input, first), PF_Err_NONE);
    World second(input.width(), input.height(), Depth::Eight, 0);
    ASSERT_EQ(renderFrameOnAnotherThread(input, second), PF_Err_NONE);
    World third(input.width(), input.height(), Depth::Eight, 0);
    ASSERT_EQ(mEffect->renderFrame(input, third), PF_Err_NONE);
    for (const World* output : {&second, &third}) {
        const Difference d = Compare(input, *output, 135, 0.75);
        EXPECT_LE(d.max, 2.0) << d;
        ASSERT_TRUE(TamrelTest::SamePixels(first, *output));
    }
}
