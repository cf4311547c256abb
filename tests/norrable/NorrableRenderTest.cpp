// The halftone rendered through the stand-in host at 8 bits with padded
// rows, checked against the dot maths worked out on the CPU.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "LoadedNorrable.h"
#include "support/PluginTest.h"

using namespace NorrableTest;
using HalfToneReference::Settings;
using TamrelHost::World;
using TamrelTest::Colour;
using TamrelTest::Picture;

namespace {

const int kWidth = 96;
const int kHeight = 72;

class NorrableRender : public TamrelTest::SharedPluginTest<LoadedNorrable> {
protected:
    static TamrelTest::Difference CompareWith(const World& output, const World& input, const Settings& s)
    {
        const Picture picture(input);
        return TamrelTest::Compare(output, [&](int x, int y) { return HalfToneReference::Expected(picture, x, y, s); });
    }
};

Settings Centred(double cellSize = 25)
{
    Settings s;
    s.cellSize = cellSize;
    s.originX = kWidth / 2;
    s.originY = kHeight / 2;
    return s;
}

TEST_F(NorrableRender, DefaultsDrawDotsByLuminosity)
{
    // The defaults: 25-pixel cells about the layer centre, black on white.
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight);
    World output = render(input);
    const TamrelTest::Difference d = CompareWith(output, input, Centred());
    EXPECT_LE(d.max, 12.0) << d.worstX << "," << d.worstY;
    EXPECT_LE(d.mean, 0.3);
}

TEST_F(NorrableRender, KnownGreyGivesTheDotAtTheCellCentre)
{
    // Grey 64: weight 1 - 64/255, radius 25 * 0.6 * 0.749 = 11.2 pixels
    // about each cell centre (48 + 12.5 + 25k, 36 + 12.5 + 25k).
    World input = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 64, 64, 64});
    World output = render(input);
    const double radius = 25 * 0.6 * (1.0 - 64.0 / 255.0);
    struct Probe {
        int x, y;
        double distance; // to the nearest cell centre
    };
    const Probe probes[] = {
        {60, 48, 0.7},                            // the centre (60.5, 48.5) of the cell right of the origin
        {60 + 5, 48 + 5, std::hypot(5.0, 5.0)},   // well inside the dot
        {60 + 10, 48, 10.0},                      // on its soft rim
        {48, 36, std::hypot(12.0, 12.0)},         // the corner between four cells: no dot
        {60 + 12, 48 + 3, std::hypot(12.0, 3.0)}, // between two dots
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const PF_Pixel8* got = output.pixel8(p.x, p.y);
        const double exact = TamrelTest::SmoothStep(radius - 0.5, radius + 0.5,
                                                    std::hypot(p.x + 0.5 - 60.5, p.y + 0.5 - 48.5));
        const double coverage = p.distance > radius + 0.5 ? 1.0 : exact;
        EXPECT_EQ(got->alpha, 255);
        EXPECT_NEAR(got->red, 255.0 * coverage, 2.0);
    }
    EXPECT_EQ(output.pixel8(60, 48)->red, 0);
    EXPECT_EQ(output.pixel8(48, 36)->red, 255);
}

struct DotCase {
    const char* name;
    PF_Pixel8 input;
    double affectRange;
    bool expectDots;
};

void PrintTo(const DotCase& c, std::ostream* os) { *os << c.name; }

class NorrableDots : public NorrableRender, public ::testing::WithParamInterface<DotCase> {};

