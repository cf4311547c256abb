// The displacement map's parameter list as the host stores it, and the
// renderer's values before any frame (no GL context needed).
#include <gtest/gtest.h>

#include <string>

#include "FinalRender.h"
#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"

namespace {

using TamrelHost::EffectInstance;
using TamrelHost::PluginLibrary;

// One expected parameter. Which columns count depends on the type: the switch in the test picks
// them, and the rest are filler that is not compared.
struct Row {
    int index;
    const char* name;
    PF_ParamType type;
    // The valid range limits the stored value and the slider range is the part the control spans,
    // equal to it or narrower: Columns accepts 1 to 3000 but slides over 1 to 100.
    double validMin, validMax, sliderMin, sliderMax, dflt;
    // Affects only the expected display flag. The numbers themselves stay in percent, so an
    // unscaled Scale X is 100 here, not 1.
    bool percent;
    // Compared for every row, groups included. Only the two angle rows expect anything but 0.
    PF_ParamFlags flags;
    const char* choices;   // popups
};

// Index 0 has no row because After Effects reserves it for the effect's input layer. Group ends
// take an index too, so inserting a parameter shifts every later row and the kParam-style indices
// used by the render tests.
const Row kRows[] = {
    {1, "Map", PF_Param_GROUP_START, 0, 0, 0, 0, 0, false, 0, nullptr},
    {2, "Map Type", PF_Param_POPUP, 0, 0, 0, 0, 1, false, 0, "Pattern|Layer"},
    {3, "Pattern", PF_Param_GROUP_START, 0, 0, 0, 0, 0, false, 0, nullptr},
    {4, "Columns", PF_Param_SLIDER, 1, 3000, 1, 100, 30, false, 0, nullptr},
    {5, "Rows", PF_Param_SLIDER, 1, 3000, 1, 100, 30, false, 0, nullptr},
    {6, "Offset X", PF_Param_FLOAT_SLIDER, -1000, 1000, -300, 300, 0, true, 0, nullptr},
    {7, "Offset Y", PF_Param_FLOAT_SLIDER, -1000, 1000, -300, 300, 0, true, 0, nullptr},
    {8, "Rotation", PF_Param_ANGLE, 0, 0, 0, 0, 0, false, PF_ParamFlag_START_COLLAPSED, nullptr},
    {9, "Blur", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 0, true, 0, nullptr},
    {10, "Position Random X", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 0, true, 0, nullptr},
    {11, "Position Random Y", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 0, true, 0, nullptr},
    {12, "Position Random Seed", PF_Param_SLIDER, 0, 10000, 0, 10000, 0, false, 0, nullptr},
    {13, "Color Random Seed", PF_Param_SLIDER, 0, 10000, 0, 10000, 0, false, 0, nullptr},
    {14, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, false, 0, nullptr},
    {15, "Layer", PF_Param_GROUP_START, 0, 0, 0, 0, 0, false, 0, nullptr},
    {16, "Map Layer", PF_Param_LAYER, 0, 0, 0, 0, PF_LayerDefault_MYSELF, false, 0, nullptr},
    {17, "Map Channel", PF_Param_POPUP, 0, 0, 0, 0, 1, false, 0, "Luma|Red|Green|Blue|Alpha"},
    {18, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, false, 0, nullptr},
    {19, "Gamma", PF_Param_FLOAT_SLIDER, 0, 4, 0, 4, 1, false, 0, nullptr},
    {20, "Invert Map", PF_Param_CHECKBOX, 0, 0, 0, 0, 0, false, 0, nullptr},
    {21, "Show Map", PF_Param_CHECKBOX, 0, 0, 0, 0, 0, false, 0, nullptr},
    {22, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, false, 0, nullptr},
    {23, "Displacement", PF_Param_GROUP_START, 0, 0, 0, 0, 0, false, 0, nullptr},
    {24, "Reflect Displacement", PF_Param_CHECKBOX, 0, 0, 0, 0, 1, false, 0, nullptr},
    {25, "Translate X", PF_Param_FLOAT_SLIDER, -3000, 3000, -300, 300, 0, true, 0, nullptr},
    {26, "Translate Y", PF_Param_FLOAT_SLIDER, -3000, 3000, -300, 300, 0, true, 0, nullptr},
    {27, "Center X", PF_Param_FLOAT_SLIDER, -3000, 3000, -300, 300, 0, true, 0, nullptr},
    {28, "Center Y", PF_Param_FLOAT_SLIDER, -3000, 3000, -300, 300, 0, true, 0, nullptr},
    {29, "Scale X", PF_Param_FLOAT_SLIDER, -1000, 1000, -300, 300, 100, true, 0, nullptr},
    {30, "Scale Y", PF_Param_FLOAT_SLIDER, -1000, 1000, -300, 300, 100, true, 0, nullptr},
    {31, "Rotation", PF_Param_ANGLE, 0, 0, 0, 0, 0, false, PF_ParamFlag_START_COLLAPSED, nullptr},
    {32, "Alpha", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 0, true, 0, nullptr},
    {33, "Edge Type", PF_Param_POPUP, 0, 0, 0, 0, 1, false, 0, "Normal|Repeat|Mirror|Clamp"},
    {34, "Chromatic Aberration", PF_Param_FLOAT_SLIDER, -100, 100, -100, 100, 0, true, 0, nullptr},
    {35, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, false, 0, nullptr},
};

TEST(LummothParams, ListAsTheHostStoresIt)
{
    // Uses a bare instance so that the result of the setup call itself can be checked.
    EffectInstance effect(PluginLibrary::open(TamrelTest::PluginPath("Lummoth")));
    ASSERT_EQ(effect.paramsSetup(), PF_Err_NONE);
    // 35 rows plus the input layer at index 0.
    EXPECT_EQ(effect.outData().num_params, 36);
    // An assertion, not an expectation: the loop below indexes up to 35 and must not run on a
    // shorter list.
    ASSERT_EQ(effect.params().size(), 36u);
    EXPECT_TRUE(effect.warnings().empty());

    for (const Row& row : kRows) {
        // Names the row in any failure message, since the checks below are shared by all rows.
        SCOPED_TRACE(std::to_string(row.index) + " " + row.name);
        const TamrelHost::ParamRecord& record = effect.params()[size_t(row.index)];
        const PF_ParamDef& def = record.def;
        EXPECT_EQ(record.name(), row.name);
        EXPECT_EQ(def.param_type, row.type);
        // The id must match the position, so a single index column serves for both.
        EXPECT_EQ(def.uu.id, row.index);
        EXPECT_EQ(def.flags, row.flags);
        EXPECT_EQ(def.ui_flags, 0);
        EXPECT_EQ(def.ui_width, 0);
        EXPECT_EQ(def.ui_height, 0);
        // Each type fills a different member of the union def.u, so only the member belonging to
        // the row's type may be read.
        switch (row.type) {
        case PF_Param_SLIDER:
            EXPECT_EQ(def.u.sd.valid_min, row.validMin);
            EXPECT_EQ(def.u.sd.valid_max, row.validMax);
            EXPECT_EQ(def.u.sd.slider_min, row.sliderMin);
            EXPECT_EQ(def.u.sd.slider_max, row.sliderMax);
            EXPECT_EQ(def.u.sd.dephault, row.dflt);
            break;
        case PF_Param_FLOAT_SLIDER:
            // The bounds and the default are stored as float, so the table's double is narrowed
            // before the exact comparison.
            EXPECT_EQ(def.u.fs_d.valid_min, float(row.validMin));
            EXPECT_EQ(def.u.fs_d.valid_max, float(row.validMax));
            EXPECT_EQ(def.u.fs_d.slider_min, float(row.sliderMin));
            EXPECT_EQ(def.u.fs_d.slider_max, float(row.sliderMax));
            EXPECT_EQ(def.u.fs_d.dephault, float(row.dflt));
            // The current value is a double, unlike the default above, so it needs no cast. It
            // must start at the default.
            EXPECT_EQ(def.u.fs_d.value, row.dflt);
            EXPECT_EQ(def.u.fs_d.precision, 1);
            EXPECT_EQ(def.u.fs_d.display_flags, row.percent ? PF_ValueDisplayFlag_PERCENT : 0);
            EXPECT_FLOAT_EQ(def.u.fs_d.curve_tolerance, 0.05f);
            break;
        case PF_Param_ANGLE:
            // Compared with a literal, not with row.dflt. An angle with another default would need
            // this line changed, and After Effects stores angles as 16.16 fixed point, where 1
            // degree is 65536.
            EXPECT_EQ(def.u.ad.dephault, 0);
            break;
        case PF_Param_POPUP:
            // Popup values count from 1, so a default of 1 is the first choice.
            EXPECT_EQ(def.u.pd.dephault, row.dflt);
            // Every popup row must therefore supply its choices; nullptr is only for the other
            // types.
            EXPECT_EQ(record.text, row.choices);
            // The declared count must agree with the list: "Pattern|Layer" needs 2, and the Edge
            // Type list needs 4.
            EXPECT_EQ(size_t(def.u.pd.num_choices), record.choices.size());
            break;
        case PF_Param_CHECKBOX:
            EXPECT_EQ(def.u.bd.dephault, row.dflt);
            EXPECT_EQ(record.text, "");
            break;
        case PF_Param_LAYER:
            EXPECT_EQ(def.u.ld.dephault, row.dflt);
            break;
        // Group starts and ends have no value to check beyond the common fields above.
        default:
            break;
        }
    }
}

// Every field fed from a parameter starts at that parameter's default.
TEST(LummothRenderer, StartsAtTheParameterDefaults)
{
    // Built directly, without the plug-in or the host, so these values come from the renderer's
    // own initialisation. A default changed in kRows has to be changed here as well.
    Tamrel::UnitTest::FinalRender render;
    // The renderer counts choices from 0, so the host's default of 1 appears as 0 here and for the
    // map channel and edge type.
    EXPECT_EQ(render.mapType(), 0);
    EXPECT_EQ(render.mapChannel(), 0);
    EXPECT_EQ(render.columns(), 30);
    EXPECT_EQ(render.rows(), 30);
    EXPECT_EQ(render.patternOffset(), Tamrel::UnitTest::Vec2(0, 0));
    EXPECT_EQ(render.patternRotation(), 0.0);
    EXPECT_EQ(render.patternBlur(), 0.0);
    EXPECT_EQ(render.patternRandom(), Tamrel::UnitTest::Vec2(0, 0));
    EXPECT_EQ(render.positionSeed(), 0);
    EXPECT_EQ(render.colorSeed(), 0);
    EXPECT_EQ(render.displaceCenter(), Tamrel::UnitTest::Vec2(0, 0));
    EXPECT_EQ(render.displaceOffset(), Tamrel::UnitTest::Vec2(0, 0));
    // Percentages become fractions: the default Scale of 100 is 1 on both axes.
    EXPECT_EQ(render.displaceScale(), Tamrel::UnitTest::Vec2(1, 1));
    EXPECT_EQ(render.displaceRotation(), 0.0);
    EXPECT_EQ(render.displaceAlpha(), 0.0);
    // Gamma is not a percentage, so its 1 carries over unchanged.
    EXPECT_EQ(render.mapGamma(), 1.0);
    EXPECT_FALSE(render.invertMap());
    EXPECT_FALSE(render.showMap());
    EXPECT_EQ(render.edgeType(), 0);
    EXPECT_EQ(render.chromaticAberration(), 0.0);
    // The one checkbox whose default in the table is on.
    EXPECT_TRUE(render.reflect());
    // Construction alone must not build a shader, which is what lets this test run without a
    // context.
    EXPECT_FALSE(render.hasShader());
}

} // namespace
