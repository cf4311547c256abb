// The cut-out's parameter list as the host stores it, and the show/hide of
// the edge controls (no GL context needed).

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "LoadedContorn.h"
#include "support/DeclaredParams.h"

using namespace ContornTest;

namespace {

// Builds an instance and runs its parameter setup, so the caller gets a filled params() list. The
// result is checked with EXPECT because gtest's ASSERT macros return without a value and so can't
// be used in a function that returns one; after a failed setup the caller still gets the instance.
std::unique_ptr<TamrelHost::EffectInstance> SetUpEffect(const std::shared_ptr<TamrelHost::PluginLibrary>& library)
{
    std::unique_ptr<TamrelHost::EffectInstance> effect(new TamrelHost::EffectInstance(library));
    EXPECT_EQ(effect->paramsSetup(), PF_Err_NONE);
    return effect;
}

TEST(ContornParams, ListAsTheHostStoresIt)
{
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    auto effect = SetUpEffect(library);
    // The count includes entry 0, which the table leaves out, so its rows run from 1 to 27. The
    // size is an ASSERT because the loops below index the list directly.
    EXPECT_EQ(effect->outData().num_params, 28);
    ASSERT_EQ(effect->params().size(), 28u);

    // `index` is the position in the list and `id` the number stored with the parameter. They
    // agree except at positions 19 and 20, so the row keeps both.
    struct Row {
        int index;
        int id;
        PF_ParamType type;
        const char* name;
        PF_ParamFlags flags;
        PF_ParamUIFlags uiFlags;
    };
    // The size offsets share the ids 21 and 22 with the position offsets.
    const Row rows[] = {
        {1, 1, PF_Param_POPUP, "Shape Type", PF_ParamFlag_SUPERVISE, 0},
        {2, 2, PF_Param_SLIDER, "Shape Size 1", 0, 0},
        {3, 3, PF_Param_SLIDER, "Shape Size 2", 0, 0},
        {4, 4, PF_Param_POINT, "Shape Center", 0, 0},
        {5, 5, PF_Param_ANGLE, "Shape Rotation", 0, 0},
        {6, 6, PF_Param_POPUP, "Fill Type", PF_ParamFlag_SUPERVISE, 0},
        {7, 7, PF_Param_CHECKBOX, "Transparent Background", 0, 0},
        {8, 8, PF_Param_GROUP_START, "Edge", 0, 0},
        {9, 9, PF_Param_POPUP, "Edge Type", PF_ParamFlag_SUPERVISE, 0},
        {10, 10, PF_Param_SLIDER, "Shadow Size", 0, 0},
        {11, 11, PF_Param_COLOR, "Shadow Color", 0, 0},
        {12, 12, PF_Param_FLOAT_SLIDER, "Shadow Opacity", 0, 0},
        {13, 13, PF_Param_SLIDER, "Stroke Size", 0, PF_PUI_INVISIBLE},
        {14, 14, PF_Param_COLOR, "Stroke Color", 0, PF_PUI_INVISIBLE},
        {15, 15, PF_Param_FLOAT_SLIDER, "Stroke Opacity", 0, 0},
        {16, 16, PF_Param_GROUP_END, "", 0, 0},
        {17, 17, PF_Param_GROUP_START, "Echo", 0, 0},
        {18, 18, PF_Param_SLIDER, "Instances", 0, 0},
        {19, 21, PF_Param_FLOAT_SLIDER, "Shape Size 1 Offset", 0, 0},
        {20, 22, PF_Param_FLOAT_SLIDER, "Shape Size 2 Offset", 0, 0},
        {21, 21, PF_Param_FLOAT_SLIDER, "Position X Offset", 0, 0},
        {22, 22, PF_Param_FLOAT_SLIDER, "Position Y Offset", 0, 0},
        {23, 23, PF_Param_FLOAT_SLIDER, "Scale X Offset", 0, 0},
        {24, 24, PF_Param_FLOAT_SLIDER, "Scale Y Offset", 0, 0},
        {25, 25, PF_Param_FLOAT_SLIDER, "Rotation Offset", 0, 0},
        {26, 26, PF_Param_FLOAT_SLIDER, "Opacity Offset", 0, 0},
        {27, 27, PF_Param_GROUP_END, "", 0, 0},
    };
    // The trace adds the list position to a failed check, which would otherwise show only the two
    // differing values.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const PF_ParamDef& def = effect->params()[size_t(row.index)].def;
        EXPECT_EQ(def.param_type, row.type);
        EXPECT_STREQ(def.name, row.name);
        EXPECT_EQ(def.uu.id, row.id);
        EXPECT_EQ(def.flags, row.flags);
        EXPECT_EQ(def.ui_flags, row.uiFlags);
    }

