// The mosaic end to end through the stand-in host at 8, 16 and 32 bits:
// every pixel against the cell maths worked out on the CPU (the colour read
// at the cell's colour point through the linear filter, cells dropped by
// Dissolve and the transitions), the split into smaller cells, and the
// frame's rules (failed checkouts, set-down and set-up again).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "MosaicReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
namespace MR = MosaicReference;

namespace {

enum {
    kShapeType = 1, kSize = 2, kRatio = 3, kSizeRandom = 4, kSizeLevel = 5, kSizeSeed = 6, kDissolve = 7,
    kDissolveSeed = 8, kTransitionType = 9, kProgress = 10, kFeather = 11, kDirection = 12, kUseAlpha = 15
};

const int kWidth = 64;
const int kHeight = 40;

// Neighbouring pixels differ strongly, so a colour read one texel off shows;
// the bottom rows are partly transparent.
World PatternInput(int width, int height, Depth depth)
{
    World world(width, height, depth, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgba c;
            c.r = float(((x * 37 + y * 11) % 97) / 96.0);
            c.g = float(((x * 13 + y * 29) % 89) / 88.0);
            c.b = float(double(x + y) / double(width + height));
            c.a = y < height - 8 ? 1.0f : float(0.3 + 0.08 * (x % 8));
            world.set(x, y, c);
        }
    return world;
}

// Straight cell colour laid over a straight background, premultiplied.
MR::Rgba CoverPremultiplied(const MR::Rgba& cell, double cellAlpha, const MR::Rgba& under)
{
    const double ca = cell.a * cellAlpha;
    const double ua = under.a * (1.0 - ca);
    return {cell.r * ca + under.r * ua, cell.g * ca + under.g * ua, cell.b * ca + under.b * ua, ca + ua};
}

// What a pixel should be, or false to leave it out (a cell whose fate is
// random, or lies too near a threshold to call).
typedef std::function<bool(int x, int y, MR::Rgba& premultiplied)> Expectation;

struct Difference {
    double max = 0;
    double mean = 0;
    int bad = 0;   // pixels off by more than 3 levels
    int checked = 0;
    int worstX = 0, worstY = 0;
    std::string text() const
    {
        std::ostringstream s;
        s << "max " << max << " mean " << mean << " bad " << bad << "/" << checked << " worst at (" << worstX
          << ", " << worstY << ")";
        return s.str();
    }
};

Difference Compare(const World& output, const Expectation& expect)
{
    Difference d;
    double sum = 0;
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x) {
            MR::Rgba want;
            if (!expect(x, y, want))
                continue;
            const Rgba got = output.get(x, y);
            const double a = std::min(std::max(double(got.a), 0.0), 1.0);
            const double values[4][2] = {{got.r * a, want.r}, {got.g * a, want.g}, {got.b * a, want.b}, {a, want.a}};
            double worst = 0;
            for (const auto& v : values)
                worst = std::max(worst, std::fabs(v[0] - v[1]) * 255.0);
            sum += worst;
            ++d.checked;
            if (worst > 3.0)
                ++d.bad;
            if (worst > d.max) {
                d.max = worst;
                d.worstX = x;
                d.worstY = y;
            }
        }
    d.mean = d.checked ? sum / d.checked : 0;
    return d;
}

class TilvaneRender : public TamrelTest::PluginTest {
protected:
    TilvaneRender() : PluginTest("Tilvane", 4) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
        // Hard transitions unless a test asks for a feather.
        setSlider(kFeather, 0);
    }

    void setDirection(double degrees) { setAngle(kDirection, degrees); }
    void setUseAlpha(bool on) { setCheckbox(kUseAlpha, on); }
    void setRatio(double ratio) { setFloat(kRatio, ratio); }
};

// Square cells with every cell kept.
Expectation SquareCells(const MR::Image& input, double width, double height, bool useAlpha)
{
    return [&input, width, height, useAlpha](int x, int y, MR::Rgba& want) {
        const MR::Cell cell = MR::squareCell(x, y, width, height, input.width, input.height);
        const MR::Rgba colour = TamrelTest::SampleLinear(input, cell.colour.x / input.width, cell.colour.y / input.height);
        want = CoverPremultiplied(colour, 1.0, useAlpha ? MR::Rgba() : input.at(x, y));
        return true;
    };
}

