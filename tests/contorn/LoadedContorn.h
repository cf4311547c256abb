#pragma once
// The echoed shape cut-out loaded in the stand-in host, with its parameters
// set from the reference's settings.

#include <cmath>
#include <string>

#include "EchoCutReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"

namespace ContornTest {

enum {
    kShapeType = 1,
    kShapeSize1 = 2,
    kShapeSize2 = 3,
    kShapeCenter = 4,
    kShapeRotation = 5,
    kFillType = 6,
    kTransparentBackground = 7,
    kEdgeGroup = 8,
    kEdgeType = 9,
    kShadowSize = 10,
    kShadowColor = 11,
    kShadowOpacity = 12,
    kStrokeSize = 13,
    kStrokeColor = 14,
    kStrokeOpacity = 15,
    kEdgeGroupEnd = 16,
    kEchoGroup = 17,
    kInstances = 18,
    kShapeSize1Offset = 19,
    kShapeSize2Offset = 20,
    kPositionXOffset = 21,
    kPositionYOffset = 22,
    kScaleXOffset = 23,
    kScaleYOffset = 24,
    kRotationOffset = 25,
    kOpacityOffset = 26,
    kEchoGroupEnd = 27
};

inline std::string PluginPath() { return TamrelTest::PluginPath("Contorn"); }

class LoadedContorn : public TamrelTest::LoadedPlugin {
public:
    LoadedContorn() : LoadedPlugin("Contorn") {}

    // The host's values for the settings, pixel sizes at full resolution
    // (`scale` times the frame's).
    void set(const EchoCutReference::Settings& s, double scale = 1.0)
    {
        auto pixels = [scale](double v) { return A_long(std::lround(v * scale)); };
        setPopup(kShapeType, s.shapeType);
        setSlider(kShapeSize1, pixels(s.size1));
        setSlider(kShapeSize2, pixels(s.size2));
        setPoint(kShapeCenter, s.centreX, s.centreY);
        setAngle(kShapeRotation, s.rotation);
        setPopup(kFillType, s.fillOutside ? 1 : 2);
        setCheckbox(kTransparentBackground, s.transparentBackground);
        setPopup(kEdgeType, s.edgeIsShadow ? 1 : 2);
        setSlider(kShadowSize, pixels(s.shadowSize));
        setColor(kShadowColor, s.shadowColor);
        setFloat(kShadowOpacity, s.shadowOpacity * 100.0);
        setSlider(kStrokeSize, pixels(s.strokeSize));
        setColor(kStrokeColor, s.strokeColor);
        setFloat(kStrokeOpacity, s.strokeOpacity * 100.0);
        setSlider(kInstances, s.instances);
        setFloat(kShapeSize1Offset, s.size1Offset * scale);
        setFloat(kShapeSize2Offset, s.size2Offset * scale);
        setFloat(kPositionXOffset, s.positionXOffset * scale);
        setFloat(kPositionYOffset, s.positionYOffset * scale);
        setFloat(kScaleXOffset, s.scaleXOffset * 100.0);
        setFloat(kScaleYOffset, s.scaleYOffset * 100.0);
        setFloat(kRotationOffset, s.rotationOffset);
        setFloat(kOpacityOffset, s.opacityOffset * 100.0);
    }
};

} // namespace ContornTest
