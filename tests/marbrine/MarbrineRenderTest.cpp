// The linear wipe end to end through the stand-in host: the parameter list
// as the host stores it, and frames checked against the wipe maths worked
// out on the CPU (the front's position and feather, the lines, blocks and
// circles behind it), at lower resolution, and the failure rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "TamrelHost/TamrelHost.h"
#include "WipeReference.h"
#include "support/PictureCompare.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using TamrelTest::Colour;
using TamrelTest::Picture;
using WipeReference::Settings;

namespace {

enum { kProgress = 1, kAngle = 2, kFeather = 3, kFeatherType = 4, kShapeSize = 5 };

const int kWidth = 64;
const int kHeight = 40;

using TamrelTest::Difference;

// Premultiplied channel differences in 8-bit levels, leaving out the pixels
// whose factor the reference flags as ambiguous.
Difference Compare(const World& output, const Picture& input, const Settings& s)
{
    TamrelTest::DifferenceTally tally;
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x) {
            const WipeReference::Factor f = WipeReference::AlphaFactor(x, y, output.width(), output.height(), s);
            if (f.ambiguous)
                continue;
            tally.add(x, y, TamrelTest::RenderedPremultiplied(output, x, y),
                      WipeReference::Expected(input, x, y, f.alpha));
        }
    return tally.result();
}

std::string Describe(const Difference& d, const World& output, const Settings& s)
{
    std::ostringstream text;
    text << d;
    if (d.worstX >= 0) {
        const WipeReference::Factor f =
            WipeReference::AlphaFactor(d.worstX, d.worstY, output.width(), output.height(), s);
        text << "; factor wanted " << f.alpha << " at distance "
             << WipeReference::DistanceFromStart(d.worstX, d.worstY, output.width(), output.height(), s.angle);
    }
    return text.str();
}

class MarbrineRender : public TamrelTest::PluginTest {
protected:
    MarbrineRender() : PluginTest("Marbrine", 4) {}

    // The settings in the host's units.
    void apply(const Settings& s)
    {
        setPercent(kProgress, s.completion * 100);
        setAngle(kAngle, s.angle);
        setSlider(kFeather, A_long(std::lround(s.feather)));
        setPopup(kFeatherType, s.type + 1);
        setSlider(kShapeSize, A_long(std::lround(s.shapeSize)));
    }
};

World InputWorld(int width = kWidth, int height = kHeight)
{
    return TamrelTest::MakeGradientWorld(width, height, true);
}

Settings Make(int type, double completion, double angle, double feather, double shapeSize = 10)
{
    Settings s;
    s.type = type;
    s.completion = completion;
    s.angle = angle;
    s.feather = feather;
    s.shapeSize = shapeSize;
    return s;
}

using WipeReference::kAlpha;
using WipeReference::kBlocks;
using WipeReference::kCircles;
using WipeReference::kLines;

TEST_F(MarbrineRender, DeclaresItselfAsTheTableSays)
{
    EXPECT_FALSE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x80001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0);
    EXPECT_EQ(mEffect->outData().out_flags2, 8);
    EXPECT_TRUE(mEffect->warnings().empty());
    std::string about;
    EXPECT_EQ(mEffect->about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Olm Linear Wipe v1.0\rOlm Linear Wipe");
}

TEST_F(MarbrineRender, ParameterListAsTheHostStoresIt)
{
    EXPECT_EQ(mEffect->outData().num_params, 6);
    ASSERT_EQ(mEffect->params().size(), 6u);
    const char* names[] = {"", "Progress", "Angle", "Feather", "Feather Type", "Shape Size"};
    const PF_ParamType types[] = {PF_Param_LAYER, PF_Param_FIX_SLIDER, PF_Param_ANGLE, PF_Param_SLIDER,
                                  PF_Param_POPUP, PF_Param_SLIDER};
    for (int i = 1; i < 6; ++i) {
        const ParamRecord& record = mEffect->params()[size_t(i)];
        EXPECT_EQ(record.name(), names[i]);
        EXPECT_EQ(record.def.param_type, types[i]);
        EXPECT_EQ(record.def.uu.id, i);
        EXPECT_EQ(record.def.flags, 0);
        EXPECT_EQ(record.def.ui_flags, 0);
    }
    const PF_ParamDef& progress = mEffect->params()[kProgress].def;
    EXPECT_EQ(progress.u.fd.valid_min, 0);
    EXPECT_EQ(progress.u.fd.valid_max, 100 << 16);
    EXPECT_EQ(progress.u.fd.dephault, 0);
    EXPECT_EQ(progress.u.fd.precision, 1);
    EXPECT_EQ(progress.u.fd.display_flags, PF_ValueDisplayFlag_PERCENT);
    const PF_ParamDef& feather = mEffect->params()[kFeather].def;
    EXPECT_EQ(feather.u.sd.valid_max, 2000);
    EXPECT_EQ(feather.u.sd.slider_max, 200);
    EXPECT_EQ(feather.u.sd.dephault, 200);
    const PF_ParamDef& size = mEffect->params()[kShapeSize].def;
    EXPECT_EQ(size.u.sd.valid_min, 1);
    EXPECT_EQ(size.u.sd.valid_max, 500);
    EXPECT_EQ(size.u.sd.slider_min, 1);
    EXPECT_EQ(size.u.sd.slider_max, 100);
    EXPECT_EQ(size.u.sd.dephault, 10);
    EXPECT_EQ(mEffect->params()[kFeatherType].def.u.pd.dephault, 1);
    EXPECT_EQ(mEffect->params()[kFeatherType].text, "Alpha|Lines|Blocks|Circles");
}

