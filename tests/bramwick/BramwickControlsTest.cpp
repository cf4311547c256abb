// The bevel's controls through the stand-in host: what it tells the host
// about itself, its parameter list, the show/hide rules of commands 13 and 14
// (the host's HIDDEN stream flags and its PF_UpdateParamUI log) and the logo
// panel's events.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BramwickTestSupport.h"
#include "TamrelHost/DrawbotHost.h"
#include "TamrelHost/PanelCanvas.h"
#include "TamrelHost/PanelEvent.h"
#include "TamrelPanelSettings.h"
#include "support/ShowHideTest.h"

using namespace BramwickTest;
using TamrelHost::PanelCanvas;
using TamrelHost::PanelEvent;

namespace {

// What the host holds of each declared parameter.
struct ParamRow {
    // Position in the host's list, which the tests use to address a parameter; the id below is a
    // separate number.
    int index;
    PF_ParamType type;
    const char* name;
    A_long id;
    PF_ParamFlags flags;
    PF_ParamUIFlags uiFlags;
};

// Rows start at 1 because index 0 is the effect's input layer. Ids do not follow the order: L1
// Type is at index 24 with id 38. The groups nest, with both lights inside Render, which the last
// row closes. The two targets start out invisible, in keeping with lights that default to point.
const ParamRow kParamTable[] = {
    {1, PF_Param_NO_DATA, TAMREL_LINK_TEXT, 10000, 0x46, PF_PUI_CONTROL},
    {2, PF_Param_GROUP_START, "Bevel", 1, 0, 0},
    {3, PF_Param_FLOAT_SLIDER, "Bevel Start", 2, 0, 0},
    {4, PF_Param_FLOAT_SLIDER, "Bevel End", 3, 0, 0},
    {5, PF_Param_FIX_SLIDER, "Bevel Height", 4, 0, 0},
    {6, PF_Param_FLOAT_SLIDER, "Gamma", 5, 0, 0},
    {7, PF_Param_SLIDER, "Smooth", 6, 0, 0},
    {8, PF_Param_GROUP_END, "", 9, 0, 0},
    {9, PF_Param_GROUP_START, "Refine Edge", 10, 0, 0},
    {10, PF_Param_FLOAT_SLIDER, "Edge Clip", 11, 0, 0},
    {11, PF_Param_FLOAT_SLIDER, "Edge Feather", 12, 0, 0},
    {12, PF_Param_GROUP_END, "", 13, 0, 0},
    {13, PF_Param_GROUP_START, "Render", 14, 0, 0},
    {14, PF_Param_POPUP, "Map Type", 15, PF_ParamFlag_SUPERVISE, 0},
    {15, PF_Param_COLOR, "Color", 16, 0, 0},
    {16, PF_Param_LAYER, "Map Layer", 17, 0, 0},
    {17, PF_Param_FLOAT_SLIDER, "Map Size", 18, 0, 0},
    {18, PF_Param_ANGLE, "Map Evolution", 19, 0, 0},
    {19, PF_Param_FLOAT_SLIDER, "Metallic", 20, 0, 0},
    {20, PF_Param_FLOAT_SLIDER, "Roughness", 21, 0, 0},
    {21, PF_Param_FLOAT_SLIDER, "Ambient", 22, 0, 0},
    {22, PF_Param_POPUP, "Quality", 24, 0, 0},
    {23, PF_Param_GROUP_START, "Light 1", 25, 0, 0},
    {24, PF_Param_POPUP, "L1 Type", 38, PF_ParamFlag_SUPERVISE, 0},
    {25, PF_Param_POINT, "L1 Position", 26, 0, 0},
    {26, PF_Param_FLOAT_SLIDER, "L1 Height", 27, 0, 0},
    {27, PF_Param_POINT, "L1 Target", 39, 0, PF_PUI_INVISIBLE},
    {28, PF_Param_COLOR, "L1 Color", 28, 0, 0},
    {29, PF_Param_FLOAT_SLIDER, "L1 Intensity", 29, 0, 0},
    {30, PF_Param_GROUP_END, "", 30, 0, 0},
    {31, PF_Param_GROUP_START, "Light 2", 31, 0, 0},
    {32, PF_Param_POPUP, "L2 Type", 40, PF_ParamFlag_SUPERVISE, 0},
    {33, PF_Param_POINT, "L2 Position", 32, 0, 0},
    {34, PF_Param_FLOAT_SLIDER, "L2 Height", 33, 0, 0},
    {35, PF_Param_POINT, "L2 Target", 41, 0, PF_PUI_INVISIBLE},
    {36, PF_Param_COLOR, "L2 Color", 34, 0, 0},
    {37, PF_Param_FLOAT_SLIDER, "L2 Intensity", 35, 0, 0},
    {38, PF_Param_GROUP_END, "", 36, 0, 0},
    {39, PF_Param_GROUP_END, "", 37, 0, 0},
};

// The parameters the rules may hide.
const int kRuled[] = {15, 16, 17, 18, 27, 35};

// Looks only at the parameters in kRuled, so the hidden state of others never enters the
// comparisons.
std::set<int> HiddenRuled(const TamrelHost::EffectInstance& instance)
{
    std::set<int> hidden;
    for (int index : kRuled)
        if (instance.isHidden(index))
            hidden.insert(index);
    return hidden;
}

// Matches the start of a log line, so a bare function name counts its calls for any parameter,
// while a name followed by "#27" narrows the count to that one.
int CountLogged(const TamrelHost::EffectInstance& instance, const std::string& prefix)
{
    return int(std::count_if(instance.callLog().begin(), instance.callLog().end(),
                             [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; }));
}

class BramwickControls : public BramwickFixture {
protected:
    // Writes the value straight into the host's copy and sends no command, so the test must follow
    // it with userChangedParam or updateParamsUI. An index that is not a popup is left alone,
    // which lets the OtherParameter case pass a slider through the same test body without writing
    // to the wrong union member.
    void setPopup(int index, A_long value)
    {
        if (mEffect->param(index).def.param_type == PF_Param_POPUP)
            mEffect->param(index).value.u.pd.value = value;
    }

