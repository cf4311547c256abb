// The brick look's parameter as the host stores it (no GL context needed).

#include <gtest/gtest.h>

#include <string>

#include "TamrelHost/TamrelHost.h"

namespace {

TEST(QuorrinParams, OneFloatSlider)
{
    auto library = TamrelHost::PluginLibrary::open(std::string(TAMREL_PLUGIN_DIR) + "/Quorrin.so");
    TamrelHost::EffectInstance effect(library);
    // Setup has to succeed before the parameter list is worth reading.
    ASSERT_EQ(effect.paramsSetup(), PF_Err_NONE);
    EXPECT_EQ(effect.outData().num_params, 2);
    // Entry 0 is the input layer and the slider is entry 1. The assertion stops the test before
    // that index could run past the end.
    ASSERT_EQ(effect.params().size(), 2u);
    const PF_ParamDef& def = effect.params()[1].def;
    EXPECT_EQ(def.param_type, PF_Param_FLOAT_SLIDER);
    EXPECT_STREQ(def.name, "Brick Size");
    EXPECT_EQ(def.uu.id, 1);
    EXPECT_EQ(def.flags, 0);
    EXPECT_EQ(def.ui_flags, 0);
    EXPECT_EQ(def.u.fs_d.valid_min, 10);
    EXPECT_EQ(def.u.fs_d.valid_max, 200);
    EXPECT_EQ(def.u.fs_d.slider_min, 10);
    EXPECT_EQ(def.u.fs_d.slider_max, 200);
    EXPECT_EQ(def.u.fs_d.dephault, 30);
    EXPECT_EQ(def.u.fs_d.precision, 0);
    EXPECT_EQ(def.u.fs_d.display_flags, 0);
    // The tolerance is a float, and 0.05 has no exact binary form, so this compares within a few
    // units in the last place.
    EXPECT_FLOAT_EQ(def.u.fs_d.curve_tolerance, 0.05f);
}

} // namespace
