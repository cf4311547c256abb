// The banknote wave lines rendered through the stand-in host at 8 bits with
// padded rows, checked against the line maths worked out on the CPU.

#include <gtest/gtest.h>

#include <ostream>

#include "LoadedOspreth.h"
#include "support/PluginTest.h"

using namespace OsprethTest;
using TamrelHost::World;
using TamrelTest::Colour;
using TamrelTest::Picture;
using WaveLineReference::Settings;

namespace {

const int kWidth = 96;
const int kHeight = 72;

// Colours whose posterised brightness lies clear of every step and level
// bound, so that single precision on the GPU decides as the CPU does.
const PF_Pixel8 kChart[8] = {
    {255, 255, 255, 255}, {255, 0, 0, 0},      {255, 200, 60, 40},  {255, 40, 120, 200},
    {255, 230, 200, 60},  {255, 90, 90, 90},   {255, 120, 200, 120}, {255, 60, 20, 100},
};

// Eight blocks of the chart colours, 4 across and 2 down; with `translucent`
// every other block at alpha 160.
World MakeChart(int width, int height, bool translucent = false)
{
    World world(width, height, TamrelHost::Depth::Eight, 12);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int block = (y * 2 / height) * 4 + x * 4 / width;
            PF_Pixel8 p = kChart[block];
            if (translucent && block % 2 == 1)
                p.alpha = 160;
            *world.pixel8(x, y) = p;
        }
    return world;
}

class OsprethRender : public TamrelTest::SharedPluginTest<LoadedOspreth> {
protected:
    // Every pixel against the maths. A pixel whose line distance falls on
    // the wrap of the 6-pixel spacing may land on the other side in single
    // precision; a few of those are allowed.
    static void ExpectMatches(const World& output, const World& input, const Settings& s)
    {
        const Picture picture(input);
        const TamrelTest::Difference d = TamrelTest::Compare(
            output, [&](int x, int y) { return WaveLineReference::Expected(picture, x, y, s); }, 3.0);
        EXPECT_LE(d.mean, 0.3);
        EXPECT_LE(d.outliers, output.width() * output.height() / 500) << "worst " << d.max << " at " << d.worstX
                                                                       << "," << d.worstY;
    }
};

Settings Centred()
{
    Settings s;
    s.centreX = kWidth / 2;
    s.centreY = kHeight / 2;
    return s;
}

TEST(OsprethChart, ColoursLieClearOfTheSteps)
{
    for (const PF_Pixel8& p : kChart) {
        const Colour c{p.red / 255.0, p.green / 255.0, p.blue / 255.0, 1.0};
        SCOPED_TRACE(testing::Message() << int(p.red) << "," << int(p.green) << "," << int(p.blue));
        EXPECT_GE(WaveLineReference::PosterisingMargin(c), 0.01);
        const double luma = WaveLineReference::PosterisedLuma(c);
        for (double threshold : {1.0, 0.5, 0.0})
            for (int l = 0; l < WaveLineReference::kLevels; ++l) {
                // White lies exactly on level 0's bound at 100 %, by design
                // (it gets that level); WhiteGetsOnlyTheFaintDiagonalLines
                // checks the GPU agrees.
                if (luma == 1.0 && l == 0 && threshold == 1.0)
                    continue;
                EXPECT_GE(WaveLineReference::LevelMargin(l, luma, threshold), 1e-3) << l << " " << threshold;
            }
    }
}

TEST_F(OsprethRender, DefaultsDrawEngravedLines)
{
    World input = MakeChart(kWidth, kHeight);
    World output = render(input);
    ExpectMatches(output, input, Centred());
}

