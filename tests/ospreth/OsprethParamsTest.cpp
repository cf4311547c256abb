// The banknote look's parameter list as the host stores it, and its About
// text (no GL context needed).

#include <gtest/gtest.h>

#include "LoadedOspreth.h"
#include "support/DeclaredParams.h"

using namespace OsprethTest;

namespace {

// Position and id are separate here. The list has eight entries for seven rows because slot 0 is
// the input layer, so the rows begin at index 1.
TEST(OsprethParams, ListAsTheHostStoresIt)
{
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    TamrelHost::EffectInstance effect(library);
    ASSERT_EQ(effect.paramsSetup(), PF_Err_NONE);
    EXPECT_EQ(effect.outData().num_params, 8);
    ASSERT_EQ(effect.params().size(), 8u);

    struct Row {
        int index;
        int id;
        PF_ParamType type;
        const char* name;
    };
    // Wave Height and Threshold share id 2; no parameter has id 3.
    const Row rows[] = {
        {1, 1, PF_Param_FLOAT_SLIDER, "Wave Width"},
        {2, 2, PF_Param_FLOAT_SLIDER, "Wave Height"},
        {3, 2, PF_Param_FLOAT_SLIDER, "Threshold"},
        {4, 4, PF_Param_COLOR, "Wave Color"},
        {5, 5, PF_Param_CHECKBOX, "Use Layer Color"},
        {6, 6, PF_Param_POINT, "Center"},
        {7, 7, PF_Param_CHECKBOX, "Transparent Background"},
    };
    // The lookup goes by position, never by id: row 3 reads slot 3 and expects id 2 there. The
    // constants in LoadedOspreth.h are positions too, which is why kThreshold is 3.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const PF_ParamDef& def = effect.params()[size_t(row.index)].def;
        EXPECT_EQ(def.param_type, row.type);
        EXPECT_STREQ(def.name, row.name);
        EXPECT_EQ(def.uu.id, row.id);
        EXPECT_EQ(def.flags, 0);
        EXPECT_EQ(def.ui_flags, 0);
    }

    // The fifth value after each index agrees with the defaults in WaveLineReference::Settings:
    // 50, 10, and 100 for a threshold of 1.0, a percentage here and a fraction there.
    // DefaultsDrawEngravedLines renders without calling set(), so it depends on that agreement.
    TamrelTest::ExpectFloatSliders(effect, {
        {kWaveWidth, 10, 500, 10, 200, 50, 0, 0},
        {kWaveHeight, 2, 100, 4, 30, 10, 0, 0},
        {kThreshold, 0, 100, 0, 100, 100, 1, PF_ValueDisplayFlag_PERCENT},
    });

    const PF_Pixel colour = effect.params()[kWaveColor].def.u.cd.dephault;
    EXPECT_EQ(colour.alpha, 255);
    EXPECT_EQ(colour.red, 23);
    EXPECT_EQ(colour.green, 37);
    EXPECT_EQ(colour.blue, 50);
    EXPECT_EQ(effect.params()[kUseLayerColor].def.u.bd.dephault, 0);
    EXPECT_EQ(effect.params()[kUseLayerColor].text, "");
    const PF_ParamDef& centre = effect.params()[kCenter].def;
    // Point defaults are 16.16 fixed-point percentages of the layer, so 50 << 16 is the middle, as
    // Centred() assumes in the render tests.
    EXPECT_EQ(centre.u.td.x_dephault, 50 << 16);
    EXPECT_EQ(centre.u.td.y_dephault, 50 << 16);
    EXPECT_EQ(centre.u.td.restrict_bounds, 0);
    EXPECT_EQ(effect.params()[kTransparentBackground].def.u.bd.dephault, 0);
}

TEST(OsprethParams, AboutTextEqualsTheBrickLooks)
{
    std::string texts[2];
    const char* names[2] = {"Ospreth", "Quorrin"};
    for (int i = 0; i < 2; ++i) {
        auto library = TamrelHost::PluginLibrary::open(PluginPath(names[i]));
        TamrelHost::EffectInstance effect(library);
        ASSERT_EQ(effect.about(&texts[i]), PF_Err_NONE);
    }
    // The literal pins the wording and the second comparison carries it over to the other plug-in,
    // so changing both texts alike still fails.
    EXPECT_EQ(texts[0], "Olm Kubrin v1.0\rOlm Kubrin");
    EXPECT_EQ(texts[0], texts[1]);
}

} // namespace
