#pragma once
// The banknote wave-line plug-in loaded in the stand-in host, with its
// parameters set from the reference's settings.

#include <string>

#include "TamrelHost/TamrelHost.h"
#include "WaveLineReference.h"
#include "support/LoadedPlugin.h"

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

inline std::string PluginPath(const char* name = "Ospreth") { return TamrelTest::PluginPath(name); }

class LoadedOspreth : public TamrelTest::LoadedPlugin {
public:
    LoadedOspreth() : LoadedPlugin("Ospreth") {}

    // The host's values; wave sizes at full resolution.
    void set(const WaveLineReference::Settings& s, double waveWidth, double waveHeight)
    {
        setFloat(kWaveWidth, waveWidth);
        setFloat(kWaveHeight, waveHeight);
        setFloat(kThreshold, s.threshold * 100.0);
        setColor(kWaveColor, s.waveColor);
        setCheckbox(kUseLayerColor, s.useLayerColor);
        setPoint(kCenter, s.centreX, s.centreY);
        setCheckbox(kTransparentBackground, s.transparentBackground);
    }
    void set(const WaveLineReference::Settings& s) { set(s, s.waveWidth, s.waveHeight); }
};

} // namespace OsprethTest
