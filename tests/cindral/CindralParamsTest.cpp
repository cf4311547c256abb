// The neon plug-in's controls through the stand-in host: what global set-up
// reports, the parameter list with the logo panel first, the show/hide
// rules of commands 13 and 14, and the panel's events (command 15).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LoadedCindral.h"
#include "TamrelHost/DrawbotHost.h"
#include "TamrelHost/PanelCanvas.h"
#include "TamrelHost/PanelEvent.h"

using namespace CindralTest;
using TamrelHost::EffectInstance;
using TamrelHost::PanelCanvas;
using TamrelHost::PanelEvent;

// Expects exact values rather than testing single bits, so one more or one fewer flag in either
// word fails the test, as does any change to the about text with its carriage return.
TEST(CindralSetup, ReportsVersionFlagsAndCommandsAsItsDescription)
{
    // The constructor has already run the set-up commands: the tests here read the results at once
    // without sending any themselves.
    LoadedCindral neon;
    EffectInstance& e = neon.effect();
    EXPECT_EQ(e.outData().my_version, 0x80001u);
    EXPECT_EQ(e.outData().out_flags, 0x8000);   // custom UI
    EXPECT_EQ(e.outData().out_flags2, 8);       // groups start collapsed
    // The message after the check is evaluated just when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(e.warnings().empty()) << e.warnings().front();
    EXPECT_FALSE(e.usesSmartRender());
    std::string about;
    ASSERT_EQ(e.about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Olm Neon v1.0\rOlm Neon");
}

// Rows 2 to 33 of the parameter list are pinned in three parts: the panel by itself, the table
// below, and the eight colours (15 to 22), which the table leaves out.
TEST(CindralSetup, DeclaresTheParameterTable)
{
    LoadedCindral neon;
    EffectInstance& e = neon.effect();
    EXPECT_EQ(e.outData().num_params, kNumParams);
    // Stops the test here on a wrong size, because the code below indexes the list without a
    // bounds check.
    ASSERT_EQ(e.params().size(), size_t(kNumParams));

    // The panel: first, no data, a 200 x 50 custom control, its own id.
    const PF_ParamDef& panel = e.params()[kPanel].def;
    EXPECT_EQ(panel.param_type, PF_Param_NO_DATA);
    // The panel is the exception to the id rule checked further down, where a parameter's id is
    // its index less one.
    EXPECT_EQ(panel.uu.id, 10000);
    EXPECT_EQ(panel.flags, 0x46);
    EXPECT_EQ(panel.ui_flags, PF_PUI_CONTROL);
    EXPECT_EQ(panel.ui_width, 200);
    EXPECT_EQ(panel.ui_height, 50);
    // Must stop the test on failure, since the next line reads the first registration.
    ASSERT_EQ(e.registerUICalls(), 1);
    EXPECT_EQ(e.registeredUIs()[0].events, 7);

    // One expected parameter. The ranges count for the two slider types, the default for sliders
    // and popups, and the choices for popups; elsewhere these cells are fillers that the switch
    // below never reads. A popup's default is 1-based, so Quality's 4 means "Low".
    struct Row {
        int index;
        const char* name;
        PF_ParamType type;
        double validMin, validMax, sliderMin, sliderMax, dflt;
        PF_ParamFlags flags;
        const char* choices;
        // A group's end row names the group it closes (row 11 has 7), while a start row names what
        // encloses the group itself, here -1.
        int group;   // index of the enclosing group start, -1 at the top
    } rows[] = {
        {2, "Neon Type", PF_Param_POPUP, 0, 0, 0, 0, 2, 0, "Inner Neon|Outer Neon", -1},
        {3, "Stroke Count", PF_Param_SLIDER, 1, 100, 1, 5, 3, 0, "", -1},
        {4, "Start Distance", PF_Param_SLIDER, 0, 1000, 0, 400, 1, 0, "", -1},
        {5, "End Distance", PF_Param_SLIDER, 1, 1000, 1, 400, 100, 0, "", -1},
        {6, "Stroke Width", PF_Param_SLIDER, 4, 400, 4, 100, 10, 0, "", -1},
        {7, "Visibility", PF_Param_GROUP_START, 0, 0, 0, 0, 0, 0, "", -1},
        {8, "Direction", PF_Param_POPUP, 0, 0, 0, 0, 1, 0, "Inner->Outer|Outer->Inner|Random", 7},
        {9, "Visibility", PF_Param_FIX_SLIDER, 0, 100, 0, 100, 100, 0, "", 7},
        {10, "Visibility Seed", PF_Param_SLIDER, 0, 10000, 0, 100, 0, 0, "", 7},
        {11, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, 0, "", 7},
        {12, "Colors", PF_Param_GROUP_START, 0, 0, 0, 0, 0, 0, "", -1},
        {13, "Color Type", PF_Param_POPUP, 0, 0, 0, 0, 1, PF_ParamFlag_SUPERVISE, "Loop|Random|Gradient", 12},
        {14, "Color Count", PF_Param_SLIDER, 1, 8, 1, 8, 3, PF_ParamFlag_SUPERVISE, "", 12},
        {23, "Random Seed", PF_Param_SLIDER, 0, 10000, 0, 100, 0, 0, "", 12},
        {24, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, 0, "", 12},
        {25, "Glow", PF_Param_GROUP_START, 0, 0, 0, 0, 0, 0, "", -1},
        {26, "Glow Size", PF_Param_SLIDER, 1, 300, 1, 100, 50, 0, "", 25},
        {27, "Glow Opacity", PF_Param_FIX_SLIDER, 0, 100, 0, 100, 30, 0, "", 25},
        {28, "Glow Random", PF_Param_FIX_SLIDER, 0, 100, 0, 100, 0, 0, "", 25},
        {29, "Glow Random Seed", PF_Param_SLIDER, 0, 10000, 0, 100, 0, 0, "", 25},
        {30, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, 0, "", 25},
        {31, "Smooth", PF_Param_SLIDER, 1, 40, 1, 20, 2, 0, "", -1},
        {32, "Composite", PF_Param_POPUP, 0, 0, 0, 0, 1, 0, "Only Neon|Neon And Origin", -1},
        {33, "Quality", PF_Param_POPUP, 0, 0, 0, 0, 4, 0, "Extreme|High|Medium|Low", -1},
    };
    // The trace puts index and name into each failure message, as one loop checks all rows.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.index) + " " + r.name);
        const TamrelHost::ParamRecord& p = e.params()[size_t(r.index)];
        const PF_ParamDef& d = p.def;
        EXPECT_EQ(p.name(), r.name);
        EXPECT_EQ(d.param_type, r.type);
        // Index and id run one apart: "Neon Type" is parameter 2 with id 1, "Quality" parameter 33
        // with id 32. Inserting a parameter in the middle would shift the later ids in this
        // scheme.
        EXPECT_EQ(d.uu.id, r.index - 1);
        EXPECT_EQ(d.flags, r.flags);
        EXPECT_EQ(d.ui_flags, 0);
        EXPECT_EQ(p.group, r.group);
        switch (r.type) {
        case PF_Param_SLIDER:
            EXPECT_EQ(d.u.sd.valid_min, r.validMin);
            EXPECT_EQ(d.u.sd.valid_max, r.validMax);
            EXPECT_EQ(d.u.sd.slider_min, r.sliderMin);
            EXPECT_EQ(d.u.sd.slider_max, r.sliderMax);
            EXPECT_EQ(d.u.sd.dephault, r.dflt);
            break;
        case PF_Param_FIX_SLIDER:
            // Fixed-point sliders hold 16.16 numbers, so the table's plain values are scaled by
            // 65536: a maximum of 100 becomes 6553600, and the glow opacity's default of 30
            // becomes 1966080.
            EXPECT_EQ(d.u.fd.valid_min, A_long(r.validMin * 65536));
            EXPECT_EQ(d.u.fd.valid_max, A_long(r.validMax * 65536));
            EXPECT_EQ(d.u.fd.slider_min, A_long(r.sliderMin * 65536));
            EXPECT_EQ(d.u.fd.slider_max, A_long(r.sliderMax * 65536));
            EXPECT_EQ(d.u.fd.dephault, A_long(r.dflt * 65536));
            EXPECT_EQ(d.u.fd.precision, 1);
            EXPECT_EQ(d.u.fd.display_flags, PF_ValueDisplayFlag_PERCENT);
            break;
        case PF_Param_POPUP:
            EXPECT_EQ(d.u.pd.dephault, r.dflt);
            EXPECT_EQ(p.text, r.choices);
            // The count the plug-in declares must match the number of choices the host holds for
            // the popup; comparing the text alone would not show a wrong count.
            EXPECT_EQ(size_t(d.u.pd.num_choices), p.choices.size());
            break;
        default:
            break;
        }
    }

    // Components run alpha, red, green, blue, so Color 1 is blue, Color 2 red, Color 3 green, and
    // Colors 4 to 8 repeat the blue of Color 1.
    const PF_Pixel defaults[8] = {{255, 25, 25, 255},  {255, 255, 25, 25},  {255, 25, 255, 25},
                                  {255, 25, 25, 255},  {255, 25, 25, 255},  {255, 25, 25, 255},
                                  {255, 25, 25, 255},  {255, 25, 25, 255}};
    // Here k counts from 0 while the names count from 1: k = 0 is "Color 1" at index kColor1.
    for (int k = 0; k < 8; ++k) {
        const TamrelHost::ParamRecord& p = e.params()[size_t(kColor1 + k)];
        SCOPED_TRACE(p.name());
        EXPECT_EQ(p.name(), "Color " + std::to_string(k + 1));
        EXPECT_EQ(p.def.param_type, PF_Param_COLOR);
        EXPECT_EQ(p.def.uu.id, kColor1 + k - 1);
        EXPECT_EQ(p.group, 12);
        const PF_Pixel& c = p.def.u.cd.dephault;
        EXPECT_EQ(c.alpha, defaults[k].alpha);
        EXPECT_EQ(c.red, defaults[k].red);
        EXPECT_EQ(c.green, defaults[k].green);
        EXPECT_EQ(c.blue, defaults[k].blue);
    }
}