    // The host's state right after the update-UI command with the defaults.
    void startFromDefaults()
    {
        // Only the call log is cleared afterwards. The six redraw requests of this command stay in
        // their own list, and tests that check redraws have to allow for them.
        ASSERT_EQ(mEffect->updateParamsUI(), PF_Err_NONE);
        mEffect->clearCallLog();
    }

    void expectBalanced() { TamrelTest::ExpectBalanced(*mEffect); }
};

} // namespace

TEST_F(BramwickControls, DescribesItselfAsTheResourceDescriptionSays)
{
    std::string text;
    ASSERT_EQ(mEffect->about(&text), PF_Err_NONE);
    EXPECT_EQ(text, "Olm 3D Bevel v1.0\rOlm 3D Bevel");
    EXPECT_EQ(mEffect->outData().my_version, 0x80001u);
    EXPECT_EQ(mEffect->outData().out_flags, PF_OutFlag_CUSTOM_UI);
    EXPECT_EQ(mEffect->outData().out_flags2, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG);
    // The streamed message is evaluated only on failure, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(mEffect->warnings().empty()) << mEffect->warnings().front();
}

TEST_F(BramwickControls, DeclaresTheParameterTableAndRegistersThePanel)
{
    EXPECT_EQ(mEffect->outData().num_params, kNumParams);
    // Asserted rather than expected, because the loop below indexes the list by row.
    ASSERT_EQ(int(mEffect->params().size()), kNumParams);
    for (const ParamRow& row : kParamTable) {
        const PF_ParamDef& def = mEffect->params()[size_t(row.index)].def;
        EXPECT_EQ(def.param_type, row.type) << row.index;
        EXPECT_STREQ(def.name, row.name) << row.index;
        EXPECT_EQ(def.uu.id, row.id) << row.index;
        EXPECT_EQ(def.flags, row.flags) << row.index;
        EXPECT_EQ(def.ui_flags, row.uiFlags) << row.index;
    }
    // Exactly one registration, asserted before element 0 is read.
    ASSERT_EQ(mEffect->registerUICalls(), 1);
    EXPECT_EQ(mEffect->registeredUIs()[0].events, PF_CustomEFlag_COMP | PF_CustomEFlag_LAYER | PF_CustomEFlag_EFFECT);

    // A few ranges and defaults the host stores.
    const auto& p = mEffect->params();
    // Must agree with the number of names separated by bars in the text below.
    EXPECT_EQ(p[14].def.u.pd.num_choices, 5);
    EXPECT_EQ(p[14].text, "Color|Custom Layer|Golden|Cyber Punk|Rainbow");
    EXPECT_EQ(p[22].text, "High|Medium|Low");
    EXPECT_EQ(p[32].text, "Point Light|Parallel Light");
    EXPECT_EQ(p[17].def.u.fs_d.valid_max, 1000.0f);
    EXPECT_EQ(p[17].def.u.fs_d.slider_max, 100.0f);
    EXPECT_EQ(p[17].def.u.fs_d.display_flags, PF_ValueDisplayFlag_PERCENT);
    EXPECT_EQ(p[20].def.u.fs_d.valid_min, 5.0f);
    EXPECT_EQ(p[7].def.u.sd.valid_max, 40);
    EXPECT_EQ(p[7].def.u.sd.slider_max, 20);
    // Fixed-point with 16 fraction bits, so 100 is stored as 100 << 16.
    EXPECT_EQ(p[5].def.u.fd.dephault, 100 << 16);
    // Compared at float precision, as 2.2 has no exact binary form.
    EXPECT_FLOAT_EQ(p[6].def.u.fs_d.value, 2.2);
    EXPECT_EQ(p[15].def.u.cd.dephault.red, 155);
    EXPECT_EQ(p[36].def.u.cd.dephault.blue, 80);
    // Point defaults are percentages of the layer in the same fixed-point form: the second light
    // starts at 90% across and 100% down.
    EXPECT_EQ(p[33].def.u.td.x_dephault, 90 << 16);
    EXPECT_EQ(p[33].def.u.td.y_dephault, 100 << 16);
    EXPECT_EQ(p[16].def.u.ld.dephault, PF_LayerDefault_NONE);
    EXPECT_EQ(p[1].def.ui_width, 200);
    EXPECT_EQ(p[1].def.ui_height, 50);
}

