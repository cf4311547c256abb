// Deep colour keeps its precision from input to output: a 16-bit ramp of
// every host level through each deep-colour plug-in comes back within one
// host step of the effect's maths, and a float frame to float precision,
// values above 1 included where the maths does not clamp them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "TamrelHost/TamrelHost.h"
#include "support/PluginTest.h"

using namespace TamrelHost;

namespace {

// Blocks of 2 x 2 pixels, one level each, so that a mosaic of Size 2 shows
// every block as it is.
const int kBlocksAcross = 256;
const int kBlocksDown = 129;   // 256 x 129 blocks hold all 32769 host levels
const int kLevels = PF_MAX_CHAN16 + 1;

int LevelAt(int x, int y)
{
    return std::min((y / 2) * kBlocksAcross + x / 2, int(PF_MAX_CHAN16));
}

// Red runs through every level, green the other way, blue in steps of 7
// (so that no two channels are alike); opaque.
World LevelRamp16()
{
    World world(2 * kBlocksAcross, 2 * kBlocksDown, Depth::Sixteen, 8);
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            const int level = LevelAt(x, y);
            PF_Pixel16& p = *world.pixel16(x, y);
            p.alpha = PF_MAX_CHAN16;
            p.red = A_u_short(level);
            p.green = A_u_short(PF_MAX_CHAN16 - level);
            p.blue = A_u_short((level * 7) % kLevels);
        }
    return world;
}

// The same blocks in float, from 0 to 2 in red (above white), green from 1.5
// down to -0.5; opaque. 16 levels between two 16-bit ones.
World FloatRamp()
{
    World world(2 * kBlocksAcross, 2 * kBlocksDown, Depth::Float, 16);
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            const double t = double(LevelAt(x, y)) / PF_MAX_CHAN16;
            PF_PixelFloat& p = *world.pixelFloat(x, y);
            p.alpha = 1.0f;
            p.red = float(2.0 * t);
            p.green = float(1.5 - 2.0 * t);
            p.blue = float(std::fmod(t * 7.0, 1.0));
        }
    return world;
}

// Premultiplied colour, alpha first.
struct Premultiplied {
    double a, r, g, b;
};

// What the effect makes of one straight, opaque input colour: its
// premultiplied output before any target.
typedef std::function<Premultiplied(double r, double g, double b)> Maths;

Premultiplied Unchanged(double r, double g, double b)
{
    return {1.0, r, g, b};
}

// Bad TV with its clock at 0: every channel times itself, all four (alpha
// too) times 1.5, premultiplied by that alpha; alpha then ends at 1.
Premultiplied BadTVAtStart(double r, double g, double b)
{
    const double a = 1.5;
    return {1.0, a * 1.5 * r * r, a * 1.5 * g * g, a * 1.5 * b * b};
}

// A 16-bit target holds 0..1: what the host receives, straight, in host
// levels.
void ExpectedLevels16(const Premultiplied& p, double out[4])
{
    const double a = std::min(1.0, p.a);
    const double premultiplied[3] = {p.r, p.g, p.b};
    out[0] = a * PF_MAX_CHAN16;
    for (int c = 0; c < 3; ++c)
        out[c + 1] = a > 0 ? std::min(1.0, std::min(1.0, premultiplied[c]) / a) * PF_MAX_CHAN16 : 0.0;
}

struct DeepCase {
    const char* name;
    const char* plugin;
    std::function<void(TamrelTest::PluginTest&)> settle;   // puts the plug-in at rest
    Maths maths;
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class DeepColourLevels : public TamrelTest::PluginTest, public ::testing::WithParamInterface<DeepCase> {
protected:
    DeepColourLevels() : PluginTest(GetParam().plugin, 8) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
        GetParam().settle(*this);
    }
};

// Every host level in, every level out (within one host step of the maths),
// white at exactly 32768.
TEST_P(DeepColourLevels, SixteenBitFrameKeepsEveryHostLevel)
{
    World input = LevelRamp16();
    World output = render(input);
    double worst = 0;
    std::set<int> redLevels;
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x) {
            const PF_Pixel16& in = *input.pixel16(x, y);
            const PF_Pixel16& out = *output.pixel16(x, y);
            double want[4];
            ExpectedLevels16(GetParam().maths(in.red / 32768.0, in.green / 32768.0, in.blue / 32768.0), want);
            const double got[4] = {double(out.alpha), double(out.red), double(out.green), double(out.blue)};
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::fabs(got[c] - want[c]));
            redLevels.insert(out.red);
            if (want[1] == PF_MAX_CHAN16) {
                ASSERT_EQ(out.red, PF_MAX_CHAN16) << "white at " << x << "," << y;
            }
        }
    EXPECT_LE(worst, 1.0);
    std::set<int> expectedLevels;
    for (int level = 0; level < kLevels; ++level) {
        double want[4];
        ExpectedLevels16(GetParam().maths(level / 32768.0, 0, 0), want);
        expectedLevels.insert(int(std::lround(want[1])));
    }
    EXPECT_GE(redLevels.size() + 2, expectedLevels.size());
}

// A float frame to float precision; nothing clamped at 1 but by the maths.
TEST_P(DeepColourLevels, FloatFrameKeepsFloatPrecision)
{
    World input = FloatRamp();
    World output = render(input);
    double worst = 0;
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x) {
            const PF_PixelFloat& in = *input.pixelFloat(x, y);
            const PF_PixelFloat& out = *output.pixelFloat(x, y);
            const Premultiplied want = GetParam().maths(in.red, in.green, in.blue);
            const double got[4] = {out.alpha, out.red * out.alpha, out.green * out.alpha, out.blue * out.alpha};
            const double wanted[4] = {want.a, want.r, want.g, want.b};
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::fabs(got[c] - wanted[c]) / std::max(1.0, std::fabs(wanted[c])));
        }
    // Float precision of the effect's filtered reads; the 8-bit road was
    // off by up to 1/510, and clamped at 1.
    EXPECT_LE(worst, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    AtRest, DeepColourLevels,
    ::testing::Values(
        DeepCase{"TilvaneSize2", "Tilvane", [](TamrelTest::PluginTest& t) { t.set("Size", "2"); }, Unchanged},
        DeepCase{"VintrelBadTVAtTimeZero", "Vintrel",
                 [](TamrelTest::PluginTest& t) {
                     t.set("Glitch Type", "Bad TV");
                     t.effect().setTime(0);
                 },
                 BadTVAtStart}),
    [](const ::testing::TestParamInfo<DeepCase>& info) { return std::string(info.param.name); });

} // namespace
