/*
 * Turns one Settings value into the units the host's parameters take, so that a render and
 * EchoCutReference::Expected can start from the same numbers. Lengths are multiplied by the scale,
 * fractions become percentages, and two-way choices become popup entries counted from 1. A call to
 * set writes every field of Settings, so nothing lingers from an earlier call; a field added there
 * needs its line here too.
 */
#pragma once
// The echoed shape cut-out loaded in the stand-in host, with its parameters
// set from the reference's settings.

#include <cmath>
#include <string>

#include "EchoCutReference.h"
#include "FinalRender.h"
#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"

namespace ContornTest {

// The parameter indices are the renderer's.
using Tamrel::UnitTest::FinalRender;

inline std::string PluginPath() { return TamrelTest::PluginPath("Contorn"); }

class LoadedContorn : public TamrelTest::LoadedPlugin {
public:
    LoadedContorn() : LoadedPlugin("Contorn") {}

    // The host's values for the settings, pixel sizes and the centre at full
    // resolution (`scale` times the frame's).
    void set(const EchoCutReference::Settings& s, double scale = 1.0)
    {
        // Sliders take whole numbers, halves rounding away from zero: 25 at scale 0.5 is sent as
        // 13. The reference uses the unrounded size, so sizes should be whole after scaling if the
        // two are to agree.
        auto pixels = [scale](double v) { return A_long(std::lround(v * scale)); };
        // Passed as it is, since the Shape enum also counts from 1.
        setPopup(FinalRender::kShapeType, s.shapeType);
        setSlider(FinalRender::kShapeSize1, pixels(s.size1));
        setSlider(FinalRender::kShapeSize2, pixels(s.size2));
        setPoint(FinalRender::kShapeCenter, s.centreX * scale, s.centreY * scale);
        setAngle(FinalRender::kShapeRotation, s.rotation);
        setPopup(FinalRender::kFillType, s.fillOutside ? 1 : 2);
        setCheckbox(FinalRender::kTransparentBackground, s.transparentBackground);
        setPopup(FinalRender::kEdgeType, s.edgeIsShadow ? 1 : 2);
        setSlider(FinalRender::kShadowSize, pixels(s.shadowSize));
        setColor(FinalRender::kShadowColor, s.shadowColor);
        setFloat(FinalRender::kShadowOpacity, s.shadowOpacity * 100.0);
        setSlider(FinalRender::kStrokeSize, pixels(s.strokeSize));
        setColor(FinalRender::kStrokeColor, s.strokeColor);
        setFloat(FinalRender::kStrokeOpacity, s.strokeOpacity * 100.0);
        setSlider(FinalRender::kInstances, s.instances);
        // Offsets go to float parameters and keep their fractions, unlike the sizes they add to.
        setFloat(FinalRender::kShapeSize1Offset, s.size1Offset * scale);
        setFloat(FinalRender::kShapeSize2Offset, s.size2Offset * scale);
        setFloat(FinalRender::kPositionXOffset, s.positionXOffset * scale);
        setFloat(FinalRender::kPositionYOffset, s.positionYOffset * scale);
        // A ratio, the same at any resolution, so only the percentage is applied: 0.1 is sent as
        // 10.
        setFloat(FinalRender::kScaleXOffset, s.scaleXOffset * 100.0);
        setFloat(FinalRender::kScaleYOffset, s.scaleYOffset * 100.0);
        setFloat(FinalRender::kRotationOffset, s.rotationOffset);
        setFloat(FinalRender::kOpacityOffset, s.opacityOffset * 100.0);
    }
};

} // namespace ContornTest
