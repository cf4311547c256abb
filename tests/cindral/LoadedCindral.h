#pragma once
// The neon plug-in loaded in the stand-in host and set up with its
// parameters, with setters by parameter index and the conversion of host
// pixels to premultiplied colours for the CPU reference.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NeonReference.h"
#include "TamrelHost/TamrelHost.h"

namespace CindralTest {

enum Param {
    kPanel = 1,
    kNeonType = 2,
    kStrokeCount = 3,
    kStartDistance = 4,
    kEndDistance = 5,
    kStrokeWidth = 6,
    kDirection = 8,
    kVisibility = 9,
    kVisibilitySeed = 10,
    kColorType = 13,
    kColorCount = 14,
    kColor1 = 15,
    kRandomSeed = 23,
    kGlowSize = 26,
    kGlowOpacity = 27,
    kGlowRandom = 28,
    kGlowRandomSeed = 29,
    kSmooth = 31,
    kComposite = 32,
    kQuality = 33,
    kNumParams = 34
};

class LoadedCindral {
public:
    LoadedCindral()
        : mLibrary(TamrelHost::PluginLibrary::open(std::string(TAMREL_PLUGIN_DIR) + "/Cindral.so")),
          mEffect(new TamrelHost::EffectInstance(mLibrary))
    {
        EXPECT_EQ(mEffect->globalSetup(), PF_Err_NONE);
        EXPECT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    }
    ~LoadedCindral() { EXPECT_EQ(mEffect->globalSetdown(), PF_Err_NONE); }

    TamrelHost::EffectInstance& effect() { return *mEffect; }

    // Raw host values, unchecked (so values outside the ranges can be set).
    void slider(int index, A_long value) { mEffect->param(index).value.u.sd.value = value; }
    void popup(int index, A_long oneBased) { mEffect->param(index).value.u.pd.value = oneBased; }
    void percent(int index, double value) { mEffect->param(index).value.u.fd.value = A_long(value * 65536.0); }
    void color(int index, A_u_char r, A_u_char g, A_u_char b)
    {
        mEffect->param(index).value.u.cd.value = PF_Pixel{255, r, g, b};
    }

private:
    std::shared_ptr<TamrelHost::PluginLibrary> mLibrary;
    std::unique_ptr<TamrelHost::EffectInstance> mEffect;
};

// Premultiplied colour of an 8-bit host pixel.
inline NeonReference::Rgba Premultiplied(const PF_Pixel8& p)
{
    const double a = p.alpha / 255.0;
    return {p.red / 255.0 * a, p.green / 255.0 * a, p.blue / 255.0 * a, a};
}

inline NeonReference::Rgba Straight(const PF_Pixel8& p)
{
    return {p.red / 255.0, p.green / 255.0, p.blue / 255.0, p.alpha / 255.0};
}

} // namespace CindralTest
