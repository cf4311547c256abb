#pragma once
// The pattern grid plug-in loaded in the stand-in host with its parameters
// set up.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "TamrelHost/TamrelHost.h"

namespace KelderinTest {

enum {
    kColumnCount = 1,
    kRowCount = 2,
    kContentType = 3,
    kContentColor = 4,
    kContentLayer = 5,
    kContentMode = 6,
    kClipContent = 7,
    kMirror = 8,
    kAffectMode = 10,
    kAffectAngle = 11,
    kAffectRange = 12,
    kAffectFeather = 13,
    kAffectRandomSeed = 14,
    kOffsetX = 16,
    kOffsetY = 17,
    kOffsetRandom = 18,
    kRandomDirection = 19,
    kOffsetRandomSeed = 20,
    kRotation = 23,
    kRotationRandom = 24,
    kRotationRandomSeed = 25,
    kScale = 28,
    kScaleRandom = 29,
    kScaleRandomSeed = 30,
    kOpacity = 33,
    kOpacityRandom = 34,
    kOpacityRandomSeed = 35,
    kGridOffsetMode = 39,
    kGridOffset = 40,
    kGridXOverlapMode = 43,
    kGridYOverlapMode = 44,
    kGridSpaceX = 45,
    kGridSpaceY = 46,
    kNumParams = 48,
};

// Host (1-based) popup values.
enum ContentTypeValue { kCircleValue = 1, kRectangleValue = 6, kTriangleValue = 5, kCustomLayerValue = 11 };
enum ContentModeValue { kFitSmallValue = 1, kFitBigValue = 2, kStretchValue = 3, kSampleMapValue = 4 };
enum AffectModeValue { kLinearValue = 1, kRandomValue = 2 };

inline std::string PluginPath() { return std::string(TAMREL_PLUGIN_DIR) + "/Kelderin.so"; }

class LoadedKelderin {
public:
    LoadedKelderin()
        : mLibrary(TamrelHost::PluginLibrary::open(PluginPath())), mEffect(new TamrelHost::EffectInstance(mLibrary))
    {
        EXPECT_EQ(mEffect->globalSetup(), PF_Err_NONE);
        EXPECT_EQ(mEffect->paramsSetup(), PF_Err_NONE);
    }
    ~LoadedKelderin() { mEffect->globalSetdown(); }

    TamrelHost::EffectInstance& effect() { return *mEffect; }

    // Every parameter back at its default, every stream shown.
    void reset()
    {
        for (int i = 1; i < static_cast<int>(mEffect->params().size()); ++i) {
            TamrelHost::resetToDefault(mEffect->param(i));
            mEffect->setHidden(i, false);
        }
        mEffect->failures() = TamrelHost::FailureInjection();
        mEffect->setDownsample(1);
    }

    void setPopup(int index, int hostValue) { mEffect->param(index).value.u.pd.value = hostValue; }
    void setSlider(int index, int value) { mEffect->param(index).value.u.sd.value = value; }
    void setFloat(int index, double value) { mEffect->param(index).value.u.fs_d.value = value; }
    void setCheckbox(int index, bool on) { mEffect->param(index).value.u.bd.value = on ? 1 : 0; }
    void set(int index, const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(mEffect->setParam("#" + std::to_string(index), text, error)) << error;
    }
    void setContentLayer(std::shared_ptr<TamrelHost::World> image)
    {
        TamrelHost::LayerChoice choice;
        choice.kind = image ? TamrelHost::LayerChoice::Image : TamrelHost::LayerChoice::None;
        choice.image = std::move(image);
        choice.source = "test image";
        mEffect->setLayer(kContentLayer, choice);
    }

private:
    std::shared_ptr<TamrelHost::PluginLibrary> mLibrary;
    std::unique_ptr<TamrelHost::EffectInstance> mEffect;
};

} // namespace KelderinTest
