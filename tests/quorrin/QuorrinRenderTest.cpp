// The brick look rendered through the stand-in host at 8 bits with padded
// rows, checked against the brick maths worked out on the CPU.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "BrickReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"
#include "support/PluginTest.h"

using TamrelHost::World;
using TamrelTest::Picture;

namespace {

const int kWidth = 96;
const int kHeight = 72;
// The index of the size parameter, not a size in pixels.
const int kBrickSize = 1;

class LoadedQuorrin : public TamrelTest::LoadedPlugin {
public:
    LoadedQuorrin() : LoadedPlugin("Quorrin") {}
};

class QuorrinRender : public TamrelTest::SharedPluginTest<LoadedQuorrin> {
protected:
    static void setBrickSize(double size) { plugin().setFloat(kBrickSize, size); }

    // The two bounds work together: single pixels, such as those on a stud's edge, may differ by
    // up to 3, while the mean limit catches a small error spread over the whole picture.
    static void ExpectMatches(const World& output, const World& input, int brickPixels)
    {
        const Picture picture(input);
        const TamrelTest::Difference d = TamrelTest::Compare(
            output, [&](int x, int y) { return BrickReference::Expected(picture, x, y, brickPixels); });
        EXPECT_LE(d.max, 3.0) << d.worstX << "," << d.worstY;
        EXPECT_LE(d.mean, 0.3);
    }
};

TEST_F(QuorrinRender, DefaultsEndInPartialCells)
{
    // 96 x 72 in 30-pixel bricks: 3.2 by 2.4 cells.
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight);
    // No size is set here, so the expected 30 rests on the slider's default.
    World output = render(input);
    ExpectMatches(output, input, 30);
}

struct SizeCase {
    const char* name;
    double brickSize;
    bool translucent;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class QuorrinSizes : public QuorrinRender, public ::testing::WithParamInterface<SizeCase> {};

// The sizes include one larger than the frame: at 200 the grid is 0.48 by 0.36 cells, so the whole
// picture lies in part of a single cell.
TEST_P(QuorrinSizes, MatchTheMaths)
{
    const SizeCase& c = GetParam();
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight, c.translucent);
    setBrickSize(c.brickSize);
    World output = render(input);
    // The cast drops the fraction, so 20.7 is checked against bricks of 20 pixels.
    ExpectMatches(output, input, int(c.brickSize));
}

INSTANTIATE_TEST_SUITE_P(Table, QuorrinSizes,
                         ::testing::Values(SizeCase{"Smallest", 10, false}, SizeCase{"Whole", 24, false},
                                           SizeCase{"Translucent", 16, true}, SizeCase{"LargerThanTheFrame", 200, false},
                                           SizeCase{"FractionTruncated", 20.7, false}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST_F(QuorrinRender, MortarAndFaceAtKnownPixels)
{
    // Grey 100 (below 0.5): the overlay gives 2 x grey x shade. The cell at
    // the bottom left: x 0..29, host rows 42..71; in it q.x = (x + 0.5) / 30
    // - 0.5 and q.y = (71.5 - y) / 30 - 0.5.
    World input = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 100, 100, 100});
    World output = render(input);
    struct Probe {
        const char* name;
        int x, y;
        double shade;
    };
    // Each edge mixes 0.3 in by 0.3: one takes 0.5 to 0.44, and the second takes 0.44 to 0.398. At
    // x = 29, q.x is 0.483, which is 0.017 from the cell's edge and so inside the 0.03 border. The
    // expected reds are then 88 for one edge and 79.6 for both.
    const Probe probes[] = {
        {"face", 2, 44, 0.5},
        {"right edge", 29, 50, 0.44},
        {"bottom edge", 5, 71, 0.44},
        {"both edges", 29, 71, 0.398},
        // q = (-0.017, -0.35), below the stud: shadow 0.1605 mixed in by half.
        {"stud shadow", 14, 67, 0.3303},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        const double want = 2.0 * 100.0 * p.shade;
        EXPECT_NEAR(output.pixel8(p.x, p.y)->red, want, 1.0);
        EXPECT_NEAR(output.pixel8(p.x, p.y)->blue, want, 1.0);
        EXPECT_EQ(output.pixel8(p.x, p.y)->alpha, 255);
    }
    ExpectMatches(output, input, 30);
}

// The changed pixel lies inside the cell of columns 30..59 and host rows 12..41. The cell's colour
// is sampled at its top left corner, around column 30 and row 12, so (40, 20) has no part in it.
TEST_F(QuorrinRender, DetailInsideACellNeverShows)
{
    World plain = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 60, 140, 200});
    World detailed = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 60, 140, 200});
    *detailed.pixel8(40, 20) = PF_Pixel8{255, 255, 0, 0};
    World a = render(plain);
    World b = render(detailed);
    EXPECT_TRUE(TamrelTest::SamePixels(a, b));
}

// The host picture is halved along with the bricks. 31 / 2 is cut to 15, so both sizes must match
// the same reference.
TEST_F(QuorrinRender, DownsamplingDividesTheBrickSizeWhole)
{
    // At half resolution 30 and 31 both give 15-pixel bricks.
    effect().setDownsample(2);
    World input = TamrelTest::MakeGradientWorld(kWidth / 2, kHeight / 2);
    for (double size : {30.0, 31.0}) {
        SCOPED_TRACE(size);
        setBrickSize(size);
        World output = render(input);
        ExpectMatches(output, input, 15);
    }
}

// With one-pixel bricks each pixel centre is also its cell's centre, where the shade is the
// neutral 0.5. The output is then just the colour sampled at each cell's corner.
TEST_F(QuorrinRender, DenominatorAboveTheSizeGivesOnePixelBricks)
{
    // 10 / 16 truncates to 0; the bricks are held at one pixel rather than
    // an infinite grid.
    effect().setDownsample(16);
    setBrickSize(10);
    World input = TamrelTest::MakeGradientWorld(12, 9);
    World output = render(input);
    ExpectMatches(output, input, 1);
}

// The order matters: the first render stores 24, then the size becomes 40 and its checkout is made
// to fail. A match with 24 can therefore only come from the value kept by the earlier render.
TEST_F(QuorrinRender, FailedReadKeepsTheLastSizeAndReportsIt)
{
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight);
    setBrickSize(24);
    render(input);
    setBrickSize(40);
    effect().failures().failCheckoutParamIndex = kBrickSize;
    World output = render(input, PF_Err_BAD_CALLBACK_PARAM);
    ExpectMatches(output, input, 24);
}

} // namespace
