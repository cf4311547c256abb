#pragma once
// The halftone plug-in loaded in the stand-in host, with its parameters set
// from the reference's settings.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "HalfToneReference.h"
#include "TamrelHost/TamrelHost.h"

namespace NorrableTest {

enum {
    kShapeSize = 1,
    kRotation = 2,
    kShapeCenter = 3,
    kForeground = 4,
    kBackground = 5,
    kTransparentBackground = 6,
    kAffectType = 7,
    kAffectRange = 8,
    kInvertAffect = 9
};

inline std::string PluginPath() { return std::string(TAMREL_PLUGIN_DIR) + "/Norrable.so"; }

inline PF_Fixed Fixed(double v) { return static_cast<PF_Fixed>(std::lround(v * 65536.0)); }

inline PF_Pixel Pixel(const TamrelTest::Colour& c)
{
    auto byte = [](double v) { return A_u_char(std::lround(v * 255.0)); };
    return PF_Pixel{byte(c.a), byte(c.r), byte(c.g), byte(c.b)};
}

class LoadedNorrable {
public:
    LoadedNorrable()
        : mLibrary(TamrelHost::PluginLibrary::open(PluginPath())), mEffect(new TamrelHost::EffectInstance(mLibrary))
    {
        EXPECT_EQ(mEffect->globalSetup(), PF_Err_NONE);
        EXPECT_TRUE(mEffect->warnings().empty());
        EXPECT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    }
    ~LoadedNorrable() { mEffect->globalSetdown(); }

    TamrelHost::EffectInstance& effect() { return *mEffect; }

    // The host's values for the settings; `shapeSize` at full resolution.
    void set(const HalfToneReference::Settings& s, int shapeSize)
    {
        mEffect->param(kShapeSize).value.u.sd.value = shapeSize;
        mEffect->param(kRotation).value.u.ad.value = Fixed(s.rotation);
        TamrelHost::ParamRecord& centre = mEffect->param(kShapeCenter);
        centre.value.u.td.x_value = Fixed(s.originX);
        centre.value.u.td.y_value = Fixed(s.originY);
        centre.pointFollowsDefault = false;
        mEffect->param(kForeground).value.u.cd.value = Pixel(s.foreground);
        mEffect->param(kBackground).value.u.cd.value = Pixel(s.background);
        mEffect->param(kTransparentBackground).value.u.bd.value = s.transparentBackground ? 1 : 0;
        mEffect->param(kAffectType).value.u.pd.value = s.affectType + 1;
        mEffect->param(kAffectRange).value.u.fs_d.value = s.affectRange * 100.0;
        mEffect->param(kInvertAffect).value.u.bd.value = s.invertAffect ? 1 : 0;
    }

    void resetToDefaults()
    {
        for (int i = 1; i < int(mEffect->params().size()); ++i)
            TamrelHost::resetToDefault(mEffect->param(i));
    }

private:
    std::shared_ptr<TamrelHost::PluginLibrary> mLibrary;
    std::unique_ptr<TamrelHost::EffectInstance> mEffect;
};

} // namespace NorrableTest