TEST_F(BramwickControls, UpdateUIAppliesAllThreeRulesInOrder)
{
    // As after a project was opened: nothing hidden yet, popups at chosen values.
    setPopup(14, 4);   // Cyber Punk
    // The two lights get different types, so a rule that read the wrong popup would show up in the
    // hidden set.
    setPopup(24, 2);   // parallel
    setPopup(32, 1);   // point
    // Clears the flags of the targets too, which are declared invisible, so whatever is hidden
    // afterwards was hidden by the command.
    for (int index : kRuled)
        mEffect->setHidden(index, false);

    ASSERT_EQ(mEffect->updateParamsUI(), PF_Err_NONE);
    // Cyber Punk hides the colour and the layer, the parallel first light keeps its target 27
    // visible, and the second, a point light, hides 35.
    EXPECT_EQ(HiddenRuled(*mEffect), (std::set<int>{15, 16, 35}));
    // Redraws are asked for the six ruled parameters in rule order, including those whose
    // visibility did not change.
    EXPECT_EQ(TamrelTest::AskedRedraws(*mEffect), (std::vector<int>{15, 16, 17, 18, 27, 35}));
    // The definition handed to the host must be of the parameter's own type, not left over from
    // another one.
    for (const TamrelHost::UpdateParamUICall& call : mEffect->updateParamUICalls())
        EXPECT_EQ(call.def.param_type, mEffect->params()[size_t(call.index)].def.param_type) << call.index;
    // One effect reference serves the three rules.
    EXPECT_EQ(CountLogged(*mEffect, "GP_GetNewEffectForEffect"), 1);
    expectBalanced();
}

// One popup change and what must follow from it, starting from the default state.
struct RuleCase {
    const char* name;
    int index;
    A_long value;
    std::set<int> hidden;           // of the ruled parameters, after the command
    std::vector<int> updated;       // PF_UpdateParamUI calls, in order
};

// Makes GoogleTest show the case's name in messages instead of the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class BramwickRules : public BramwickControls, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(BramwickRules, ChangedPopupShowsAndHidesItsParameters)
{
    const RuleCase& c = GetParam();
    startFromDefaults();
    // The baseline: Color is chosen, so only parameter 15 of the map controls shows, and both
    // lights are point lights without targets. A case's expected set is this one with its own rule
    // applied.
    ASSERT_EQ(HiddenRuled(*mEffect), (std::set<int>{16, 17, 18, 27, 35}));
    // The redraw list still holds the start-up requests, so the case's own ones begin at this
    // offset.
    const size_t before = mEffect->updateParamUICalls().size();

    setPopup(c.index, c.value);
    ASSERT_EQ(mEffect->userChangedParam(c.index), PF_Err_NONE);

    EXPECT_EQ(HiddenRuled(*mEffect), c.hidden);
    const std::vector<int> all = TamrelTest::AskedRedraws(*mEffect);
    EXPECT_EQ(std::vector<int>(all.begin() + long(before), all.end()), c.updated);
    // Expected for OtherParameter as well: the effect reference is taken even when no rule
    // applies.
    EXPECT_EQ(CountLogged(*mEffect, "GP_GetNewEffectForEffect"), 1);
    expectBalanced();
}

