#pragma once
// Checks of declared parameters as the stand-in host recorded them.

#include <gtest/gtest.h>

#include <vector>

#include "TamrelHost/TamrelHost.h"

namespace TamrelTest {

struct FloatSliderSpec {
    int index;
    float validMin, validMax, sliderMin, sliderMax, dflt;
    int precision, displayFlags;
};

// Each float slider's ranges, default, precision and display, with the
// curve tolerance every slider of the suite declares.
inline void ExpectFloatSliders(const TamrelHost::EffectInstance& effect, const std::vector<FloatSliderSpec>& specs)
{
    for (const FloatSliderSpec& s : specs) {
        SCOPED_TRACE(s.index);
        const PF_FloatSliderDef& def = effect.params()[size_t(s.index)].def.u.fs_d;
        EXPECT_EQ(def.valid_min, s.validMin);
        EXPECT_EQ(def.valid_max, s.validMax);
        EXPECT_EQ(def.slider_min, s.sliderMin);
        EXPECT_EQ(def.slider_max, s.sliderMax);
        EXPECT_EQ(def.dephault, s.dflt);
        EXPECT_EQ(def.precision, s.precision);
        EXPECT_EQ(def.display_flags, s.displayFlags);
        EXPECT_FLOAT_EQ(def.curve_tolerance, 0.05f);
        EXPECT_EQ(def.fs_flags, 0);
    }
}

struct PopupSpec {
    int index;
    int choices;
    const char* text;
};

// Each popup's choice count and text, at its first choice by default.
inline void ExpectPopups(const TamrelHost::EffectInstance& effect, const std::vector<PopupSpec>& specs)
{
    for (const PopupSpec& p : specs) {
        SCOPED_TRACE(p.index);
        EXPECT_EQ(effect.params()[size_t(p.index)].def.u.pd.num_choices, p.choices);
        EXPECT_EQ(effect.params()[size_t(p.index)].def.u.pd.dephault, 1);
        EXPECT_EQ(effect.params()[size_t(p.index)].text, p.text);
    }
}

} // namespace TamrelTest
