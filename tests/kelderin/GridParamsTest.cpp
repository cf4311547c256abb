// The pattern grid's parameter list as the host stores it in its projects,
// and its About text (no GL context needed).

#include <gtest/gtest.h>

#include <string>

#include "LoadedKelderin.h"
#include "support/DeclaredParams.h"

using namespace KelderinTest;

namespace {

const int kPct = PF_ValueDisplayFlag_PERCENT;

// Runs only the plug-in's parameter setup, then compares the resulting list in passes: type, name,
// id and flags of each row first, then the ranges and defaults that depend on the parameter's
// type, and last the group nesting.
TEST(GridParams, ListAsTheHostStoresIt)
{
    auto library = TamrelHost::PluginLibrary::open(TamrelTest::PluginPath("Kelderin"));
    TamrelHost::EffectInstance effect(library);
    ASSERT_EQ(effect.paramsSetup(), PF_Err_NONE);
    EXPECT_EQ(effect.outData().num_params, kNumParams);
    // Fatal on a mismatch, since the checks below index this list up to kNumParams - 1.
    ASSERT_EQ(effect.params().size(), size_t(kNumParams));

    struct Row {
        PF_ParamType type;
        const char* name;
        PF_ParamFlags flags;
        PF_ParamUIFlags uiFlags;
    };
    // Index i + 1 is row i; ids equal indices.
    const Row rows[] = {
        {PF_Param_SLIDER, "Column Count", 0, 0},
        {PF_Param_SLIDER, "Row Count", 0, 0},
        {PF_Param_POPUP, "Content Type", PF_ParamFlag_SUPERVISE, 0},
        {PF_Param_COLOR, "Content Color", 0, 0},
        {PF_Param_LAYER, "Content Layer", 0, PF_PUI_INVISIBLE},
        {PF_Param_POPUP, "Content Mode", PF_ParamFlag_SUPERVISE, 0},
        {PF_Param_CHECKBOX, "Clip Content", 0, 0},
        {PF_Param_POPUP, "Mirror", 0, 0},
        {PF_Param_GROUP_START, "Offset", 0, 0},
        {PF_Param_POPUP, "Affect Mode", PF_ParamFlag_SUPERVISE, 0},
        {PF_Param_ANGLE, "Affect Angle", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Affect Range", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Affect Feather", 0, 0},
        {PF_Param_SLIDER, "Affect Random Seed", 0, PF_PUI_INVISIBLE},
        {PF_Param_GROUP_START, "Position", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Offset X", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Offset Y", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Offset Random", 0, 0},
        {PF_Param_CHECKBOX, "Random Direction", 0, 0},
        {PF_Param_SLIDER, "Random Seed", 0, 0},
        {PF_Param_GROUP_END, "", 0, 0},
        {PF_Param_GROUP_START, "Rotation", 0, 0},
        {PF_Param_ANGLE, "Rotation", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Rotation Random", 0, 0},
        {PF_Param_SLIDER, "Random Seed", 0, 0},
        {PF_Param_GROUP_END, "", 0, 0},
        {PF_Param_GROUP_START, "Scale", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Scale", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Scale Random", 0, 0},
        {PF_Param_SLIDER, "Random Seed", 0, 0},
        {PF_Param_GROUP_END, "", 0, 0},
        {PF_Param_GROUP_START, "Opacity", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Opacity", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Opacity Random", 0, 0},
        {PF_Param_SLIDER, "Random Seed", 0, 0},
        {PF_Param_GROUP_END, "", 0, 0},
        {PF_Param_GROUP_END, "", 0, 0},
        {PF_Param_GROUP_START, "Grid", 0, 0},
        {PF_Param_POPUP, "Grid Offset Mode", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Grid Offset", 0, 0},
        {PF_Param_GROUP_START, "", 0, 0},
        {PF_Param_GROUP_END, "", 0, 0},
        {PF_Param_POPUP, "Grid X Overlap Mode", 0, 0},
        {PF_Param_POPUP, "Grid Y Overlap Mode", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Grid Space X", 0, 0},
        {PF_Param_FLOAT_SLIDER, "Grid Space Y", 0, 0},
        {PF_Param_GROUP_END, "", 0, 0},
    };
    // The loop below reads rows[index - 1] for each index, so a missing row would make it read
    // past the array. Adding a parameter to the enum without a row here stops the build.
    static_assert(sizeof(rows) / sizeof(rows[0]) == kNumParams - 1, "one row per parameter");
    // Index 0 is the effect's input layer, which the host supplies, so the comparison starts at 1;
    // index 16, for instance, is checked against rows[15], "Offset X".
    for (int index = 1; index < kNumParams; ++index) {
        SCOPED_TRACE(index);
        const Row& row = rows[index - 1];
        const PF_ParamDef& def = effect.params()[size_t(index)].def;
        EXPECT_EQ(def.param_type, row.type);
        EXPECT_STREQ(def.name, row.name);
        // The host matches values saved in a project to parameters by id. Names can't do that job
        // here: "Random Seed" occurs four times, at 20, 25, 30 and 35.
        EXPECT_EQ(def.uu.id, index);
        EXPECT_EQ(def.flags, row.flags);
        EXPECT_EQ(def.ui_flags, row.uiFlags);
    }

    // The valid limits bound what can be typed, the slider limits what can be reached by dragging.
    // Column Count accepts 2 to 80 but its slider spans only 5 to 30.
    struct Slider {
        int index;
        int validMin, validMax, sliderMin, sliderMax, dflt;
    };
    const Slider sliders[] = {
        {kColumnCount, 2, 80, 5, 30, 10},          {kRowCount, 2, 80, 5, 30, 10},
        {kAffectRandomSeed, 1, 5000, 1, 5000, 1},  {kOffsetRandomSeed, 1, 5000, 1, 5000, 1},
        {kRotationRandomSeed, 1, 5000, 1, 5000, 1}, {kScaleRandomSeed, 1, 5000, 1, 5000, 1},
        {kOpacityRandomSeed, 1, 5000, 1, 5000, 1},
    };
    for (const Slider& s : sliders) {
        SCOPED_TRACE(s.index);
        // The member u is a union whose meaning depends on the parameter type; sd applies only to
        // PF_Param_SLIDER, so only indices with that type in the rows above belong in this table.
        const PF_SliderDef& def = effect.params()[size_t(s.index)].def.u.sd;
        EXPECT_EQ(def.valid_min, s.validMin);
        EXPECT_EQ(def.valid_max, s.validMax);
        EXPECT_EQ(def.slider_min, s.sliderMin);
        EXPECT_EQ(def.slider_max, s.sliderMax);
        EXPECT_EQ(def.dephault, s.dflt);
    }

    // Each row starts with the parameter's index and ends with its display flags: Affect Range
    // carries the percent flag, Affect Feather has none. As with the integer sliders, the wider
    // limits come before the dragging range, so Grid Offset allows 10000 either way but drags over
    // 3000.
    TamrelTest::ExpectFloatSliders(effect, {
        {kAffectRange, 0, 100, 0, 100, 50, 1, kPct},
        {kAffectFeather, 0, 1000, 0, 500, 250, 1, 0},
        {kOffsetX, -1000, 1000, -200, 200, 0, 1, 0},
        {kOffsetY, -1000, 1000, -200, 200, 0, 1, 0},
        {kOffsetRandom, 0, 100, 0, 100, 0, 1, kPct},
        {kRotationRandom, 0, 100, 0, 100, 0, 1, kPct},
        {kScale, -100, 100, -100, 100, 0, 1, kPct},
        {kScaleRandom, 0, 100, 0, 100, 0, 1, kPct},
        {kOpacity, 0, 100, 0, 100, 0, 1, kPct},
        {kOpacityRandom, 0, 100, 0, 100, 0, 1, kPct},
        {kGridOffset, -10000, 10000, -3000, 3000, 0, 1, 0},
        {kGridSpaceX, -1000, 1000, -300, 300, 0, 1, 0},
        {kGridSpaceY, -1000, 1000, -300, 300, 0, 1, 0},
    });

    // The choices form one string split at "|", and the number before it must agree with the count
    // of entries. Order matters as much as wording, because a project stores the chosen position,
    // counted from 1. The first ten content types follow the ContentType enum of GridReference.h,
    // which counts from 0, so popup value 1 corresponds to kCircle.
    TamrelTest::ExpectPopups(effect, {
        {kContentType, 11, "Circle|Ring|Heart|Cross|Triangle|Rectangle|Hexagon|Octagon|T Shape|Chevron|Custom Layer"},
        {kContentMode, 4, "Fit Small|Fit Big|Stretch|Sample Map"},
        {kMirror, 4, "None|Mirror H|Mirror V|Mirror Both"},
        {kAffectMode, 2, "Linear|Random"},
        {kGridOffsetMode, 2, "By Row|By Column"},
        {kGridXOverlapMode, 2, "Left On Top|Right On Top"},
        {kGridYOverlapMode, 2, "Top On Top|Bottom On Top"},
    });

    const PF_Pixel colour = effect.params()[kContentColor].def.u.cd.dephault;
    EXPECT_EQ(colour.alpha, 255);
    EXPECT_EQ(colour.red, 200);
    EXPECT_EQ(colour.green, 200);
    EXPECT_EQ(colour.blue, 0);
    // With this default the layer parameter points at the layer the effect is applied to, not at
    // none.
    EXPECT_EQ(effect.params()[kContentLayer].def.u.ld.dephault, PF_LayerDefault_MYSELF);
    for (int index : {kClipContent, kRandomDirection}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(effect.params()[size_t(index)].def.u.bd.dephault, 0);
        // The text is the label beside the box, separate from the parameter's name checked above.
        EXPECT_EQ(effect.params()[size_t(index)].text, "");
    }
    // Angle defaults are 16.16 fixed point, so a nonzero expectation would have to be written as
    // degrees times 65536.
    EXPECT_EQ(effect.params()[kAffectAngle].def.u.ad.dephault, 0);
    EXPECT_EQ(effect.params()[kRotation].def.u.ad.dephault, 0);
    // The group is the index of the innermost open group start: Offset X at 16 reports Position
    // (15), not the enclosing Offset (9).
    EXPECT_EQ(effect.params()[kOffsetX].group, 15);
    EXPECT_EQ(effect.params()[kOpacity].group, 32);
    // The nameless group opened at 41 closes at once at 42, so Grid Space Y at 46 belongs to Grid
    // again.
    EXPECT_EQ(effect.params()[kGridSpaceY].group, 38);
}

// The text is requested on a fresh instance, without parameter setup. The match is exact,
// including the version and the carriage return that separates the two lines.
TEST(GridParams, AboutText)
{
    auto library = TamrelHost::PluginLibrary::open(TamrelTest::PluginPath("Kelderin"));
    TamrelHost::EffectInstance effect(library);
    std::string text;
    ASSERT_EQ(effect.about(&text), PF_Err_NONE);
    EXPECT_EQ(text, "Olm Motiflux v1.0\rOlm Motiflux");
}

} // namespace
