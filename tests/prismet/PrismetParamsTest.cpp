// The per-channel offset's parameter list as the host stores it (no GL
// context needed).

#include <gtest/gtest.h>

#include "LoadedPrismet.h"

using namespace PrismetTest;

namespace {

TEST(PrismetParams, ListAsTheHostStoresIt)
{
    auto library = TamrelHost::PluginLibrary::open(PluginPath());
    TamrelHost::EffectInstance effect(library);
    ASSERT_EQ(effect.paramsSetup(), PF_Err_NONE);
    // The input layer at index 0 plus the 13 entries checked below, group starts and ends
    // included.
    EXPECT_EQ(effect.outData().num_params, 14);
    ASSERT_EQ(effect.params().size(), 14u);

    const PF_ParamDef& order = effect.params()[1].def;
    EXPECT_EQ(order.param_type, PF_Param_POPUP);
    EXPECT_STREQ(order.name, "Channel Order");
    EXPECT_EQ(order.flags, 0x46);
    EXPECT_EQ(order.u.pd.num_choices, 6);
    // Popup values count from 1, so 1 is the first choice, RGB. The renderer's order counts from
    // 0, which is why LoadedPrismet::set sends order + 1.
    EXPECT_EQ(order.u.pd.dephault, 1);
    EXPECT_EQ(effect.params()[1].text, "RGB|RBG|GRB|GBR|BRG|BGR");

    const PF_ParamDef& angle = effect.params()[2].def;
    EXPECT_EQ(angle.param_type, PF_Param_ANGLE);
    EXPECT_STREQ(angle.name, "Shift Angle");
    EXPECT_EQ(angle.u.ad.dephault, 0);

    // The three numbers matter for sliders only; group rows carry zeros that are never compared.
    struct Row {
        int index;
        PF_ParamType type;
        const char* name;
        float min, max, dflt;
    };
    // Starts at 3 because the popup and the angle have fields of their own and are checked above.
    // Indices 3 to 13 must stay in step with the enum in LoadedPrismet.h.
    const Row rows[] = {
        {3, PF_Param_FLOAT_SLIDER, "Shift Distance", -1000, 1000, 0},
        {4, PF_Param_GROUP_START, "Channel Scale", 0, 0, 0},
        {5, PF_Param_FLOAT_SLIDER, "R Channel", 0, 200, 100},
        {6, PF_Param_FLOAT_SLIDER, "G Channel", 0, 200, 100},
        {7, PF_Param_FLOAT_SLIDER, "B Channel", 0, 200, 100},
        {8, PF_Param_GROUP_END, "", 0, 0, 0},
        {9, PF_Param_GROUP_START, "Channel Lightness", 0, 0, 0},
        {10, PF_Param_FLOAT_SLIDER, "R Channel", -100, 100, 0},
        {11, PF_Param_FLOAT_SLIDER, "G Channel", -100, 100, 0},
        {12, PF_Param_FLOAT_SLIDER, "B Channel", -100, 100, 0},
        {13, PF_Param_GROUP_END, "", 0, 0, 0},
    };
    for (const Row& row : rows) {
        const PF_ParamDef& def = effect.params()[size_t(row.index)].def;
        // The loop's checks share the same lines, so the index is added to any failure message.
        SCOPED_TRACE(row.index);
        EXPECT_EQ(def.param_type, row.type);
        EXPECT_STREQ(def.name, row.name);
        // Ids equal the positions in the list, so inserting a parameter in the middle would shift
        // both.
        EXPECT_EQ(def.uu.id, row.index);
        EXPECT_EQ(def.flags, 0);
        // Group entries have no slider data, and u is a union, so reading fs_d for them would mean
        // nothing.
        if (row.type != PF_Param_FLOAT_SLIDER)
            continue;
        // The valid and the slider range are the same, so typing a number reaches no further than
        // dragging.
        EXPECT_EQ(def.u.fs_d.valid_min, row.min);
        EXPECT_EQ(def.u.fs_d.valid_max, row.max);
        EXPECT_EQ(def.u.fs_d.slider_min, row.min);
        EXPECT_EQ(def.u.fs_d.slider_max, row.max);
        EXPECT_EQ(def.u.fs_d.dephault, row.dflt);
        EXPECT_EQ(def.u.fs_d.value, row.dflt);
        EXPECT_EQ(def.u.fs_d.precision, 2);
    }
    // The groups hold their three sliders.
    EXPECT_EQ(effect.params()[5].group, 4);
    // A parameter's group is the index of its group start: the last lightness slider, 12, belongs
    // to the group opened at 9.
    EXPECT_EQ(effect.params()[12].group, 9);
    // -1 marks a parameter outside any group.
    EXPECT_EQ(effect.params()[3].group, -1);
}

} // namespace