    // The valid range limits the value itself, while the slider range limits only what dragging
    // reaches: Shadow Size may hold 1000 although its slider ends at 500.
    struct Slider {
        int index;
        int validMin, validMax, sliderMin, sliderMax, dflt;
    };
    const Slider sliders[] = {
        {FinalRender::kShapeSize1, 0, 2000, 0, 2000, 300}, {FinalRender::kShapeSize2, 0, 2000, 0, 2000, 50},
        {FinalRender::kShadowSize, 0, 1000, 0, 500, 100},  {FinalRender::kStrokeSize, 0, 60, 0, 30, 10},
        {FinalRender::kInstances, 1, 20, 1, 10, 5},
    };
    for (const Slider& s : sliders) {
        SCOPED_TRACE(s.index);
        const PF_SliderDef& def = effect->params()[size_t(s.index)].def.u.sd;
        EXPECT_EQ(def.valid_min, s.validMin);
        EXPECT_EQ(def.valid_max, s.validMax);
        EXPECT_EQ(def.slider_min, s.sliderMin);
        EXPECT_EQ(def.slider_max, s.sliderMax);
        EXPECT_EQ(def.dephault, s.dflt);
    }

    TamrelTest::ExpectFloatSliders(*effect, {
        {FinalRender::kShadowOpacity, 0, 100, 0, 100, 40, 0, PF_ValueDisplayFlag_PERCENT},
        {FinalRender::kStrokeOpacity, 0, 100, 0, 100, 100, 0, PF_ValueDisplayFlag_PERCENT},
        {FinalRender::kShapeSize1Offset, -1000, 1000, -300, 300, 0, 1, 0},
        {FinalRender::kShapeSize2Offset, -1000, 1000, -300, 300, 0, 1, 0},
        {FinalRender::kPositionXOffset, -2000, 2000, -300, 300, 0, 1, 0},
        {FinalRender::kPositionYOffset, -2000, 2000, -300, 300, 0, 1, 0},
        {FinalRender::kScaleXOffset, -200, 200, -100, 100, 10, 1, PF_ValueDisplayFlag_PERCENT},
        {FinalRender::kScaleYOffset, -200, 200, -100, 100, 10, 1, PF_ValueDisplayFlag_PERCENT},
        {FinalRender::kRotationOffset, -360, 360, -360, 360, 0, 1, 0},
        {FinalRender::kOpacityOffset, 0, 100, 0, 100, 0, 1, PF_ValueDisplayFlag_PERCENT},
    });

    // The choices are separated by '|' and a popup's value counts from 1, so Edge Type 1 is Shadow
    // and 2 is Stroke. A new choice has to change both the count and the text here, and one put in
    // the middle renumbers those after it.
    TamrelTest::ExpectPopups(*effect, {
        {FinalRender::kShapeType, 9, "Circle|Ring|Cross|Triangle|Rectangle|Hexagon|Octagon|T Shape|Chevron"},
        {FinalRender::kFillType, 2, "Fill Outside|Fill Inside"},
        {FinalRender::kEdgeType, 2, "Shadow|Stroke"},
    });