// Golden, Cyber Punk and Rainbow share one result, as patterns use the size and evolution
// controls. A map change redraws its four parameters, a light change only that light's target. The
// names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, BramwickRules,
    ::testing::Values(RuleCase{"MapColor", 14, 1, {16, 17, 18, 27, 35}, {15, 16, 17, 18}},
                      RuleCase{"MapCustomLayer", 14, 2, {15, 17, 18, 27, 35}, {15, 16, 17, 18}},
                      RuleCase{"MapGolden", 14, 3, {15, 16, 27, 35}, {15, 16, 17, 18}},
                      RuleCase{"MapCyberPunk", 14, 4, {15, 16, 27, 35}, {15, 16, 17, 18}},
                      RuleCase{"MapRainbow", 14, 5, {15, 16, 27, 35}, {15, 16, 17, 18}},
                      RuleCase{"L1Parallel", 24, 2, {16, 17, 18, 35}, {27}},
                      RuleCase{"L1Point", 24, 1, {16, 17, 18, 27, 35}, {27}},
                      RuleCase{"L2Parallel", 32, 2, {16, 17, 18, 27}, {35}},
                      RuleCase{"L2Point", 32, 1, {16, 17, 18, 27, 35}, {35}},
                      RuleCase{"OtherParameter", 3, 0, {16, 17, 18, 27, 35}, {}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Goes through both directions in one instance, since a target that starts hidden makes the point
// case of the table a change to nothing.
TEST_F(BramwickControls, ParallelLightShowsItsTargetAndPointLightHidesItAgain)
{
    startFromDefaults();
    setPopup(24, 2);
    ASSERT_EQ(mEffect->userChangedParam(24), PF_Err_NONE);
    EXPECT_FALSE(mEffect->isHidden(27));
    setPopup(24, 1);
    ASSERT_EQ(mEffect->userChangedParam(24), PF_Err_NONE);
    EXPECT_TRUE(mEffect->isHidden(27));
    // One flag write to show the target and one to hide it; the start-up writes were cleared from
    // the log.
    EXPECT_EQ(CountLogged(*mEffect, "GP_SetDynamicStreamFlag #27"), 2);
    expectBalanced();
}

TEST_F(BramwickControls, UnchangedVisibilityTouchesNoFlagButStillUpdatesTheUI)
{
    startFromDefaults();
    setPopup(14, 1);   // already Color
    ASSERT_EQ(mEffect->userChangedParam(14), PF_Err_NONE);
    // Visibility is compared first and a flag is written only when it differs.
    EXPECT_EQ(CountLogged(*mEffect, "GP_SetDynamicStreamFlag"), 0);
    // The four streams taken to read the flags must still be given back when nothing is written.
    EXPECT_EQ(CountLogged(*mEffect, "GP_DisposeStream"), 4);
    EXPECT_EQ(TamrelTest::AskedRedraws(*mEffect).size(), 6u + 4u);   // 6 at start-up, 4 now
    expectBalanced();
}

// A host suite to withhold, and how many effect references the two commands of the test take
// before they fail.
struct MissingSuiteCase {
    const char* name;
    const char* suite;
    int version;
    int effectsTaken;
};

void PrintTo(const MissingSuiteCase& c, std::ostream* os) { *os << c.name; }

class BramwickMissingSuite : public BramwickControls, public ::testing::WithParamInterface<MissingSuiteCase> {};

TEST_P(BramwickMissingSuite, FailsWith516AndReleasesWhatItTook)
{
    const MissingSuiteCase& c = GetParam();
    mEffect->failures().missingSuite(c.suite, c.version);
    setPopup(14, 3);
    // Both entry points are tried under the same failure, as they must report it alike.
    EXPECT_EQ(mEffect->userChangedParam(14), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(mEffect->updateParamsUI(), PF_Err_BAD_CALLBACK_PARAM);
    // Without the effect or interface suite no reference is obtained, so the count is 0. The
    // stream and parameter suites are missed only after one is taken, once per command, which
    // makes 2.
    EXPECT_EQ(mEffect->counters().effects.taken, c.effectsTaken);
    EXPECT_FALSE(mEffect->lastCommandThrew());
    // The references taken before the failure must have been released on the error path as well.
    expectBalanced();
    // Lifts the injected failure so that it does not outlast the test body.
    mEffect->failures() = TamrelHost::FailureInjection();
}

INSTANTIATE_TEST_SUITE_P(
    Suites, BramwickMissingSuite,
    ::testing::Values(MissingSuiteCase{"EffectSuite", "GP Effect Suite", 2, 0},
                      MissingSuiteCase{"PFInterfaceSuite", "GP PF Interface Suite", 1, 0},
                      MissingSuiteCase{"StreamSuite", "GP Stream Suite", 7, 2},
                      MissingSuiteCase{"ParamUtilsSuite", "PF Param Utils Suite", 3, 2}),
    [](const ::testing::TestParamInfo<MissingSuiteCase>& info) { return std::string(info.param.name); });

TEST_F(BramwickControls, DrawEventPaintsTheLogoPanel)
{
    // Offset from the canvas origin and smaller than the canvas, which leaves 30 pixels to the
    // right and 15 below to catch painting outside the frame.
    const PF_Rect frame{10, 5, 210, 55};
    PanelCanvas canvas(240, 70);
    // Red marks pixels nobody painted; the outside check below looks for it.
    canvas.clear({1.0f, 0.0f, 0.0f, 1.0f});
    PanelEvent event(mEffect->drawbot(), &canvas, PF_Event_DRAW, frame);

    ASSERT_EQ(mEffect->event(event.extra()), PF_Err_NONE);
    EXPECT_EQ(event.record().evt_out_flags, PF_EO_HANDLED_EVENT);
    EXPECT_EQ(mEffect->drawbot().callsOf("FillPath").size(), 2u);   // background, mark
    const auto strings = mEffect->drawbot().callsOf("DrawString");
    // Asserted before the first string is read.
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, TAMREL_LINK_TEXT);
    EXPECT_TRUE(mEffect->drawbot().problems().empty()) << mEffect->drawbot().problems().front();
    // Drawing objects and references must be given back by the time the event returns.
    EXPECT_EQ(mEffect->drawbot().liveObjects(), 0);
    EXPECT_EQ(mEffect->drawbot().outstanding(), 0);

    // The panel's background (the host's colour) covers the frame, not beyond.
    const PF_App_Color& host = mEffect->drawbot().backgroundColor();
    // Right and bottom are exclusive, so this is pixel (208, 53), just inside the lower right
    // corner.
    const PanelCanvas::Pixel inside = canvas.pixel(frame.right - 2, frame.bottom - 2);
    // The host's colour has 16 bits per channel, and 65535 / 257 = 255 brings it to 8 bits. The
    // tolerance of one level allows for rounding.
    EXPECT_NEAR(inside.r, host.red / 257.0, 1.0);
    EXPECT_NEAR(inside.g, host.green / 257.0, 1.0);
    // Pixel (215, 60) lies beyond the frame but still on the canvas.
    const PanelCanvas::Pixel outside = canvas.pixel(frame.right + 5, frame.bottom + 5);
    EXPECT_EQ(outside.r, 255);
    EXPECT_EQ(outside.g, 0);
}

TEST_F(BramwickControls, CursorAndOtherWindowsFollowThePanelRules)
{
    const PF_Rect frame{0, 0, 200, 50};
    // No canvas is needed, as the cursor event draws nothing.
    PanelEvent cursor(mEffect->drawbot(), nullptr, PF_Event_ADJUST_CURSOR, frame);
    ASSERT_EQ(mEffect->event(cursor.extra()), PF_Err_NONE);
    EXPECT_EQ(cursor.record().u.adjust_cursor.set_cursor, PF_Cursor_POINTING_HAND);

    // Drops the calls recorded so far, so the empty FillPath list below speaks for the second
    // event alone.
    mEffect->drawbot().clearCalls();
    PanelCanvas canvas(200, 50);
    // The same draw event, but in the composition window, where the panel must paint nothing.
    PanelEvent comp(mEffect->drawbot(), &canvas, PF_Event_DRAW, frame, PF_Window_COMP);
    EXPECT_EQ(mEffect->event(comp.extra()), PF_Err_NONE);
    EXPECT_TRUE(mEffect->drawbot().callsOf("FillPath").empty());
    // The event succeeds yet is not marked as handled.
    EXPECT_EQ(comp.record().evt_out_flags, 0);
}
