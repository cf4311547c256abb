// The per-channel offset rendered through the stand-in host at 8 bits with
// padded rows, checked against the sampling maths worked out on the CPU.

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>

#include "LoadedPrismet.h"
#include "support/PluginTest.h"

using namespace PrismetTest;
using PrismetReference::Image;
using PrismetReference::Settings;
using TamrelHost::World;

namespace {

const int kWidth = 64;
const int kHeight = 48;

// Different content in every channel, so that each channel's move shows; a
// block of half-transparent pixels shows that alpha stays where it is.
World MakePattern(int width, int height)
{
    World world = MakeWorld(width, height);
    // The fixed seed makes the picture the same on every call of the same size, so failures can be
    // repeated.
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after very few
        // steps.
        return A_u_char((state >> 16) & 0xff);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // For 64 by 48 this is columns 16 to 31 and rows 12 to 23. Only alpha differs there;
            // the colours go on varying as elsewhere.
            const bool translucent = x >= width / 4 && x < width / 2 && y >= height / 4 && y < height / 2;
            *world.pixel8(x, y) = PF_Pixel8{A_u_char(translucent ? 160 : 255), next(), next(), next()};
        }
    return world;
}

Settings MakeSettings(int order, double distance, double angle)
{
    Settings s;
    s.order = order;
    s.distance = distance;
    s.angle = angle;
    return s;
}

class PrismetRender : public TamrelTest::SharedPluginTest<LoadedPrismet> {
protected:
    void SetUp() override
    {
        SharedPluginTest::SetUp();
        // Each test starts from order 0 with no shift, full scale and no lightness change, and so
        // sets only what it is about. The base SetUp has to run first, since plugin() is used
        // here.
        plugin().set(Settings(), 0);
    }
};

TEST_F(PrismetRender, DefaultsLeaveThePictureAsItIs)
{
    World input = MakePattern(kWidth, kHeight);
    World output = render(input);
    const Difference d = Compare(output, TamrelTest::ImageOf(input), Settings());
    EXPECT_LE(d.max, 1.0);
    // Opaque pixels lose nothing when colour is multiplied and divided by alpha, so they must
    // match exactly. Half-transparent ones may come back a level off and are left to the
    // comparison above.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (input.pixel8(x, y)->alpha == 255) {
                ASSERT_EQ(output.pixel8(x, y)->red, input.pixel8(x, y)->red);
                ASSERT_EQ(output.pixel8(x, y)->blue, input.pixel8(x, y)->blue);
            }
}

struct ShiftCase {
    const char* name;
    Settings settings;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

Settings WithLightness(Settings s, double r, double g, double b)
{
    s.lightness[0] = r;
    s.lightness[1] = g;
    s.lightness[2] = b;
    return s;
}

Settings WithScale(Settings s, double r, double g, double b)
{
    s.scale[0] = r;
    s.scale[1] = g;
    s.scale[2] = b;
    return s;
}

class PrismetShift : public PrismetRender, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(PrismetShift, ChannelsAsTheMathsSays)
{
    const Settings& settings = GetParam().settings;
    World input = MakePattern(kWidth, kHeight);
    plugin().set(settings, settings.distance);

    World output = render(input);

    const Difference d = Compare(output, TamrelTest::ImageOf(input), settings);
    // Looser than the single level allowed elsewhere, because cases such as Angle30 sample between
    // pixels and the blend depends on the filter's precision. The mean keeps a small error from
    // spreading over the whole picture.
    EXPECT_LE(d.max, 3.0);
    EXPECT_LE(d.mean, 0.5);
}

// The first six cover every row of the factor table. A distance of 70 on 64 columns wraps to a net
// shift of 6, and the zero scale takes red from the frame's centre for every pixel.
INSTANTIATE_TEST_SUITE_P(
    Table, PrismetShift,
    ::testing::Values(ShiftCase{"RGB", MakeSettings(0, 10, 0)}, ShiftCase{"RBG", MakeSettings(1, 10, 0)},
                      ShiftCase{"GRB", MakeSettings(2, 10, 0)}, ShiftCase{"GBR", MakeSettings(3, 10, 0)},
                      ShiftCase{"BRG", MakeSettings(4, 10, 0)}, ShiftCase{"BGR", MakeSettings(5, 10, 0)},
                      ShiftCase{"NegativeDistance", MakeSettings(3, -7, 0)},
                      ShiftCase{"Angle90", MakeSettings(0, 10, 90)},
                      ShiftCase{"Angle30", MakeSettings(4, 7.5, 30)},
                      ShiftCase{"WrapsAcrossTheEdge", MakeSettings(5, 70, 0)},
                      ShiftCase{"Lightness", WithLightness(MakeSettings(2, 5, 0), 0.5, -0.5, 0.25)},
                      ShiftCase{"LightnessFull", WithLightness(MakeSettings(0, 3, 0), 1.0, -1.0, 0.0)},
                      ShiftCase{"ScaleZeroTakesTheCentre", WithScale(MakeSettings(0, 0, 0), 0.0, 1.0, 1.0)}),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return info.param.name; });