    // The channels are unsigned, so their sum is 0 only when red, green and blue are each 0:
    // opaque black.
    for (int index : {FinalRender::kShadowColor, FinalRender::kStrokeColor}) {
        const PF_Pixel c = effect->params()[size_t(index)].def.u.cd.dephault;
        EXPECT_EQ(c.alpha, 255);
        EXPECT_EQ(c.red + c.green + c.blue, 0);
    }
    // Point defaults are percentages of the layer in 16.16 fixed point, so 50 << 16 is the middle
    // of a layer of whatever size.
    const PF_ParamDef& centre = effect->params()[FinalRender::kShapeCenter].def;
    EXPECT_EQ(centre.u.td.x_dephault, 50 << 16);
    EXPECT_EQ(centre.u.td.y_dephault, 50 << 16);
    EXPECT_EQ(centre.u.td.restrict_bounds, 0);
    // Edge Type is the first control inside its group and Opacity Offset the last one before the
    // closing group end at 27.
    EXPECT_EQ(effect->params()[FinalRender::kEdgeType].group, FinalRender::kEdgeGroup);
    EXPECT_EQ(effect->params()[FinalRender::kOpacityOffset].group, FinalRender::kEchoGroup);
}

// The text is asked of an instance whose parameter setup has not run, so it must not depend on the
// parameter list. The lines are separated by a carriage return, not a newline.
TEST(ContornParams, AboutText)
{
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    TamrelHost::EffectInstance effect(library);
    std::string text;
    ASSERT_EQ(effect.about(&text), PF_Err_NONE);
    EXPECT_EQ(text, "Olm Contorn v1.0\rOlm Contorn");
}

// ---- show and hide ---------------------------------------------------------

enum Command { UserChanged, UpdateUI };

// One row of the show/hide table: the command to send, the edge type stored beforehand and whether
// the controls should react.
struct VisibilityCase {
    const char* name;
    Command command;
    int changedIndex;   // command 13 only
    int edgeType;       // 1 Shadow, 2 Stroke
    bool acts;          // whether the rule is applied at all
};

// gtest finds this by argument lookup and prints the row's name instead of the raw bytes of the
// struct.
void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.name; }

class ContornVisibility : public ::testing::TestWithParam<VisibilityCase> {};

// Only the user-changed command passes an index on, so the 0 in the update rows is never read.
PF_Err Send(TamrelHost::EffectInstance& effect, const VisibilityCase& c)
{
    return c.command == UserChanged ? effect.userChangedParam(c.changedIndex) : effect.updateParamsUI();
}

