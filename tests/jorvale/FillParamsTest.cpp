// The fill's parameter list as the host stores it in its projects, and its
// About text (no GL context needed).

#include <gtest/gtest.h>

#include <string>

#include "LoadedJorvale.h"
#include "support/DeclaredParams.h"

using namespace JorvaleTest;

namespace {

// Saved projects depend on this list, so a failure here means that existing projects may load with
// wrong or missing settings, not just that a label has changed.
TEST(FillParams, ListAsTheHostStoresIt)
{
    auto library = TamrelHost::PluginLibrary::open(TamrelTest::PluginPath("Jorvale"));
    TamrelHost::EffectInstance effect(library);
    ASSERT_EQ(effect.paramsSetup(), PF_Err_NONE);
    EXPECT_EQ(effect.outData().num_params, kNumParams);
    // The loops below index the list directly, so a wrong length has to end the test here.
    ASSERT_EQ(effect.params().size(), size_t(kNumParams));

    struct Row {
        int index;
        PF_ParamType type;
        std::string name;
        PF_ParamFlags flags;
        PF_ParamUIFlags uiFlags;
    };
    // The host's own input layer takes index 0, so the rows describe the parameters after it. Fill
    // type and stop amount carry the supervise flag, which makes the host report their changes to
    // the effect.
    std::vector<Row> rows = {
        {kFillType, PF_Param_POPUP, "Fill Type", PF_ParamFlag_SUPERVISE, 0},
        {kSolidColor, PF_Param_COLOR, "Solid Color", 0, 0},
        {kGradientStart, PF_Param_POINT, "Gradient Start", 0, PF_PUI_INVISIBLE},
        {kGradientEnd, PF_Param_POINT, "Gradient End", 0, PF_PUI_INVISIBLE},
        {kRadialRadius, PF_Param_FLOAT_SLIDER, "Radial Radius", 0, 0},
        {kRadialCenter, PF_Param_POINT, "Radial Center", 0, PF_PUI_INVISIBLE},
        {kFocalOffsetAngle, PF_Param_ANGLE, "Focal Offset Angle", PF_ParamFlag_COLLAPSE_TWIRLY, PF_PUI_INVISIBLE},
        {kFocalOffsetDistance, PF_Param_FLOAT_SLIDER, "Focal Offset Distance", 0, 0},
        {kSweepCenter, PF_Param_POINT, "Sweep Center", 0, PF_PUI_INVISIBLE},
        {kBlendMode, PF_Param_POPUP, "Blend Mode", 0, 0},
        {kColorStopAmount, PF_Param_POPUP, "Color Stop Amount", PF_ParamFlag_SUPERVISE, PF_PUI_INVISIBLE},
    };
    // A stop takes five entries: group start, colour, opacity, position and group end. The end has
    // no name and sits four places after its start.
    for (int k = 1; k <= 11; ++k) {
        const std::string number = std::to_string(k);
        rows.push_back({StopGroup(k), PF_Param_GROUP_START, "Color " + number, 0, PF_PUI_INVISIBLE});
        rows.push_back({StopColor(k), PF_Param_COLOR, "Color " + number, 0, PF_PUI_INVISIBLE});
        rows.push_back({StopOpacity(k), PF_Param_FLOAT_SLIDER, "Opacity " + number, 0, PF_PUI_INVISIBLE});
        rows.push_back({StopPosition(k), PF_Param_FLOAT_SLIDER, "Stop " + number, 0, PF_PUI_INVISIBLE});
        rows.push_back({StopGroup(k) + 4, PF_Param_GROUP_END, "", 0, PF_PUI_INVISIBLE});
    }
    // Eleven fixed rows and 11 * 5 stop rows make 66, one less than the parameter count because
    // the input layer has no row.
    ASSERT_EQ(rows.size(), size_t(kNumParams - 1));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const PF_ParamDef& def = effect.params()[size_t(row.index)].def;
        EXPECT_EQ(def.param_type, row.type);
        EXPECT_EQ(std::string(def.name), row.name);
        // The host matches stored values to parameters by id. Keeping ids equal to indices means
        // that inserting an entry in the middle would shift the ids after it.
        EXPECT_EQ(def.uu.id, row.index);
        EXPECT_EQ(def.flags, row.flags);
        EXPECT_EQ(def.ui_flags, row.uiFlags);
    }

