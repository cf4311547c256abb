#pragma once
// The halftone plug-in loaded in the stand-in host, with its parameters set
// from the reference's settings.

#include <string>

#include "HalfToneReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"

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

inline std::string PluginPath() { return TamrelTest::PluginPath("Norrable"); }

class LoadedNorrable : public TamrelTest::LoadedPlugin {
public:
    LoadedNorrable() : LoadedPlugin("Norrable") {}

    // The host's values for the settings; `shapeSize` at full resolution.
    void set(const HalfToneReference::Settings& s, int shapeSize)
    {
        setSlider(kShapeSize, shapeSize);
        setAngle(kRotation, s.rotation);
        setPoint(kShapeCenter, s.originX, s.originY);
        setColor(kForeground, s.foreground);
        setColor(kBackground, s.background);
        setCheckbox(kTransparentBackground, s.transparentBackground);
        setPopup(kAffectType, s.affectType + 1);
        setFloat(kAffectRange, s.affectRange * 100.0);
        setCheckbox(kInvertAffect, s.invertAffect);
    }
};

} // namespace NorrableTest