// Runs parameter set-up a second time with one parameter refused. The error must come back as out
// of memory, and set-up must end before it reaches the custom UI registration.
TEST(CindralSetup, RefusedParameterStopsSetupBeforeTheRegistration)
{
    LoadedCindral neon;
    EffectInstance& e = neon.effect();
    // The first set-up has already registered once, so the check compares with this count and not
    // with zero.
    const int registered = e.registerUICalls();
    e.failures().refuseAddParamAt = 20;
    EXPECT_EQ(e.paramsSetup(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(e.registerUICalls(), registered);
}

namespace {

// Google Test builds a new fixture for each test, so each one starts with its own plug-in at
// default values and with the host's counters untouched by the others.
class CindralShowHide : public ::testing::Test {
protected:
    // Gives the colour numbers as the user sees them, 1 to 8 in rising order, so the result
    // compares directly with a literal list. Number 4 is asked for at index kColor1 + 3.
    std::vector<int> hiddenColors()
    {
        std::vector<int> hidden;
        for (int k = 1; k <= 8; ++k)
            if (neon.effect().isHidden(kColor1 + k - 1))
                hidden.push_back(k);
        return hidden;
    }

    LoadedCindral neon;
};

} // namespace

// Both rules run on the default values: a colour count of 3 hides Colors 4 to 8, and the colour
// type Loop hides the random seed.
TEST_F(CindralShowHide, UpdateParamsUIAppliesTheColourRuleThenTheSeedRule)
{
    EffectInstance& e = neon.effect();
    ASSERT_EQ(e.updateParamsUI(), PF_Err_NONE);
    EXPECT_EQ(hiddenColors(), (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_TRUE(e.isHidden(kRandomSeed));   // Loop

    // The eight colours in order, then the seed; each redrawn.
    std::vector<int> redrawn;
    // Colours that stay visible are redrawn too: 15 to 17 are in the expected list although the
    // rule leaves them shown.
    for (const auto& call : e.updateParamUICalls())
        redrawn.push_back(call.index);
    EXPECT_EQ(redrawn, (std::vector<int>{15, 16, 17, 18, 19, 20, 21, 22, 23}));

    const TamrelHost::HostCounters& c = e.counters();
    // One taking of the effect serves both rules, and it has been given back by the time the
    // command returns.
    EXPECT_EQ(c.effects.taken, 1);
    EXPECT_EQ(c.effects.outstanding(), 0);
    EXPECT_EQ(c.streams.outstanding(), 0);
    EXPECT_EQ(c.outstandingSuites(), 0);
    // A sample of parameters that neither rule governs, the two controlling ones included, must
    // stay visible.
    for (int index : {kPanel, kNeonType, kStrokeCount, kColorType, kColorCount, kGlowSize, kQuality})
        EXPECT_FALSE(e.isHidden(index)) << index;
}

// A change to the colour count runs just the colour rule and a change to the colour type just the
// seed rule. The steps share one plug-in, so what a step leaves hidden or shown is the starting
// point of the next and their order matters.
TEST_F(CindralShowHide, UserChangesApplyTheRuleOfTheChangedParameter)
{
    EffectInstance& e = neon.effect();
    ASSERT_EQ(e.updateParamsUI(), PF_Err_NONE);

    // Both values are set in each step, but the plug-in is told of one changed parameter. Where
    // the other value differs from the step before, the expected state shows that its rule stayed
    // idle: the last step sets the count to 2 and still expects all eight colours.
    struct Step {
        const char* what;
        int changed;
        A_long colorType, colorCount;   // host values
        std::vector<int> hiddenColors;
        bool seedHidden;
    } steps[] = {
        {"count 5 shows colours 4 and 5", kColorCount, 1, 5, {6, 7, 8}, true},
        {"Random shows the seed", kColorType, 2, 5, {6, 7, 8}, false},
        {"Gradient hides it", kColorType, 3, 5, {6, 7, 8}, true},
        {"count 1 hides colours 2 to 8", kColorCount, 3, 1, {2, 3, 4, 5, 6, 7, 8}, true},
        {"count 8 shows all", kColorCount, 2, 8, {}, true},   // the type's rule did not run
        {"another parameter changes nothing", kStrokeCount, 1, 2, {}, true},
        {"Random again", kColorType, 2, 2, {}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The values go in before the command, which reads them while it runs.
        neon.setPopup(kColorType, s.colorType);
        neon.setSlider(kColorCount, s.colorCount);
        ASSERT_EQ(e.userChangedParam(s.changed), PF_Err_NONE);
        EXPECT_EQ(hiddenColors(), s.hiddenColors);
        EXPECT_EQ(e.isHidden(kRandomSeed), s.seedHidden);
    }
    EXPECT_EQ(e.counters().effects.outstanding(), 0);
    EXPECT_EQ(e.counters().streams.outstanding(), 0);
    EXPECT_EQ(e.counters().outstandingSuites(), 0);
}

// Counts redraws: none for a parameter without a rule, exactly one, the seed, for the colour type.
TEST_F(CindralShowHide, OnlyTheRulesParametersAreRedrawn)
{
    EffectInstance& e = neon.effect();
    const size_t before = e.updateParamUICalls().size();
    ASSERT_EQ(e.userChangedParam(kStrokeCount), PF_Err_NONE);
    EXPECT_EQ(e.updateParamUICalls().size(), before);
    ASSERT_EQ(e.userChangedParam(kColorType), PF_Err_NONE);
    // Has to stop on failure, as back() on an empty list is undefined.
    ASSERT_EQ(e.updateParamUICalls().size(), before + 1);
    EXPECT_EQ(e.updateParamUICalls().back().index, kRandomSeed);
    // The effect is taken and given back for every command, rule or not.
    EXPECT_EQ(e.counters().effects.taken, 2);
    EXPECT_EQ(e.counters().effects.outstanding(), 0);
}

// Takes away one of the two suites at a time. The command must report an error code without
// throwing, and whatever it acquired before finding the gap must be released.
TEST_F(CindralShowHide, MissingSuiteFailsTheCommandAndLeavesNothingTaken)
{
    EffectInstance& e = neon.effect();
    for (const char* suite : {"GP Effect Suite", "GP Stream Suite"}) {
        SCOPED_TRACE(suite);
        // Restores the suite removed in the previous pass, so that each pass lacks exactly one.
        e.failures().missingSuites.clear();
        e.failures().missingSuite(suite, std::string(suite) == "GP Effect Suite" ? 2 : 7);
        EXPECT_EQ(e.updateParamsUI(), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_FALSE(e.lastCommandThrew());
        EXPECT_EQ(e.counters().effects.outstanding(), 0);
        EXPECT_EQ(e.counters().streams.outstanding(), 0);
        EXPECT_EQ(e.counters().outstandingSuites(), 0);
    }
}

// With null records the command must give up before it takes the effect or acquires a suite, hence
// the count of zero taken and not merely zero outstanding.
TEST_F(CindralShowHide, CommandsWithoutTheirRecordsAnswer516AndChangeNothing)
{
    EffectInstance& e = neon.effect();
    EXPECT_EQ(e.command(PF_Cmd_USER_CHANGED_PARAM, nullptr, nullptr), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(e.updateParamUICalls().empty());
    EXPECT_EQ(e.counters().effects.taken, 0);
    EXPECT_EQ(e.counters().outstandingSuites(), 0);
}

namespace {

// The mark's colour as 8-bit levels, rounded to nearest by adding 0.5 before truncation: 0.435 *
// 255 + 0.5 is 111.4, giving 111; the other two give 73 and 222.
PanelCanvas::Pixel Accent()
{
    return PanelCanvas::Pixel{uint8_t(0.435f * 255 + 0.5f), uint8_t(0.286f * 255 + 0.5f), uint8_t(0.87f * 255 + 0.5f),
                              255};
}

// Compares each channel, alpha included, with an inclusive limit; a tolerance of 0 demands
// equality.
bool Near(const PanelCanvas::Pixel& a, const PanelCanvas::Pixel& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

} // namespace

TEST(CindralPanel, DrawEventPaintsThePanelInItsFrame)
{
    LoadedCindral neon;
    EffectInstance& e = neon.effect();
    // 16-bit components: 13107 / 65535 is 0.2, which is 51 in 8 bits. The background probe below
    // expects 51, 102, 153 for this reason.
    e.drawbot().setBackgroundColor(PF_App_Color{13107, 26214, 39321});   // 0.2, 0.4, 0.6
    // Larger than the frame on all four sides, and cleared to a red the panel does not use, so
    // that paint outside the frame would show.
    PanelCanvas canvas(260, 70);
    canvas.clear({1.0f, 0.0f, 0.0f, 1.0f});
    // Left, top, right, bottom: 200 x 50, the declared panel size, moved off the origin so that
    // drawing which ignores the frame's position lands in the wrong place.
    const PF_Rect frame{10, 5, 210, 55};
    PanelEvent draw(e.drawbot(), &canvas, PF_Event_DRAW, frame);
    ASSERT_EQ(e.event(draw.extra()), PF_Err_NONE);
    EXPECT_EQ(draw.record().evt_out_flags, PF_EO_HANDLED_EVENT);
    EXPECT_TRUE(e.drawbot().problems().empty()) << e.drawbot().problems().front();
    // Drawing objects made during the event must be released before it returns.
    EXPECT_EQ(e.drawbot().liveObjects(), 0);
    EXPECT_EQ(e.counters().outstandingSuites(), 0);

    // Outside the frame: untouched. Inside, right of the mark and above the
    // text: the panel background.
    const PanelCanvas::Pixel red{255, 0, 0, 255};
    EXPECT_TRUE(Near(canvas.pixel(5, 20), red, 0));
    EXPECT_TRUE(Near(canvas.pixel(230, 20), red, 0));
    EXPECT_TRUE(Near(canvas.pixel(50, 60), red, 0));
    EXPECT_TRUE(Near(canvas.pixel(frame.left + 190, frame.top + 4), PanelCanvas::Pixel{51, 102, 153, 255}, 2));

    // The mark in the accent colour within its 111 x 41 box.
    int accent = 0;
    // Counts pixels close to the accent colour; those blended with the background along the mark's
    // edges fall outside the tolerance, so the threshold asks for a modest number of the box's
    // 4551 pixels.
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 111; ++x)
            accent += Near(canvas.pixel(frame.left + x, frame.top + y), Accent(), 2);
    EXPECT_GT(accent, 50);
}

// Setting the cursor leaves the output flags at 0, unlike a draw in the panel, which is marked as
// handled.
TEST(CindralPanel, CursorAndOtherWindowsGoThroughTheEventCommand)
{
    LoadedCindral neon;
    EffectInstance& e = neon.effect();
    PanelCanvas canvas(220, 60);
    PanelEvent cursor(e.drawbot(), &canvas, PF_Event_ADJUST_CURSOR, PF_Rect{0, 0, 200, 50});
    ASSERT_EQ(e.event(cursor.extra()), PF_Err_NONE);
    EXPECT_EQ(cursor.record().u.adjust_cursor.set_cursor, 23);
    EXPECT_EQ(cursor.record().evt_out_flags, 0);

    // Composition and layer windows are registered for, and left alone.
    canvas.clear({0.0f, 0.0f, 1.0f, 1.0f});
    // The last argument names a composition window; the same draw event must then succeed, leave
    // its flags at 0 and keep the canvas blue.
    PanelEvent comp(e.drawbot(), &canvas, PF_Event_DRAW, PF_Rect{0, 0, 200, 50}, PF_Window_COMP);
    ASSERT_EQ(e.event(comp.extra()), PF_Err_NONE);
    EXPECT_EQ(comp.record().evt_out_flags, 0);
    EXPECT_TRUE(Near(canvas.pixel(20, 20), PanelCanvas::Pixel{0, 0, 255, 255}, 0));
}