TEST_F(TilvaneRender, DeclaresItselfAsTheTableSays)
{
    EXPECT_FALSE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x80001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0x2008002);
    EXPECT_EQ(mEffect->outData().out_flags2, 0);
    EXPECT_TRUE(mEffect->warnings().empty());
    EXPECT_EQ(mEffect->registeredNames(), std::vector<std::string>{"Quillmere"});
    std::string about;
    EXPECT_EQ(mEffect->about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Tilvane v1.0\rTilvane");
    // Parameter changes are supervised but not handled.
    EXPECT_EQ(mEffect->userChangedParam(kTransitionType), PF_Err_NONE);
}

TEST_F(TilvaneRender, OrsItsFlagsIntoTheHostsValue)
{
    EffectInstance effect(library());
    effect.outData().out_flags = PF_OutFlag_NON_PARAM_VARY;
    EXPECT_EQ(effect.globalSetup(), PF_Err_NONE);
    EXPECT_EQ(effect.outData().out_flags, 0x2008002 | PF_OutFlag_NON_PARAM_VARY);
    EXPECT_EQ(effect.globalSetdown(), PF_Err_NONE);
}

TEST_F(TilvaneRender, ParameterListKeepsTheSharedId)
{
    const auto& params = mEffect->params();
    ASSERT_EQ(params.size(), 16u);
    EXPECT_EQ(mEffect->outData().num_params, 16);
    struct Row {
        int index, id;
        const char* name;
        PF_ParamType type;
        PF_ParamFlags flags;
    } rows[] = {{1, 1, "Shape Type", PF_Param_POPUP, 0},
                {2, 2, "Size", PF_Param_SLIDER, 0},
                {3, 3, "Ratio", PF_Param_FLOAT_SLIDER, 0},
                {4, 4, "Size Random", PF_Param_FIX_SLIDER, 0},
                {5, 5, "Size Level", PF_Param_SLIDER, 0},
                {6, 6, "Size Random Seed", PF_Param_SLIDER, 0},
                {7, 7, "Dissolve", PF_Param_FIX_SLIDER, 0},
                {8, 8, "Dissolve Random Seed", PF_Param_SLIDER, 0},
                {9, 9, "Transition Type", PF_Param_POPUP, PF_ParamFlag_SUPERVISE},
                {10, 10, "Transition Progress", PF_Param_FIX_SLIDER, 0},
                {11, 10, "Feather", PF_Param_SLIDER, 0},
                {12, 12, "Direction", PF_Param_ANGLE, 0},
                {13, 13, "", PF_Param_GROUP_START, 0},
                {14, 14, "", PF_Param_GROUP_END, 0},
                {15, 15, "", PF_Param_CHECKBOX, PF_ParamFlag_SUPERVISE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const PF_ParamDef& def = params[size_t(row.index)].def;
        EXPECT_EQ(params[size_t(row.index)].name(), row.name);
        EXPECT_EQ(def.uu.id, row.id);
        EXPECT_EQ(def.param_type, row.type);
        EXPECT_EQ(def.flags, row.flags);
        EXPECT_EQ(def.ui_flags, 0);
        if (row.type == PF_Param_FIX_SLIDER) {
            EXPECT_EQ(def.u.fd.valid_min, 0);
            EXPECT_EQ(def.u.fd.valid_max, 100 << 16);
            EXPECT_EQ(def.u.fd.dephault, 0);
            EXPECT_EQ(def.u.fd.precision, 1);
            EXPECT_EQ(def.u.fd.display_flags, PF_ValueDisplayFlag_PERCENT);
        }
    }
    const PF_ParamDef& size = params[kSize].def;
    EXPECT_EQ(size.u.sd.valid_min, 2);
    EXPECT_EQ(size.u.sd.valid_max, 3000);
    EXPECT_EQ(size.u.sd.slider_max, 500);
    EXPECT_EQ(size.u.sd.dephault, 10);
    const PF_ParamDef& feather = params[kFeather].def;
    EXPECT_EQ(feather.u.sd.valid_max, 5000);
    EXPECT_EQ(feather.u.sd.slider_max, 500);
    EXPECT_EQ(feather.u.sd.dephault, 250);
    const PF_ParamDef& ratio = params[kRatio].def;
    EXPECT_FLOAT_EQ(ratio.u.fs_d.valid_min, 0.01f);
    EXPECT_EQ(ratio.u.fs_d.valid_max, 10.0f);
    EXPECT_EQ(ratio.u.fs_d.dephault, 1.0f);
    EXPECT_EQ(ratio.u.fs_d.precision, 1);
    EXPECT_EQ(ratio.u.fs_d.display_flags, 0);
    EXPECT_EQ(params[kSizeLevel].def.u.sd.dephault, 3);
    EXPECT_EQ(params[kShapeType].text, "Square|Triangle");
    EXPECT_EQ(params[kTransitionType].text, "Linear|Radial In|Radial Out");
    EXPECT_EQ(params[kUseAlpha].text, "Use Alpha");
    EXPECT_EQ(params[kUseAlpha].def.u.bd.dephault, 1);
}

struct SquareCase {
    const char* name;
    Depth depth;
    int size;
    double ratio;
    bool useAlpha;
};

void PrintTo(const SquareCase& c, std::ostream* os) { *os << c.name; }

class TilvaneSquares : public TilvaneRender, public ::testing::WithParamInterface<SquareCase> {};

// Each cell shows the layer's colour at its centre point (between texels for
// an even size, so the four around it are averaged), at every depth; cell
// borders fall at whole multiples of Size x Ratio and Size.
TEST_P(TilvaneSquares, CellColourIsTheSampleAtItsCentre)
{
    const SquareCase& c = GetParam();
    World input = PatternInput(kWidth, kHeight, c.depth);
    const MR::Image image = TamrelTest::ImageOf(input);
    setSlider(kSize, c.size);
    setRatio(c.ratio);
    setUseAlpha(c.useAlpha);

    World output = render(input);

    const Difference d = Compare(output, SquareCells(image, c.size * c.ratio, c.size, c.useAlpha));
    EXPECT_LE(d.bad, d.checked / 100) << d.text();
    EXPECT_LE(d.mean, 0.6) << d.text();
}

INSTANTIATE_TEST_SUITE_P(
    Depths, TilvaneSquares,
    ::testing::Values(SquareCase{"Size10Bits8", Depth::Eight, 10, 1.0, true},
                      SquareCase{"Size10Bits16", Depth::Sixteen, 10, 1.0, true},
                      SquareCase{"Size10Bits32", Depth::Float, 10, 1.0, true},
                      SquareCase{"Size7Ratio1_5Bits8", Depth::Eight, 7, 1.5, true},
                      SquareCase{"Size7Ratio1_5Bits16", Depth::Sixteen, 7, 1.5, false},
                      SquareCase{"Size9Ratio0_5Bits32", Depth::Float, 9, 0.5, false},
                      SquareCase{"Size3Bits8NoAlpha", Depth::Eight, 3, 1.0, false}),
    [](const ::testing::TestParamInfo<SquareCase>& info) { return info.param.name; });

// A 16-bit or float input gives the look of the 8-bit input of the same
// picture.
TEST_F(TilvaneRender, DeepInputLooksLikeEightBit)
{
    World eight = PatternInput(kWidth, kHeight, Depth::Eight);
    World reference = render(eight);
    for (Depth depth : {Depth::Sixteen, Depth::Float}) {
        SCOPED_TRACE(int(depth));
        World deep = eight.convertedTo(depth);
        World output = render(deep);
        double worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgba a = reference.get(x, y), b = output.get(x, y);
                worst = std::max({worst, double(std::fabs(a.r * a.a - b.r * b.a)),
                                  double(std::fabs(a.g * a.a - b.g * b.a)), double(std::fabs(a.b * a.a - b.b * b.a)),
                                  double(std::fabs(a.a - b.a))});
            }
        EXPECT_LE(worst * 255.0, 2.0);
    }
}