// Progress 0: every pixel lies at or beyond the front, for every type.
TEST_F(MarbrineRender, AtZeroTheLayerIsUntouched)
{
    World input = InputWorld();
    const Picture picture(input);
    for (int type = 0; type < 4; ++type)
        for (double angle : {0.0, 137.0, 290.0}) {
            SCOPED_TRACE("type " + std::to_string(type) + " angle " + std::to_string(angle));
            apply(Make(type, 0.0, angle, 200, 10));
            World output = render(input);
            const TamrelTest::Difference d = TamrelTest::Compare(
                output, [&](int x, int y) { return TamrelTest::Premultiplied(picture.at(x, y)); });
            EXPECT_LE(d.max, 1.5);
        }
}

// Progress 100 % with the alpha ramp: the front lies the feather width past
// the far corner, so nothing is left.
TEST_F(MarbrineRender, AtFullProgressAlphaWipeLeavesNothing)
{
    World input = InputWorld();
    for (double feather : {0.0, 7.0, 200.0})
        for (double angle : {0.0, 45.0, 90.0, 200.0, 359.0}) {
            SCOPED_TRACE("feather " + std::to_string(feather) + " angle " + std::to_string(angle));
            apply(Make(kAlpha, 1.0, angle, feather));
            World output = render(input);
            int visible = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    visible += output.pixel8(x, y)->alpha != 0 ? 1 : 0;
            EXPECT_EQ(visible, 0);
        }
}

// Angle 0, Progress 50 %, Feather 10 on a 64-wide frame: the front stands at
// (64 + 10) / 2 = 37 pixels from x = 0; everything up to 27 is gone, the
// ramp between follows smoothstep(27, 37, x + 0.5), the rest stays.
TEST_F(MarbrineRender, HalfWayTheFrontStandsWhereTheFormulaPutsIt)
{
    World input = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 200, 100, 50});
    apply(Make(kAlpha, 0.5, 0, 10));
    World output = render(input);
    for (int x = 0; x < kWidth; ++x) {
        const double cx = x + 0.5;
        const double want = cx <= 27 ? 0.0 : cx >= 37 ? 1.0 : TamrelTest::SmoothStep(27, 37, cx);
        for (int y : {0, 17, kHeight - 1})
            EXPECT_NEAR(output.pixel8(x, y)->alpha, want * 255, 1.0) << "x " << x;
    }
    EXPECT_EQ(output.pixel8(26, 5)->alpha, 0);
    EXPECT_EQ(output.pixel8(37, 5)->alpha, 255);
    EXPECT_EQ(output.pixel8(37, 5)->red, 200);
}

struct WipeCase {
    const char* name;
    Settings settings;
};

void PrintTo(const WipeCase& c, std::ostream* os) { *os << c.name; }

class MarbrineWipes : public MarbrineRender, public ::testing::WithParamInterface<WipeCase> {};

TEST_P(MarbrineWipes, MatchTheWipeMaths)
{
    const Settings& s = GetParam().settings;
    World input = InputWorld();
    const Picture picture(input);
    apply(s);
    World output = render(input);
    const Difference d = Compare(output, picture, s);
    EXPECT_GE(d.compared, kWidth * kHeight * 8 / 10);
    EXPECT_LE(d.max, 4.0) << Describe(d, output, s);
    EXPECT_LE(d.mean, 0.3) << Describe(d, output, s);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MarbrineWipes,
    ::testing::Values(
        WipeCase{"AlphaFromTheFarEdgeAt90", Make(kAlpha, 0.3, 90, 20)},
        WipeCase{"AlphaAt30", Make(kAlpha, 0.6, 30, 16)},
        WipeCase{"AlphaAt225", Make(kAlpha, 0.5, 225, 8)},
        WipeCase{"AlphaAtMinus60", Make(kAlpha, 0.45, -60, 30)},
        WipeCase{"AlphaWideFeather", Make(kAlpha, 0.5, 10, 200)},
        WipeCase{"AlphaFeatherZeroIsAHardFront", Make(kAlpha, 0.4, 0, 0)},
        WipeCase{"AlphaFeatherZeroAngled", Make(kAlpha, 0.55, 160, 0)},
        WipeCase{"LinesAt0", Make(kLines, 0.5, 0, 24, 8)},
        WipeCase{"LinesAt135", Make(kLines, 0.4, 135, 30, 6)},
        WipeCase{"LinesFeatherZero", Make(kLines, 0.5, 20, 0, 8)},
        WipeCase{"BlocksAt0", Make(kBlocks, 0.5, 0, 30, 8)},
        WipeCase{"BlocksAt70", Make(kBlocks, 0.45, 70, 40, 10)},
        WipeCase{"BlocksAt300", Make(kBlocks, 0.6, 300, 30, 9)},
        WipeCase{"CirclesAt0", Make(kCircles, 0.5, 0, 30, 10)},
        WipeCase{"CirclesAt250", Make(kCircles, 0.35, 250, 50, 12)},
        WipeCase{"CirclesAt100", Make(kCircles, 0.5, 100, 20, 7)}),
    [](const ::testing::TestParamInfo<WipeCase>& info) { return info.param.name; });