struct SettingsCase {
    const char* name;
    Settings settings;
    bool translucentInput;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

Settings LayerColour()
{
    Settings s = Centred();
    s.useLayerColor = true;
    return s;
}

Settings TransparentGround()
{
    Settings s = Centred();
    s.transparentBackground = true;
    s.waveColor = Colour{0.6, 0.1, 0.3, 1.0};
    return s;
}

Settings HalfThreshold()
{
    Settings s = Centred();
    s.threshold = 0.5;
    return s;
}

Settings OtherWave()
{
    Settings s;
    s.centreX = 10;
    s.centreY = 60;
    s.waveWidth = 17;
    s.waveHeight = 4;
    return s;
}

class OsprethSettings : public OsprethRender, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(OsprethSettings, MatchTheMaths)
{
    const SettingsCase& c = GetParam();
    World input = MakeChart(kWidth, kHeight, c.translucentInput);
    plugin().set(c.settings);
    World output = render(input);
    ExpectMatches(output, input, c.settings);
}

INSTANTIATE_TEST_SUITE_P(Table, OsprethSettings,
                         ::testing::Values(SettingsCase{"UseLayerColor", LayerColour(), false},
                                           SettingsCase{"TransparentGround", TransparentGround(), false},
                                           SettingsCase{"TransparentGroundTranslucentLayer", TransparentGround(), true},
                                           SettingsCase{"WhiteGroundTranslucentLayer", Centred(), true},
                                           SettingsCase{"Threshold50", HalfThreshold(), false},
                                           SettingsCase{"OtherWaveAndCentre", OtherWave(), false}),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST_F(OsprethRender, ThresholdZeroLeavesOnlyTheGround)
{
    World input = MakeChart(kWidth, kHeight);
    Settings s = Centred();
    s.threshold = 0;
    plugin().set(s);
    World white = render(input);
    s.transparentBackground = true;
    plugin().set(s);
    World clear = render(input);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const PF_Pixel8* w = white.pixel8(x, y);
            ASSERT_TRUE(w->alpha == 255 && w->red == 255 && w->green == 255 && w->blue == 255) << x << "," << y;
            ASSERT_EQ(clear.pixel8(x, y)->alpha, 0) << x << "," << y;
        }
}

TEST_F(OsprethRender, WhiteGetsOnlyTheFaintDiagonalLines)
{
    // Level 0 only: lines at -45 degrees in a tenth of the line colour.
    World input = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 255, 255, 255});
    const Settings s = Centred();
    World output = render(input);
    int onLine = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double wave = WaveLineReference::Wave(0, x, y, s);
            const double line = 0.1 * s.waveColor.r + 0.9; // red of the level's colour
            const double want = 255.0 * (line + (1.0 - line) * wave);
            if (wave < 0.99 && wave > 0.01 && std::fabs(wave - 0.5) > 0.4)
                continue; // steep part of the soft edge
            EXPECT_NEAR(output.pixel8(x, y)->red, want, 2.0) << x << "," << y;
            onLine += wave < 0.2;
        }
    EXPECT_GT(onLine, 40);
}

TEST_F(OsprethRender, BlackGetsTheFullLineColourOnTheThickestLines)
{
    World input = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 0, 0, 0});
    const Settings s = Centred();
    World output = render(input);
    ExpectMatches(output, input, s);
    int full = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (WaveLineReference::Wave(5, x, y, s) == 0.0) {
                const PF_Pixel8* p = output.pixel8(x, y);
                EXPECT_NEAR(p->red, 23, 1);
                EXPECT_NEAR(p->green, 37, 1);
                EXPECT_NEAR(p->blue, 50, 1);
                ++full;
            }
    EXPECT_GT(full, 500);
}

TEST_F(OsprethRender, DownsamplingScalesTheWaveTheLinesAndTheCentre)
{
    // Values at full resolution; the frame at a half or a third sees the
    // wave, the line spacing and thickness and the centre reduced alike.
    for (int factor : {2, 3}) {
        SCOPED_TRACE(factor);
        plugin().effect().setDownsample(factor);
        World input = MakeChart(kWidth / factor, kHeight / factor);
        Settings s = OtherWave();
        s.centreX = 10 * factor;
        s.centreY = 60 * factor;
        plugin().set(s, 30 * factor, 6 * factor);
        World output = render(input);
        s.waveWidth = 30;
        s.waveHeight = 6;
        s.centreX = 10;
        s.centreY = 60;
        s.lineScale = 1.0 / factor;
        ExpectMatches(output, input, s);
    }
}

TEST_F(OsprethRender, FailedReadKeepsTheLastValueAndReportsIt)
{
    World input = MakeChart(kWidth, kHeight);
    Settings s = OtherWave();
    plugin().set(s);
    render(input);

    // Wave Width cannot be read: the frame keeps 17 while the rest change.
    Settings next = Centred();
    next.waveHeight = 7;
    next.useLayerColor = true;
    plugin().set(next, 80, 7);
    plugin().effect().failures().failCheckoutParamIndex = kWaveWidth;
    World output = render(input, PF_Err_BAD_CALLBACK_PARAM);
    next.waveWidth = 17;
    ExpectMatches(output, input, next);
    EXPECT_EQ(plugin().effect().counters().outstandingParams(), 0);
}

} // namespace
