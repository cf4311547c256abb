// The halftone's parameter list as the host stores it, and its About text
// (no GL context needed).

#include <gtest/gtest.h>

#include "LoadedNorrable.h"

using namespace NorrableTest;

namespace {

// Checks what the host holds after paramsSetup, which has to run before the list can be read. A
// changed order, id, range or default fails here before any frame is rendered.
TEST(NorrableParams, ListAsTheHostStoresIt)
{
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    TamrelHost::EffectInstance effect(library);
    ASSERT_EQ(effect.paramsSetup(), PF_Err_NONE);
    // Nine controls plus the input layer, which the host keeps at index 0. The size check below is
    // an ASSERT because the rest of the test indexes up to 9.
    EXPECT_EQ(effect.outData().num_params, 10);
    ASSERT_EQ(effect.params().size(), 10u);

    struct Row {
        int index;
        PF_ParamType type;
        const char* name;
        PF_ParamFlags flags;
    };
    const Row rows[] = {
        {1, PF_Param_SLIDER, "Shape Size", 0},
        {2, PF_Param_ANGLE, "Rotation", 0},
        {3, PF_Param_POINT, "Shape Center", 0},
        {4, PF_Param_COLOR, "Foreground", 0},
        {5, PF_Param_COLOR, "Background", 0},
        {6, PF_Param_CHECKBOX, "Transparent Background", 0},
        {7, PF_Param_POPUP, "Affect Type", PF_ParamFlag_SUPERVISE},
        {8, PF_Param_FLOAT_SLIDER, "Affect Range", 0},
        {9, PF_Param_CHECKBOX, "Invert Affect", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const PF_ParamDef& def = effect.params()[size_t(row.index)].def;
        EXPECT_EQ(def.param_type, row.type);
        EXPECT_STREQ(def.name, row.name);
        // The id equals the position in the list; the host uses ids to match the values in saved
        // projects, so they must stay stable.
        EXPECT_EQ(def.uu.id, row.index);
        EXPECT_EQ(def.flags, row.flags);
        EXPECT_EQ(def.ui_flags, 0);
    }

    const PF_ParamDef& size = effect.params()[kShapeSize].def;
    EXPECT_EQ(size.u.sd.valid_min, 3);
    EXPECT_EQ(size.u.sd.valid_max, 1000);
    EXPECT_EQ(size.u.sd.slider_min, 3);
    // The slider stops at 100, while the valid range lets a typed value go up to 1000.
    EXPECT_EQ(size.u.sd.slider_max, 100);
    EXPECT_EQ(size.u.sd.dephault, 25);

    EXPECT_EQ(effect.params()[kRotation].def.u.ad.dephault, 0);
    const PF_ParamDef& centre = effect.params()[kShapeCenter].def;
    // 50 percent of the layer in 16.16 fixed point, which puts the default at the layer's centre.
    EXPECT_EQ(centre.u.td.x_dephault, 50 << 16);
    EXPECT_EQ(centre.u.td.y_dephault, 50 << 16);
    // Not restricted, so the centre may lie outside the layer.
    EXPECT_EQ(centre.u.td.restrict_bounds, 0);

    const PF_Pixel fg = effect.params()[kForeground].def.u.cd.dephault;
    EXPECT_EQ(fg.alpha, 255);
    // The channels are unsigned, so a sum of 0 means that all three are 0; the AND below is 255
    // only if all three are 255.
    EXPECT_EQ(fg.red + fg.green + fg.blue, 0);
    const PF_Pixel bg = effect.params()[kBackground].def.u.cd.dephault;
    EXPECT_EQ(bg.alpha, 255);
    EXPECT_EQ(bg.red & bg.green & bg.blue, 255);
    EXPECT_EQ(effect.params()[kTransparentBackground].def.u.bd.dephault, 0);
    EXPECT_EQ(effect.params()[kTransparentBackground].text, "");

    const PF_ParamDef& type = effect.params()[kAffectType].def;
    EXPECT_EQ(type.u.pd.num_choices, 4);
    // Popup values count from 1, so 1 is Luminosity. The reference settings count from 0, which is
    // why LoadedNorrable::set adds 1.
    EXPECT_EQ(type.u.pd.dephault, 1);
    EXPECT_EQ(effect.params()[kAffectType].text, "Luminosity|Red|Green|Blue");

    const PF_ParamDef& range = effect.params()[kAffectRange].def;
    EXPECT_EQ(range.u.fs_d.valid_min, 0);
    EXPECT_EQ(range.u.fs_d.valid_max, 100);
    EXPECT_EQ(range.u.fs_d.slider_min, 0);
    EXPECT_EQ(range.u.fs_d.slider_max, 100);
    // Held as a percentage, 100 for the reference's fraction 1.0.
    EXPECT_EQ(range.u.fs_d.dephault, 100);
    EXPECT_EQ(range.u.fs_d.precision, 1);
    EXPECT_EQ(range.u.fs_d.display_flags, PF_ValueDisplayFlag_PERCENT);
    EXPECT_FLOAT_EQ(range.u.fs_d.curve_tolerance, 0.05f);
    EXPECT_EQ(effect.params()[kInvertAffect].def.u.bd.dephault, 0);
}

TEST(NorrableParams, AboutText)
{
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    TamrelHost::EffectInstance effect(library);
    std::string text;
    ASSERT_EQ(effect.about(&text), PF_Err_NONE);
    // The two lines are separated by a carriage return alone, without a newline.
    EXPECT_EQ(text, "Olm Half Tone v1.0\rOlm Half Tone");
}

} // namespace
