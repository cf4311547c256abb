// The chroma key's parameter list as the host stores it, and the renderer's
// state before any frame (no GL context needed).

#include <gtest/gtest.h>

#include <cstring>

#include "FinalRender.h"
#include "LoadedAlvora.h"

using namespace AlvoraTest;

namespace {

// Pins names, ids, ranges and defaults.
TEST(AlvoraParams, ListAsTheHostStoresIt)
{
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    TamrelHost::EffectInstance effect(library);
    ASSERT_EQ(effect.paramsSetup(), PF_Err_NONE);
    // The input layer takes index 0, followed by the key colour and three sliders.
    EXPECT_EQ(effect.outData().num_params, 5);
    // Stops the test here on a wrong size, since the lines below index into the list.
    ASSERT_EQ(effect.params().size(), 5u);

    const PF_ParamDef& key = effect.params()[1].def;
    EXPECT_EQ(key.param_type, PF_Param_COLOR);
    EXPECT_STREQ(key.name, "Key Color");
    EXPECT_EQ(key.uu.id, 1);
    EXPECT_EQ(key.flags, 0);
    EXPECT_EQ(key.u.cd.dephault.alpha, 255);
    EXPECT_EQ(key.u.cd.dephault.red, 0);
    EXPECT_EQ(key.u.cd.dephault.green, 255);
    EXPECT_EQ(key.u.cd.dephault.blue, 0);

    struct Slider {
        const char* name;
        double dflt;
    };
    const Slider sliders[] = {{"Similarity", 80}, {"Smoothness", 70}, {"Spill", 100}};
    for (int i = 0; i < 3; ++i) {
        // The sliders follow the layer and the colour, so Similarity, at i 0, has index 2, and its
        // id is the same number.
        const PF_ParamDef& def = effect.params()[size_t(i + 2)].def;
        SCOPED_TRACE(sliders[i].name);
        EXPECT_EQ(def.param_type, PF_Param_FLOAT_SLIDER);
        EXPECT_STREQ(def.name, sliders[i].name);
        EXPECT_EQ(def.uu.id, i + 2);
        EXPECT_EQ(def.flags, 0);
        EXPECT_EQ(def.ui_flags, 0);
        EXPECT_EQ(def.u.fs_d.valid_min, 0.0f);
        EXPECT_EQ(def.u.fs_d.valid_max, 1000.0f);
        EXPECT_EQ(def.u.fs_d.slider_min, 0.0f);
        EXPECT_EQ(def.u.fs_d.slider_max, 1000.0f);
        // The default is compared as a float and the current value as a double, hence the cast on
        // this line alone.
        EXPECT_EQ(def.u.fs_d.dephault, float(sliders[i].dflt));
        EXPECT_EQ(def.u.fs_d.value, sliders[i].dflt);
        EXPECT_EQ(def.u.fs_d.precision, 0);
        EXPECT_EQ(def.u.fs_d.display_flags, 0);
        EXPECT_FLOAT_EQ(def.u.fs_d.curve_tolerance, 0.05f);
    }
}

TEST(AlvoraParams, RefusedParameterEndsTheList)
{
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    TamrelHost::EffectInstance effect(library);
    // Index 3 is Smoothness. The layer, the colour and Similarity are already in the list by then,
    // so a size of 3 shows that Spill was not added after the refusal.
    effect.failures().refuseAddParamAt = 3;
    effect.failures().addParamError = PF_Err_OUT_OF_MEMORY;
    EXPECT_EQ(effect.paramsSetup(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(effect.params().size(), 3u);
}

TEST(AlvoraRenderer, StartsAtTheParameterDefaults)
{
    Tamrel::UnitTest::FinalRender render;
    EXPECT_EQ(render.similarity(), 80.0);
    EXPECT_EQ(render.smoothness(), 70.0);
    EXPECT_EQ(render.spill(), 100.0);
    EXPECT_EQ(render.keyColor(), Tamrel::UnitTest::Color(0, 1, 0, 1));
    // The chroma of pure green through the BT.709 studio-range matrix.
    EXPECT_NEAR(render.keyChroma().x, 0.163389, 1e-12);
    // Neutral chroma 0.501961 less green's share: 0.338572 for x and 0.398942 for y.
    EXPECT_NEAR(render.keyChroma().y, 0.103019, 1e-12);
}

// Equal channels cancel out in both chroma rows of the matrix, which leaves the studio-range
// offset 128 / 255, about 0.501961. A coefficient that broke this balance would give greys a tint
// and shift their distance from the key.
TEST(AlvoraRenderer, GreyHasNeutralChroma)
{
    const Tamrel::UnitTest::Vec2 grey = Tamrel::UnitTest::FinalRender::ChromaOf(Tamrel::UnitTest::Color(0.5, 0.5, 0.5, 1));
    EXPECT_NEAR(grey.x, 0.501961, 1e-6);
    EXPECT_NEAR(grey.y, 0.501961, 1e-6);
}

} // namespace
