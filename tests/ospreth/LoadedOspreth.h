#pragma once
// The banknote wave-line plug-in loaded in the stand-in host, with its
// parameters set from the reference's settings.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TamrelHost/TamrelHost.h"
#include "WaveLineReference.h"

namespace OsprethTest {

enum {
    kWaveWidth = 1,
    kWaveHeight = 2,
    kThreshold = 3,
    kWaveColor = 4,
    kUseLayerColor = 5,
    kCenter = 6,
    kTransparentBackground = 7
};

inline std::string PluginPath(const char* name = "Ospreth") { return std::string(TAMREL_PLUGIN_DIR) + "/" + name + ".so"; }

class LoadedOspreth {
public:
    LoadedOspreth()
        : mLibrary(TamrelHost::PluginLibrary::open(PluginPath())), mEffect(new TamrelHost::EffectInstance(mLibrary))
    {
        EXPECT_EQ(mEffect->globalSetup(), PF_Err_NONE);
        EXPECT_TRUE(mEffect->warnings().empty());
        EXPECT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    }
    ~LoadedOspreth() { mEffect->globalSetdown(); }

    TamrelHost::EffectInstance& effect() { return *mEffect; }

    // The host's values; wave sizes at full resolution.
    void set(const WaveLineReference::Settings& s, double waveWidth, double waveHeight)
    {
        auto byte = [](double v) { return A_u_char(std::lround(v * 255.0)); };
        mEffect->param(kWaveWidth).value.u.fs_d.value = waveWidth;
        mEffect->param(kWaveHeight).value.u.fs_d.value = waveHeight;
        mEffect->param(kThreshold).value.u.fs_d.value = s.threshold * 100.0;
        mEffect->param(kWaveColor).value.u.cd.value =
            PF_Pixel{byte(s.waveColor.a), byte(s.waveColor.r), byte(s.waveColor.g), byte(s.waveColor.b)};
        mEffect->param(kUseLayerColor).value.u.bd.value = s.useLayerColor ? 1 : 0;
        TamrelHost::ParamRecord& centre = mEffect->param(kCenter);
        centre.value.u.td.x_value = PF_Fixed(std::lround(s.centreX * 65536.0));
        centre.value.u.td.y_value = PF_Fixed(std::lround(s.centreY * 65536.0));
        centre.pointFollowsDefault = false;
        mEffect->param(kTransparentBackground).value.u.bd.value = s.transparentBackground ? 1 : 0;
    }
    void set(const WaveLineReference::Settings& s) { set(s, s.waveWidth, s.waveHeight); }

    void resetToDefaults()
    {
        for (int i = 1; i < int(mEffect->params().size()); ++i)
            TamrelHost::resetToDefault(mEffect->param(i));
    }

private:
    std::shared_ptr<TamrelHost::PluginLibrary> mLibrary;
    std::unique_ptr<TamrelHost::EffectInstance> mEffect;
};

} // namespace OsprethTest