// At 1/2 resolution the feather and the shapes are half as many pixels, so
// the look keeps its proportions.
TEST_F(MarbrineRender, DownsampledRenderHalvesFeatherAndShapes)
{
    mEffect->setDownsample(2);
    World input = InputWorld(kWidth / 2, kHeight / 2);
    const Picture picture(input);
    for (int type : {kAlpha, kCircles}) {
        SCOPED_TRACE(type);
        const Settings s = Make(type, 0.5, 20, 24, 12);
        apply(s);
        World output = render(input);
        Settings drawn = s;
        drawn.feather = 12;
        drawn.shapeSize = 6;
        const Difference d = Compare(output, picture, drawn);
        EXPECT_LE(d.max, 4.0) << Describe(d, output, drawn);
        EXPECT_LE(d.mean, 0.3) << Describe(d, output, drawn);
    }
}

// Each change of Feather Type builds that type's shader; going back builds
// the first again.
TEST_F(MarbrineRender, ChangingFeatherTypeRebuildsTheShader)
{
    World input = InputWorld();
    const Picture picture(input);
    for (int type : {kLines, kAlpha, kBlocks, kLines}) {
        SCOPED_TRACE(type);
        const Settings s = Make(type, 0.5, 15, 30, 8);
        apply(s);
        World output = render(input);
        const Difference d = Compare(output, picture, s);
        EXPECT_LE(d.max, 4.0) << Describe(d, output, s);
    }
}

// A Feather Type the popup does not hold draws the alpha ramp.
TEST_F(MarbrineRender, FeatherTypeOutsideThePopupIsAlpha)
{
    World input = InputWorld();
    const Picture picture(input);
    apply(Make(kLines, 0.5, 0, 20, 8));
    render(input);
    const Settings s = Make(kAlpha, 0.5, 0, 20, 8);
    apply(s);
    setPopup(kFeatherType, 12);
    World output = render(input);
    const Difference d = Compare(output, picture, s);
    EXPECT_LE(d.max, 4.0) << Describe(d, output, s);
}

// The smallest step below 0 degrees wraps to a whole turn in single
// precision; the wipe still starts at x = 0, not from the corner left over
// from the frame before.
TEST_F(MarbrineRender, AngleAHairBelowZeroWipesAsZero)
{
    World input = InputWorld();
    const Picture picture(input);
    apply(Make(kAlpha, 0.5, 90, 10));
    render(input);
    const Settings s = Make(kAlpha, 0.5, 0, 10);
    apply(s);
    setAngle(kAngle, -1.0 / 65536);   // -1/65536 degree, -1 as the host stores it
    World output = render(input);
    const Difference d = Compare(output, picture, s);
    EXPECT_LE(d.max, 4.0) << Describe(d, output, s);
}

// A failed checkout does not stop the frame: that parameter keeps its last
// value, the others are read, and the host hears an error.
TEST_F(MarbrineRender, FailedCheckoutDrawsWithWhatWasReadAndReportsIt)
{
    World input = InputWorld();
    const Picture picture(input);
    const Settings first = Make(kAlpha, 0.3, 0, 10);
    apply(first);
    render(input);

    const Settings second = Make(kBlocks, 0.6, 40, 30, 8);
    apply(second);
    mEffect->failures().failCheckoutParamIndex = kProgress;
    mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
    World output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    Settings drawn = second;
    drawn.completion = first.completion;
    Difference d = Compare(output, picture, drawn);
    EXPECT_LE(d.max, 4.0) << Describe(d, output, drawn);
    EXPECT_EQ(mEffect->counters().outstandingParams(), 0);

    // The type cannot be read: the blocks stay.
    mEffect->failures().failCheckoutParamIndex = kFeatherType;
    apply(Make(kCircles, 0.6, 40, 30, 8));
    output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    d = Compare(output, picture, second);
    EXPECT_LE(d.max, 4.0) << Describe(d, output, second);

    mEffect->failures().failCheckoutParamIndex = -1;
    output = render(input);
    d = Compare(output, picture, Make(kCircles, 0.6, 40, 30, 8));
    EXPECT_LE(d.max, 4.0) << Describe(d, output, Make(kCircles, 0.6, 40, 30, 8));
}

TEST_F(MarbrineRender, RefusedParameterEndsTheList)
{
    EffectInstance effect(library());
    effect.failures().refuseAddParamAt = 3;
    effect.failures().addParamError = PF_Err_OUT_OF_MEMORY;
    EXPECT_EQ(effect.paramsSetup(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(effect.params().size(), 3u);
}

} // namespace
