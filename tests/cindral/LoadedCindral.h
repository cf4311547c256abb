#pragma once
// The neon plug-in loaded in the stand-in host and set up with its
// parameters.

#include "NeonReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"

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

class LoadedCindral : public TamrelTest::LoadedPlugin {
public:
    LoadedCindral() : LoadedPlugin("Cindral", 4) {}
};

} // namespace CindralTest