    // The popups are stated with their number of choices and the text the host splits at the bars.
    // Choices count from 1, so stop amount n is choice n - 1: two stops are choice 1, eleven are
    // choice 10.
    TamrelTest::ExpectPopups(effect, {
        {kFillType, 4, "Solid Color|Linear Gradient|Radial Gradient|Sweep Gradient"},
        {kBlendMode, 6, "Normal|Multiply|Add|Screen|Overlay|Replace"},
        {kColorStopAmount, 10, "2|3|4|5|6|7|8|9|10|11"},
    });

    std::vector<TamrelTest::FloatSliderSpec> floats = {
        {kRadialRadius, 0, 30000, 0, 3000, 300, 0, 0},
        {kFocalOffsetDistance, 0, 100, 0, 100, 0, 1, PF_ValueDisplayFlag_PERCENT},
    };
    // Opacity starts at 100 percent, and the positions are spread evenly: stop 1 at 0, stop 2 at
    // 10 and stop 11 at 100.
    for (int k = 1; k <= 11; ++k) {
        floats.push_back({StopOpacity(k), 0, 100, 0, 100, 100, 1, PF_ValueDisplayFlag_PERCENT});
        floats.push_back({StopPosition(k), 0, 100, 0, 100, 10.0f * (k - 1), 1, PF_ValueDisplayFlag_PERCENT});
    }
    TamrelTest::ExpectFloatSliders(effect, floats);

    std::vector<int> colours = {kSolidColor};
    for (int k = 1; k <= 11; ++k)
        colours.push_back(StopColor(k));
    // The solid colour and the eleven stops share one default, opaque red. The render tests rely
    // on it when they leave stops unset.
    for (int index : colours) {
        SCOPED_TRACE(index);
        const PF_Pixel c = effect.params()[size_t(index)].def.u.cd.dephault;
        EXPECT_EQ(c.alpha, 255);
        EXPECT_EQ(c.red, 255);
        EXPECT_EQ(c.green, 0);
        EXPECT_EQ(c.blue, 0);
    }

    struct Point {
        int index;
        int xPercent, yPercent;
    };
    const Point points[] = {
        {kGradientStart, 0, 50}, {kGradientEnd, 100, 50}, {kRadialCenter, 50, 50}, {kSweepCenter, 50, 50}};
    for (const Point& p : points) {
        SCOPED_TRACE(p.index);
        const PF_ParamDef& def = effect.params()[size_t(p.index)].def;
        // Point defaults are percentages of the layer in 16.16 fixed point, so 50 is stored as
        // 3276800. The default gradient runs from the middle of the left edge to the middle of the
        // right.
        EXPECT_EQ(def.u.td.x_dephault, p.xPercent << 16);
        EXPECT_EQ(def.u.td.y_dephault, p.yPercent << 16);
        // Unrestricted points may be placed outside the layer.
        EXPECT_EQ(def.u.td.restrict_bounds, 0);
    }
    EXPECT_EQ(effect.params()[kFocalOffsetAngle].def.u.ad.dephault, 0);
    // Spot check that a stop's colour is nested under its own group.
    EXPECT_EQ(effect.params()[StopColor(3)].group, StopGroup(3));
}

TEST(FillParams, AboutText)
{
    auto library = TamrelHost::PluginLibrary::open(TamrelTest::PluginPath("Jorvale"));
    TamrelHost::EffectInstance effect(library);
    std::string text;
    ASSERT_EQ(effect.about(&text), PF_Err_NONE);
    // The carriage return is the line break in the host's message text.
    EXPECT_EQ(text, "Olm Fill v1.0\rOlm Fill");
}

} // namespace