TEST_F(PrismetRender, RgbMovesRedRightAndBlueLeft)
{
    World input = MakePattern(kWidth, kHeight);
    plugin().set(MakeSettings(0, 10, 0), 10);
    World output = render(input);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Alpha does not move, so the pixel's own alpha decides whether its colour survives
            // storage exactly. The pixel it is sampled from may be half-transparent, as colours
            // are read unmultiplied.
            if (input.pixel8(x, y)->alpha != 255)
                continue;
            // Red's factor is -1, so it comes from 10 columns to the left: column 3 reads (3 + 64
            // - 10) % 64 = 57. Adding the width first matters because % keeps the sign of a
            // negative number.
            EXPECT_EQ(output.pixel8(x, y)->red, input.pixel8((x + kWidth - 10) % kWidth, y)->red) << x << "," << y;
            EXPECT_EQ(output.pixel8(x, y)->green, input.pixel8(x, y)->green) << x << "," << y;
            EXPECT_EQ(output.pixel8(x, y)->blue, input.pixel8((x + 10) % kWidth, y)->blue) << x << "," << y;
        }
}

TEST_F(PrismetRender, Angle90MovesAlongTheRows)
{
    World input = MakePattern(kWidth, kHeight);
    plugin().set(MakeSettings(0, 10, 90), 10);
    World output = render(input);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (input.pixel8(x, y)->alpha != 255)
                continue;
            // At 90 degrees the cosine is 0 and the sine 1, so the whole distance goes into y: row
            // 3 takes red from row (3 + 48 - 10) % 48 = 41 and blue from row 13.
            EXPECT_EQ(output.pixel8(x, y)->red, input.pixel8(x, (y + kHeight - 10) % kHeight)->red);
            EXPECT_EQ(output.pixel8(x, y)->blue, input.pixel8(x, (y + 10) % kHeight)->blue);
        }
}

TEST_F(PrismetRender, Scale200OnARamp)
{
    // Red rises by 4 levels a column, blue by 5 a row; green is left alone.
    World input = MakeWorld(kWidth, kHeight);
    // The largest levels are 4 * 63 = 252, 3 * 47 = 141 and 5 * 47 = 235, so no ramp overflows its
    // byte. Linear ramps also keep filtered values easy to predict.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            *input.pixel8(x, y) = PF_Pixel8{255, A_u_char(4 * x), A_u_char(3 * y), A_u_char(5 * y)};
    const Settings settings = WithScale(Settings(), 2.0, 1.0, 2.0);
    plugin().set(settings, 0);

    World output = render(input);

    const Difference d = Compare(output, TamrelTest::ImageOf(input), settings);
    EXPECT_LE(d.max, 1.0);
    // Enlarged about the centre column 32: column x shows the ramp at
    // texel 15.75 + x / 2, i.e. level 63 + 2x.
    for (int x = 0; x < kWidth; ++x)
        EXPECT_NEAR(output.pixel8(x, 10)->red, 63 + 2 * x, 1) << x;
    // Green keeps scale 1 and samples pixel centres, so no rounding is allowed for.
    for (int y = 0; y < kHeight; ++y)
        EXPECT_NEAR(output.pixel8(5, y)->green, 3 * y, 0) << y;
}

TEST_F(PrismetRender, DownsamplingHalvesTheDistance)
{
    // A half-resolution frame of the same picture: 20 pixels at full size
    // are 10 here.
    World input = MakePattern(kWidth / 2, kHeight / 2);
    // The distance passed to set stays at full resolution; dividing it by the factor is left to
    // the plug-in. The reference takes the divided value, hence 20 here and 10 in the comparison.
    plugin().effect().setDownsample(2);
    plugin().set(MakeSettings(0, 20, 0), 20);

    World output = render(input);

    const Difference d = Compare(output, TamrelTest::ImageOf(input), MakeSettings(0, 10, 0));
    EXPECT_LE(d.max, 1.0);
    const int w = kWidth / 2;
    // With 32 columns, red at column 3 comes from (3 + 32 - 10) % 32 = 25 and blue from 13. The
    // pixel lies outside the half-transparent block, so equality can be asked for.
    EXPECT_EQ(output.pixel8(3, 1)->red, input.pixel8((3 + w - 10) % w, 1)->red);
    EXPECT_EQ(output.pixel8(3, 1)->blue, input.pixel8(13, 1)->blue);
}