TEST_P(ContornVisibility, EdgeControlsFollowTheEdgeType)
{
    const VisibilityCase& c = GetParam();
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    auto effect = SetUpEffect(library);
    // Start from the opposite state, so that every control has to change.
    const bool shadow = c.edgeType == 1;
    // Relies on the six edge controls being consecutive, 10 to 15, with the shadow's three first.
    // For edge type 1 it hides 10 to 12 and shows 13 to 15, the reverse of what the rule must
    // produce.
    for (int index = FinalRender::kShadowSize; index <= FinalRender::kStrokeOpacity; ++index)
        effect->setHidden(index, (index <= FinalRender::kShadowOpacity) == shadow);
    effect->param(FinalRender::kEdgeType).value.u.pd.value = c.edgeType;
    effect->resetCounters();
    effect->clearCallLog();

    ASSERT_EQ(Send(*effect, c), PF_Err_NONE);

    for (int index = FinalRender::kShadowSize; index <= FinalRender::kStrokeOpacity; ++index) {
        // For edge type 2, control 10 starts visible (true == false) and must end hidden (true !=
        // false). In rows that do not act, the reversed state has to survive unchanged.
        const bool shadowControl = index <= FinalRender::kShadowOpacity;
        const bool hiddenBefore = shadowControl == shadow;
        EXPECT_EQ(effect->isHidden(index), c.acts ? shadowControl != shadow : hiddenBefore) << index;
    }
    // Nothing outside the edge controls is touched.
    for (int index : {FinalRender::kShapeSize1, FinalRender::kEdgeType, FinalRender::kInstances})
        EXPECT_FALSE(effect->isHidden(index)) << index;

    const auto& updates = effect->updateParamUICalls();
    if (!c.acts) {
        // A change of some other parameter must return before any suite is acquired, not merely
        // end with the same flags.
        EXPECT_TRUE(updates.empty());
        EXPECT_TRUE(effect->counters().suites.empty());
        return;
    }
    // One refresh per control, in list order. The size is an ASSERT because the loop below indexes
    // six entries.
    ASSERT_EQ(updates.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(updates[size_t(i)].index, FinalRender::kShadowSize + i);
    // Every stream, the effect handle and every suite is given back.
    const TamrelHost::HostCounters& counters = effect->counters();
    // One stream per control, while a single effect handle serves all six.
    EXPECT_EQ(counters.streams.taken, 6);
    EXPECT_EQ(counters.streams.outstanding(), 0);
    EXPECT_EQ(counters.effects.taken, 1);
    EXPECT_EQ(counters.effects.outstanding(), 0);
    EXPECT_EQ(counters.outstandingSuites(), 0);
    for (const char* suite : {"PF Param Utils Suite", "GP Effect Suite", "GP PF Interface Suite",
                              "GP Dynamic Stream Suite", "GP Stream Suite"}) {
        // The map's key is a pair whose first part is the suite name; the rest of the key is
        // ignored here.
        const bool acquired = std::any_of(counters.suites.begin(), counters.suites.end(),
                                          [&](const auto& entry) { return entry.first.first == suite; });
        EXPECT_TRUE(acquired) << suite;
    }

    // The same command again changes no flag but still refreshes the UI.
    effect->clearCallLog();
    ASSERT_EQ(Send(*effect, c), PF_Err_NONE);
    // The controls already have the right state now, so setting a flag again would be a needless
    // change to the project.
    for (const std::string& line : effect->callLog())
        EXPECT_EQ(line.find("GP_SetDynamicStreamFlag"), std::string::npos) << line;
    // Clearing the call log leaves this list alone, so it holds six refreshes from each of the two
    // commands.
    EXPECT_EQ(effect->updateParamUICalls().size(), 12u);
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores. Both rows that do not act name supervised popups, for which the host really sends
// this command.
INSTANTIATE_TEST_SUITE_P(
    Table, ContornVisibility,
    ::testing::Values(VisibilityCase{"EdgeTypeChangedToShadow", UserChanged, FinalRender::kEdgeType, 1, true},
                      VisibilityCase{"EdgeTypeChangedToStroke", UserChanged, FinalRender::kEdgeType, 2, true},
                      VisibilityCase{"UpdateUIWithShadow", UpdateUI, 0, 1, true},
                      VisibilityCase{"UpdateUIWithStroke", UpdateUI, 0, 2, true},
                      VisibilityCase{"OtherParameterChanged", UserChanged, FinalRender::kFillType, 2, false},
                      VisibilityCase{"ShapeTypeChanged", UserChanged, FinalRender::kShapeType, 1, false}),
    [](const ::testing::TestParamInfo<VisibilityCase>& info) { return info.param.name; });

// Both commands run against the same counters, so the checks after them cover the two failures
// together. The effect handle must not have been taken at all, and the failure has to arrive as an
// error code rather than an exception.
TEST(ContornVisibilityFailure, MissingSuiteFailsBothCommandsAndLeaksNothing)
{
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    auto effect = SetUpEffect(library);
    effect->failures().missingSuite("GP Stream Suite", 7);
    effect->resetCounters();

    EXPECT_EQ(effect->updateParamsUI(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(effect->userChangedParam(FinalRender::kEdgeType), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(effect->counters().outstandingSuites(), 0);
    EXPECT_EQ(effect->counters().effects.taken, 0);
    EXPECT_TRUE(effect->updateParamUICalls().empty());
    EXPECT_FALSE(effect->lastCommandThrew());
}

} // namespace