// Triangles: the plane sheared by half a cell width per cell height, each
// cell cut along its diagonal, each half with its own colour point.
TEST_F(TilvaneRender, TriangleCellsFollowTheShear)
{
    World input = PatternInput(kWidth, kHeight, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    setPopup(kShapeType, 2);
    setSlider(kSize, 12);
    setRatio(1.25);
    const double w = 12 * 1.25, h = 12, scale = 8;   // Size Level 3
    World output = render(input);
    const Difference d = Compare(output, [&](int x, int y, MR::Rgba& want) {
        const MR::Cell cell = MR::triangleCell(x, y, w, h, w * scale, h * scale, kWidth, kHeight);
        want = CoverPremultiplied(TamrelTest::SampleLinear(image, cell.colour.x / kWidth, cell.colour.y / kHeight), 1.0,
                                  MR::Rgba());
        return true;
    });
    // Pixels right on a diagonal may fall either side.
    EXPECT_LE(d.bad, d.checked / 100) << d.text();
    EXPECT_LE(d.mean, 0.6) << d.text();
}

// Size Random 100 % and Size Level 1: every block of twice the size is
// either one large cell or four cells of the normal size, as the split's
// random falls; both occur.
TEST_F(TilvaneRender, SizeRandomSplitsLargeCells)
{
    const int size = 6;
    World input = PatternInput(72, 48, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    setSlider(kSize, size);
    setSlider(kSizeLevel, 1);
    setPercent(kSizeRandom, 100);
    World output = render(input);

    int large = 0, small = 0;
    for (int by = 0; by < 48; by += 2 * size)
        for (int bx = 0; bx < 72; bx += 2 * size) {
            auto inBlock = [&](const Expectation& e) {
                return [&, e](int x, int y, MR::Rgba& want) {
                    return x >= bx && x < bx + 2 * size && y >= by && y < by + 2 * size && e(x, y, want);
                };
            };
            const Difference asLarge = Compare(output, inBlock(SquareCells(image, 2 * size, 2 * size, true)));
            const Difference asSmall = Compare(output, inBlock(SquareCells(image, size, size, true)));
            if (asLarge.bad == 0)
                ++large;
            else if (asSmall.bad == 0)
                ++small;
            else
                ADD_FAILURE() << "block at " << bx << ", " << by << " is neither: " << asLarge.text() << " / "
                              << asSmall.text();
        }
    EXPECT_GT(large, 0);
    EXPECT_GT(small, 0);
}

// With Size Random 0 no cell is split, whatever the level and seed.
TEST_F(TilvaneRender, NoSizeRandomNoSplit)
{
    World input = PatternInput(kWidth, kHeight, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    setSlider(kSize, 8);
    setSlider(kSizeLevel, 5);
    setSlider(kSizeSeed, 4321);
    World output = render(input);
    const Difference d = Compare(output, SquareCells(image, 8, 8, true));
    EXPECT_EQ(d.bad, 0) << d.text();
}

// Dissolve 100 % drops every cell: transparent with Use Alpha, the layer
// itself without; 50 % drops whole cells, some but not all.
TEST_F(TilvaneRender, DissolveDropsWholeCells)
{
    World input = PatternInput(kWidth, kHeight, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    setSlider(kSize, 8);
    setPercent(kDissolve, 100);
    for (bool useAlpha : {true, false}) {
        SCOPED_TRACE(useAlpha ? "use alpha" : "show the layer");
        setUseAlpha(useAlpha);
        World output = render(input);
        const Difference d = Compare(output, [&](int x, int y, MR::Rgba& want) {
            want = useAlpha ? MR::Rgba() : CoverPremultiplied(MR::Rgba(), 0.0, image.at(x, y));
            return true;
        });
        EXPECT_LE(d.max, 1.5) << d.text();
    }

    setUseAlpha(true);
    setPercent(kDissolve, 50);
    World output = render(input);
    const Expectation kept = SquareCells(image, 8, 8, true);
    int dropped = 0, shown = 0;
    for (int cy = 0; cy < kHeight; cy += 8)
        for (int cx = 0; cx < kWidth; cx += 8) {
            const Difference asKept = Compare(output, [&](int x, int y, MR::Rgba& want) {
                return x >= cx && x < cx + 8 && y >= cy && y < cy + 8 && kept(x, y, want);
            });
            const Difference asDropped = Compare(output, [&](int x, int y, MR::Rgba& want) {
                want = MR::Rgba();
                return x >= cx && x < cx + 8 && y >= cy && y < cy + 8;
            });
            if (asKept.bad == 0)
                ++shown;
            else if (asDropped.bad == 0)
                ++dropped;
            else
                ADD_FAILURE() << "cell at " << cx << ", " << cy << " is partly dropped";
        }
    EXPECT_GT(dropped, 5);
    EXPECT_GT(shown, 5);
}

struct TransitionCase {
    const char* name;
    int type;          // 1 Linear, 2 Radial In, 3 Radial Out
    double direction;  // degrees
    double progress;   // percent
    bool useAlpha;
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class TilvaneHardTransitions : public TilvaneRender, public ::testing::WithParamInterface<TransitionCase> {};

// Hard edges: a cell is dropped or kept by where its centre lies; cells
// whose centre is within a hair of the edge are left out.
TEST_P(TilvaneHardTransitions, DropCellsByTheirCentre)
{
    const TransitionCase& c = GetParam();
    World input = PatternInput(kWidth, kHeight, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    setSlider(kSize, 8);
    setPopup(kTransitionType, c.type);
    setDirection(c.direction);
    setPercent(kProgress, c.progress);
    setUseAlpha(c.useAlpha);
    World output = render(input);

    const double p = c.progress / 100.0;
    int keptCells = 0, droppedCells = 0;
    const Difference d = Compare(output, [&](int x, int y, MR::Rgba& want) {
        const MR::Cell cell = MR::squareCell(x, y, 8, 8, kWidth, kHeight);
        bool keep = true;
        double margin = 1;
        if (c.type == 1) {
            const double t = MR::linearT(cell.centre, kWidth, kHeight, c.direction);
            keep = !(t <= p);
            margin = std::fabs(t - p);
        } else {
            const double t = MR::radialT(cell.centre, kWidth, kHeight);
            keep = c.type == 3 ? !(t <= p) : t <= 1.0 - p;
            margin = std::fabs(t - (c.type == 3 ? p : 1.0 - p));
        }
        if (margin < 2e-3)
            return false;
        (keep ? keptCells : droppedCells) += (x % 8 == 0 && y % 8 == 0) ? 1 : 0;
        const MR::Rgba colour = TamrelTest::SampleLinear(image, cell.colour.x / kWidth, cell.colour.y / kHeight);
        want = CoverPremultiplied(colour, keep ? 1.0 : 0.0, c.useAlpha ? MR::Rgba() : image.at(x, y));
        return true;
    });
    EXPECT_EQ(d.bad, 0) << d.text() << " kept " << keptCells << " dropped " << droppedCells;
    EXPECT_GT(d.checked, kWidth * kHeight / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TilvaneHardTransitions,
    ::testing::Values(TransitionCase{"LinearRightwardsHalf", 1, 0, 50, true},
                      TransitionCase{"LinearDownwards", 1, 90, 30, false},
                      TransitionCase{"Direction450IsAs90", 1, 450, 30, true},
                      TransitionCase{"LinearDiagonalFromFarCorner", 1, 225, 40, true},
                      TransitionCase{"LinearNegativeDirection", 1, -60, 45, false},
                      TransitionCase{"LinearProgressZeroKeepsAll", 1, 0, 0, true},
                      TransitionCase{"LinearFullRemovesAll", 1, 30, 100, true},
                      TransitionCase{"RadialOut", 3, 0, 40, true},
                      TransitionCase{"RadialOutFull", 3, 0, 100, false},
                      TransitionCase{"RadialIn", 2, 0, 40, true},
                      TransitionCase{"RadialInZeroKeepsAll", 2, 0, 0, true},
                      TransitionCase{"RadialInFull", 2, 0, 100, true}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return info.param.name; });

// Feathered: cells well behind the edge are gone, cells ahead of it stay,
// and in the feather some go and some stay.
TEST_F(TilvaneRender, FeatheredTransitionDissolvesTheEdge)
{
    World input = PatternInput(kWidth, kHeight, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    const double feather = 30, p = 0.6;
    setSlider(kSize, 8);
    setSlider(kFeather, int(feather));
    setPercent(kProgress, p * 100);
    World output = render(input);

    const double ff = MR::linearFeatherWidth(kWidth, kHeight, 0, feather);
    const Expectation kept = SquareCells(image, 8, 8, true);
    int sure = 0, droppedInEdge = 0, keptInEdge = 0;
    for (int cy = 0; cy < kHeight; cy += 8)
        for (int cx = 0; cx < kWidth; cx += 8) {
            const MR::Cell cell = MR::squareCell(cx, cy, 8, 8, kWidth, kHeight);
            const double t = MR::linearT(cell.centre, kWidth, kHeight, 0, feather);
            auto inCell = [&](int x, int y) { return x >= cx && x < cx + 8 && y >= cy && y < cy + 8; };
            const Difference asKept =
                Compare(output, [&](int x, int y, MR::Rgba& want) { return inCell(x, y) && kept(x, y, want); });
            const Difference asDropped = Compare(output, [&](int x, int y, MR::Rgba& want) {
                want = MR::Rgba();
                return inCell(x, y);
            });
            if (t < p - ff - 1e-3) {
                EXPECT_EQ(asDropped.bad, 0) << "cell at " << cx << ", " << cy << " t " << t;
                ++sure;
            } else if (t > p + 1e-3) {
                EXPECT_EQ(asKept.bad, 0) << "cell at " << cx << ", " << cy << " t " << t;
                ++sure;
            } else if (asKept.bad == 0) {
                ++keptInEdge;
            } else {
                EXPECT_EQ(asDropped.bad, 0) << "cell at " << cx << ", " << cy << " is partly dropped";
                ++droppedInEdge;
            }
        }
    EXPECT_GT(sure, 10);
    EXPECT_GT(keptInEdge, 0);
    EXPECT_GT(droppedInEdge, 0);
}

// At a downsample of 1/2 Size and Feather are halved: Size 16 makes cells of
// 8 pixels, and Feather 1 becomes half a pixel, which is the hard edge.
TEST_F(TilvaneRender, SizeAndFeatherFollowTheDownsample)
{
    mEffect->setDownsample(2);
    World input = PatternInput(kWidth, kHeight, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    setSlider(kSize, 16);
    setSlider(kFeather, 1);
    setPercent(kProgress, 50);
    World output = render(input);
    const Difference d = Compare(output, [&](int x, int y, MR::Rgba& want) {
        const MR::Cell cell = MR::squareCell(x, y, 8, 8, kWidth, kHeight);
        const bool keep = MR::linearT(cell.centre, kWidth, kHeight, 0) > 0.5;
        want = CoverPremultiplied(TamrelTest::SampleLinear(image, cell.colour.x / kWidth, cell.colour.y / kHeight),
                                  keep ? 1.0 : 0.0, MR::Rgba());
        return true;
    });
    EXPECT_EQ(d.bad, 0) << d.text();
}

// A reduced frame works its cells out in the layer's full-resolution pixels:
// each of its pixels is kept or dropped as the full frame's pixel at its
// middle is, for both shapes, every transition, hard and feathered, with
// Dissolve and cells split at random.
TEST_F(TilvaneRender, ReducedFrameDropsTheFullFramesCells)
{
    const struct {
        const char* name;
        int shape, size, transition, feather, sizeRandom;
        double ratio, progress, dissolve, direction;
    } cases[] = {
        {"triangles, linear", 2, 16, 1, 0, 0, 1.0, 50, 0, 0},
        {"triangles, feathered radial in, split", 2, 12, 2, 20, 60, 1.0, 40, 20, 0},
        {"squares, feathered linear, dissolve", 1, 10, 1, 30, 0, 1.0, 50, 30, 30},
        {"squares, radial out, wide, split", 1, 8, 3, 0, 50, 1.5, 30, 10, 0},
        {"triangles, narrow, linear at 200 degrees", 2, 9, 1, 12, 0, 0.7, 45, 15, 200},
    };
    const int width = 96, height = 60;
    World input = PatternInput(width, height, Depth::Eight);
    for (const auto& c : cases) {
        mEffect->setDownsample(1);
        setPopup(kShapeType, c.shape);
        setSlider(kSize, c.size);
        setRatio(c.ratio);
        setPercent(kSizeRandom, c.sizeRandom);
        setPercent(kDissolve, c.dissolve);
        setPopup(kTransitionType, c.transition);
        setPercent(kProgress, c.progress);
        setSlider(kFeather, c.feather);
        setDirection(c.direction);
        const World full = render(input);
        for (int factor : {2, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << " at 1/" << factor);
            mEffect->setDownsample(factor);
            World reducedInput = input.downsampled(factor);
            const World reduced = render(reducedInput);
            int kept = 0, dropped = 0, wrong = 0;
            for (int y = 0; y < reduced.height(); ++y)
                for (int x = 0; x < reduced.width(); ++x) {
                    const bool shown = reduced.get(x, y).a > 0.0f;
                    const int mx = std::min(width - 1, (2 * x + 1) * factor / 2);
                    const int my = std::min(height - 1, (2 * y + 1) * factor / 2);
                    wrong += shown != (full.get(mx, my).a > 0.0f) ? 1 : 0;
                    (shown ? kept : dropped)++;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(kept, 0);
            EXPECT_GT(dropped, 0);
        }
    }
}

// A failed checkout: the frame is drawn with the values read before it
// (those after read 0: no dissolve, no transition, Use Alpha off) and the
// error is the render's answer; every checkout is checked in.
TEST_F(TilvaneRender, FailedCheckoutDrawsWithWhatWasRead)
{
    World input = PatternInput(kWidth, kHeight, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    setSlider(kSize, 8);
    setPercent(kDissolve, 100);
    setPercent(kProgress, 100);
    mEffect->resetCounters();
    mEffect->failures().failCheckoutParamIndex = kSizeSeed;
    mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
    World output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    const Difference d = Compare(output, SquareCells(image, 8, 8, false));
    EXPECT_EQ(d.bad, 0) << d.text();
    EXPECT_EQ(mEffect->counters().params[kDissolve].taken, 0);
    EXPECT_EQ(mEffect->counters().params[kUseAlpha].taken, 0);
    EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
    EXPECT_EQ(mEffect->counters().unmatchedCheckins, 0);

    // Nothing read at all: still a frame, and the error.
    mEffect->failures().failCheckoutParamIndex = kShapeType;
    World nothing = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    int opaque = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            opaque += nothing.get(x, y).a > 0.99f ? 1 : 0;
    EXPECT_GT(opaque, kWidth * (kHeight - 8) / 2);

    mEffect->failures().failCheckoutParamIndex = -1;
    setPercent(kDissolve, 0);
    setPercent(kProgress, 0);
    World whole = render(input);
    EXPECT_EQ(Compare(whole, SquareCells(image, 8, 8, true)).bad, 0);
}

// Set-down empties the shader cache with the contexts still there; after a
// new set-up the programs are made again in the new contexts and the frame
// is right.
TEST_F(TilvaneRender, RendersRightAfterSetDownAndSetUpAgain)
{
    World input = PatternInput(kWidth, kHeight, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    setSlider(kSize, 8);
    render(input);
    setPopup(kShapeType, 2);
    render(input);

    ASSERT_EQ(mEffect->globalSetdown(), PF_Err_NONE);
    ASSERT_EQ(mEffect->globalSetup(), PF_Err_NONE);
    ASSERT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    setSlider(kFeather, 0);
    setSlider(kSize, 8);
    World output = render(input);
    const Difference d = Compare(output, SquareCells(image, 8, 8, true));
    EXPECT_EQ(d.bad, 0) << d.text();
}

// Each host thread renders in its own context with its own vertex array,
// through the same cached programs: the frames match.
TEST_F(TilvaneRender, FramesOnAnotherHostThreadMatch)
{
    World input = PatternInput(kWidth, kHeight, Depth::Eight);
    const MR::Image image = TamrelTest::ImageOf(input);
    setSlider(kSize, 8);
    World first = render(input);
    World second(kWidth, kHeight, Depth::Eight, 4);
    ASSERT_EQ(renderFrameOnAnotherThread(input, second), PF_Err_NONE);
    World third = render(input);
    for (const World* output : {&first, &second, &third})
        EXPECT_EQ(Compare(*output, SquareCells(image, 8, 8, true)).bad, 0);
}

// The host's sequence and global data are disposed of at set-down.
TEST_F(TilvaneRender, SetDownDisposesTheHostsHandles)
{
    EffectInstance effect(library());
    ASSERT_EQ(effect.globalSetup(), PF_Err_NONE);
    effect.resetCounters();
    effect.inData().sequence_data = effect.inData().utils->host_new_handle(32);
    effect.inData().global_data = effect.inData().utils->host_new_handle(32);
    effect.outData().sequence_data = effect.inData().sequence_data;
    ASSERT_EQ(effect.counters().handles.outstanding(), 2);
    EXPECT_EQ(effect.globalSetdown(), PF_Err_NONE);
    EXPECT_EQ(effect.counters().handles.outstanding(), 0);
    EXPECT_EQ(effect.outData().sequence_data, nullptr);
}

} // namespace