TEST_P(NorrableDots, DotOrNoDot)
{
    const DotCase& c = GetParam();
    World input = TamrelTest::MakeUniformWorld(kWidth, kHeight, c.input);
    Settings s = Centred();
    s.affectRange = c.affectRange;
    plugin().set(s, 25);
    World output = render(input);

    const TamrelTest::Difference d = CompareWith(output, input, s);
    EXPECT_LE(d.max, 12.0);
    // The centre pixel of a cell shows the foreground exactly when there is a dot.
    EXPECT_EQ(output.pixel8(60, 48)->red, c.expectDots ? 0 : 255);
    int foreground = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            foreground += output.pixel8(x, y)->red < 128;
    if (!c.expectDots)
        EXPECT_EQ(foreground, 0);
    else
        EXPECT_GT(foreground, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NorrableDots,
    ::testing::Values(
        // Weight exactly 1 draws nothing...
        DotCase{"PureBlack", PF_Pixel8{255, 0, 0, 0}, 1.0, false},
        DotCase{"Transparent", PF_Pixel8{0, 200, 200, 200}, 1.0, false},
        // ...while nearly black draws the largest dot.
        DotCase{"NearlyBlack", PF_Pixel8{255, 1, 1, 1}, 1.0, true},
        DotCase{"RangeZero", PF_Pixel8{255, 64, 64, 64}, 0.0, false},
        // Weight below the range's threshold 1 - 0.5.
        DotCase{"BelowTheRange", PF_Pixel8{255, 160, 160, 160}, 0.5, false},
        DotCase{"AboveTheRange", PF_Pixel8{255, 64, 64, 64}, 0.5, true},
        // Radius 25 * 0.6 * 0.02 = 0.3 pixel: no faint dot.
        DotCase{"RadiusBelowHalfAPixel", PF_Pixel8{255, 250, 250, 250}, 1.0, false}),
    [](const ::testing::TestParamInfo<DotCase>& info) { return info.param.name; });

TEST_F(NorrableRender, LargestDotsReachIntoTheNeighbours)
{
    // Nearly black: radius 14.9 > half the cell, so the dots overlap the
    // cell edges and the corners between four cells stay uncovered.
    World input = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 1, 1, 1});
    World output = render(input);
    EXPECT_EQ(output.pixel8(48 + 25, 36 + 12)->red, 0);   // on a cell edge, inside both dots
    EXPECT_EQ(output.pixel8(48 + 25, 36 + 25)->red, 255); // a corner, 17.7 from every centre
}