struct FailureCase {
    const char* name;
    // Index of the parameter whose checkout is made to fail; those read before it keep their set
    // values.
    int failingIndex;
    Settings drawn; // what the frame is drawn with: read values, 0 after the failure
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PrismetFailure : public PrismetRender, public ::testing::WithParamInterface<FailureCase> {};

// Order -1 (popup 0), scales 0 and whatever was not read at 0.
Settings AfterFailure(double distance, double angle, double lightnessR = 0, double lightnessG = 0,
                      double lightnessB = 0)
{
    // An order of -1 is outside the table, so all three channels get factor 1 and shift together.
    // With scales of 0 the frame then has one colour throughout, sampled at the centre plus the
    // offset, under the input's alpha.
    Settings s = WithLightness(MakeSettings(-1, distance, angle), lightnessR, lightnessG, lightnessB);
    return WithScale(s, 0.0, 0.0, 0.0);
}

TEST_P(PrismetFailure, FrameDrawnWithWhatWasReadAndErrorReturned)
{
    const FailureCase& c = GetParam();
    World input = MakePattern(kWidth, kHeight);
    // None of these values is 0, so a parameter that was read can be told from one that was not.
    Settings set = WithLightness(MakeSettings(3, 6, 90), 0.4, -0.3, 0.2);
    set = WithScale(set, 1.5, 0.5, 1.0);
    plugin().set(set, set.distance);
    plugin().effect().failures().failCheckoutParamIndex = c.failingIndex;
    plugin().effect().failures().checkoutParamIndexError = PF_Err_OUT_OF_MEMORY;

    // The error is expected, yet the frame is still compared below: a failed read does not stop
    // the drawing.
    World output = render(input, PF_Err_OUT_OF_MEMORY);

    const Difference d = Compare(output, TamrelTest::ImageOf(input), c.drawn);
    EXPECT_LE(d.max, 1.0);
    // Nothing after the failure is checked out; all that was is checked in.
    TamrelHost::HostCounters& counters = plugin().effect().counters();
    // The channel order and the last scale come after every failing index in the table, so neither
    // may have been taken in any case.
    EXPECT_EQ(counters.params[kChannelOrder].taken, 0);
    EXPECT_EQ(counters.params[kScaleB].taken, 0);
    EXPECT_EQ(counters.outstandingParams(), 0);

    // The next frame reads everything again.
    plugin().effect().failures() = TamrelHost::FailureInjection();
    // The settings are not sent again. A frame that matches them shows that the zeros of the
    // failed frame were not kept.
    World again = render(input);
    EXPECT_LE(Compare(again, TamrelTest::ImageOf(input), set).max, 3.0);
}

// The cases follow the order of reading: angle and distance, then lightness, then scale, then
// channel order. Changing that order in the plug-in changes the expected pictures here.
INSTANTIATE_TEST_SUITE_P(Table, PrismetFailure,
                         ::testing::Values(FailureCase{"FirstParameter", kShiftAngle, AfterFailure(0, 0)},
                                           FailureCase{"AfterTheShift", kLightnessR, AfterFailure(6, 90)},
                                           FailureCase{"AfterTheLightness", kScaleR, AfterFailure(6, 90, 0.4, -0.3, 0.2)}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

} // namespace

namespace {

// Frames from changing host threads, each with its own render context and
// vertex array: the same shifted picture every time.
TEST_F(PrismetRender, FramesOnAlternatingHostThreadsAreIdentical)
{
    World input = MakePattern(kWidth, kHeight);
    // Fractional shifts and scales make nearly every pixel a blend, so a difference in filtering
    // or in a setting between threads would show.
    const Settings settings = WithScale(MakeSettings(4, 7.5, 30), 1.25, 1.0, 0.8);
    plugin().set(settings, settings.distance);
    World first = render(input);
    // Checked against the reference first, since the comparisons below only prove that frames are
    // alike, not that they are right.
    ASSERT_LE(Compare(first, TamrelTest::ImageOf(input), settings).max, 3.0);
    for (int frame = 0; frame < 3; ++frame) {
        World other = MakeWorld(kWidth, kHeight);
        ASSERT_EQ(plugin().renderFrameOnAnotherThread(input, other), PF_Err_NONE) << frame;
        ASSERT_TRUE(TamrelTest::SamePixels(first, other)) << "frame " << frame << " on another thread";
        // Going back to this thread after each foreign frame shows that its own context and vertex
        // array still work once another thread has rendered.
        World again = render(input);
        ASSERT_TRUE(TamrelTest::SamePixels(first, again)) << "frame " << frame << " back on this thread";
    }
}

} // namespace