struct SettingsCase {
    const char* name;
    Settings settings;
    bool translucentInput;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

Settings Rotated(double degrees)
{
    Settings s = Centred(12);
    s.rotation = degrees;
    return s;
}

Settings Transparent()
{
    Settings s = Centred(14);
    s.transparentBackground = true;
    s.foreground = Colour{0.2, 0.4, 1.0, 1.0};
    return s;
}

Settings Coloured(int type, bool invert)
{
    Settings s = Centred(10);
    s.affectType = type;
    s.invertAffect = invert;
    s.foreground = Colour{0.8, 0.1, 0.1, 1.0};
    s.background = Colour{1.0, 1.0, 0.6, 0.5}; // its alpha is not used
    return s;
}

Settings OutsideTheLayer()
{
    Settings s = Rotated(30);
    s.originX = -40;
    s.originY = 130;
    return s;
}

Settings Range(double range)
{
    Settings s = Centred(16);
    s.affectRange = range;
    return s;
}

class NorrableSettings : public NorrableRender, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(NorrableSettings, MatchTheMaths)
{
    const SettingsCase& c = GetParam();
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight, c.translucentInput);
    plugin().set(c.settings, int(c.settings.cellSize));
    World output = render(input);
    const TamrelTest::Difference d = CompareWith(output, input, c.settings);
    EXPECT_LE(d.max, 12.0) << d.worstX << "," << d.worstY;
    EXPECT_LE(d.mean, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NorrableSettings,
    ::testing::Values(SettingsCase{"Rotation45", Rotated(45), false},
                      SettingsCase{"RotationMinus20", Rotated(-20), false},
                      SettingsCase{"CentreOutsideTheLayer", OutsideTheLayer(), false},
                      SettingsCase{"TransparentBackground", Transparent(), false},
                      SettingsCase{"Red", Coloured(HalfToneReference::Red, false), true},
                      SettingsCase{"GreenInverted", Coloured(HalfToneReference::Green, true), false},
                      SettingsCase{"Blue", Coloured(HalfToneReference::Blue, false), true},
                      SettingsCase{"LuminosityOfTranslucent", Coloured(HalfToneReference::Luminosity, false), true},
                      SettingsCase{"Range40", Range(0.4), false}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST_F(NorrableRender, TransparentBackgroundIsForegroundOrNothing)
{
    World input = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 64, 64, 64});
    Settings s = Centred();
    s.transparentBackground = true;
    s.foreground = Colour{0.2, 0.4, 1.0, 1.0};
    plugin().set(s, 25);
    World output = render(input);
    const PF_Pixel8* inside = output.pixel8(60, 48);
    EXPECT_EQ(inside->alpha, 255);
    EXPECT_NEAR(inside->red, 51, 1);
    EXPECT_NEAR(inside->green, 102, 1);
    EXPECT_EQ(inside->blue, 255);
    EXPECT_EQ(output.pixel8(48, 36)->alpha, 0);
}

TEST_F(NorrableRender, DownsamplingScalesTheCellAndTheCentre)
{
    // 30-pixel cells become 15 or 10; the host hands the centre in the
    // frame's pixels, and it stays on the whole layer pixel it names at full
    // resolution (41.5 is pixel 41: 20.5 at a half, 13.67 at a third).
    const struct {
        int factor;
        double x, y;
    } cases[] = {{2, 40, 32}, {2, 41.5, 33}, {3, 41.5, 31}, {3, -7, 62.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "1/" << c.factor << " at " << c.x << "," << c.y);
        plugin().effect().setDownsample(c.factor);
        World input = TamrelTest::MakeGradientWorld(kWidth / c.factor, kHeight / c.factor);
        Settings s;
        s.originX = c.x;
        s.originY = c.y;
        plugin().set(s, 30);
        World output = render(input);
        s.cellSize = 30.0 / c.factor;
        s.originX = std::floor(c.x) / c.factor;
        s.originY = std::floor(c.y) / c.factor;
        const TamrelTest::Difference d = CompareWith(output, input, s);
        EXPECT_LE(d.max, 12.0) << d.worstX << "," << d.worstY;
        EXPECT_LE(d.mean, 0.5);
    }
}

struct FailureCase {
    const char* name;
    int failingIndex;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class NorrableFailure : public NorrableRender, public ::testing::WithParamInterface<FailureCase> {};

// What the frame is drawn with when the checkout of `failingIndex` fails:
// what was read before it, 0 for it and everything after it.
Settings AfterFailure(Settings s, int failingIndex)
{
    if (failingIndex <= kShapeSize)
        s.cellSize = 3; // the smallest valid size rather than a cell of 0
    if (failingIndex <= kRotation)
        s.rotation = 0;
    if (failingIndex <= kShapeCenter)
        s.originX = s.originY = 0;
    if (failingIndex <= kForeground)
        s.foreground = Colour{0, 0, 0, 0};
    if (failingIndex <= kBackground)
        s.background = Colour{0, 0, 0, 0};
    if (failingIndex <= kTransparentBackground)
        s.transparentBackground = false;
    if (failingIndex <= kAffectType)
        s.affectType = -1;
    if (failingIndex <= kAffectRange)
        s.affectRange = 0;
    if (failingIndex <= kInvertAffect)
        s.invertAffect = false;
    return s;
}

TEST_P(NorrableFailure, FrameDrawnWithWhatWasReadAndErrorReturned)
{
    const FailureCase& c = GetParam();
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight);
    Settings s = Centred(12);
    s.rotation = 20;
    s.foreground = Colour{0.1, 0.2, 0.7, 1.0};
    s.background = Colour{1.0, 0.9, 0.8, 1.0};
    s.affectType = HalfToneReference::Red;
    s.affectRange = 0.8;
    s.invertAffect = true;
    plugin().set(s, 12);
    plugin().effect().failures().failCheckoutParamIndex = c.failingIndex;
    plugin().effect().failures().checkoutParamIndexError = PF_Err_OUT_OF_MEMORY;

    World output = render(input, PF_Err_OUT_OF_MEMORY);

    const TamrelTest::Difference d = CompareWith(output, input, AfterFailure(s, c.failingIndex));
    EXPECT_LE(d.max, 12.0) << d.worstX << "," << d.worstY;
    EXPECT_LE(d.mean, 0.5);
    // Nothing after the failure is checked out; all that was is checked in.
    TamrelHost::HostCounters& counters = plugin().effect().counters();
    for (int index = c.failingIndex + 1; index <= kInvertAffect; ++index)
        EXPECT_EQ(counters.params[index].taken, 0) << index;
    EXPECT_EQ(counters.outstandingParams(), 0);

    // The next frame reads everything again.
    plugin().effect().failures() = TamrelHost::FailureInjection();
    World again = render(input);
    EXPECT_LE(CompareWith(again, input, s).max, 12.0);
}

INSTANTIATE_TEST_SUITE_P(Table, NorrableFailure,
                         ::testing::Values(FailureCase{"ShapeSize", kShapeSize},
                                           FailureCase{"Foreground", kForeground},
                                           FailureCase{"AffectType", kAffectType},
                                           FailureCase{"InvertAffect", kInvertAffect}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

} // namespace
