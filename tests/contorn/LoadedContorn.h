#pragma once
// The echoed shape cut-out loaded in the stand-in host, with its parameters
// set from the reference's settings.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "EchoCutReference.h"
#include "TamrelHost/TamrelHost.h"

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

inline std::string PluginPath() { return std::string(TAMREL_PLUGIN_DIR) + "/Contorn.so"; }

inline PF_Pixel Pixel(const TamrelTest::Colour& c)
{
    auto byte = [](double v) { return A_u_char(std::lround(v * 255.0)); };
    return PF_Pixel{byte(c.a), byte(c.r), byte(c.g), byte(c.b)};
}

// The host's values for the settings, pixel sizes at full resolution
// (`scale` times the frame's).
inline void SetParams(TamrelHost::EffectInstance& effect, const EchoCutReference::Settings& s, double scale = 1.0)
{
    auto fixed = [](double v) { return PF_Fixed(std::lround(v * 65536.0)); };
    effect.param(kShapeType).value.u.pd.value = s.shapeType;
    effect.param(kShapeSize1).value.u.sd.value = A_long(std::lround(s.size1 * scale));
    effect.param(kShapeSize2).value.u.sd.value = A_long(std::lround(s.size2 * scale));
    TamrelHost::ParamRecord& centre = effect.param(kShapeCenter);
    centre.value.u.td.x_value = fixed(s.centreX);
    centre.value.u.td.y_value = fixed(s.centreY);
    centre.pointFollowsDefault = false;
    effect.param(kShapeRotation).value.u.ad.value = fixed(s.rotation);
    effect.param(kFillType).value.u.pd.value = s.fillOutside ? 1 : 2;
    effect.param(kTransparentBackground).value.u.bd.value = s.transparentBackground ? 1 : 0;
    effect.param(kEdgeType).value.u.pd.value = s.edgeIsShadow ? 1 : 2;
    effect.param(kShadowSize).value.u.sd.value = A_long(std::lround(s.shadowSize * scale));
    effect.param(kShadowColor).value.u.cd.value = Pixel(s.shadowColor);
    effect.param(kShadowOpacity).value.u.fs_d.value = s.shadowOpacity * 100.0;
    effect.param(kStrokeSize).value.u.sd.value = A_long(std::lround(s.strokeSize * scale));
    effect.param(kStrokeColor).value.u.cd.value = Pixel(s.strokeColor);
    effect.param(kStrokeOpacity).value.u.fs_d.value = s.strokeOpacity * 100.0;
    effect.param(kInstances).value.u.sd.value = s.instances;
    effect.param(kShapeSize1Offset).value.u.fs_d.value = s.size1Offset * scale;
    effect.param(kShapeSize2Offset).value.u.fs_d.value = s.size2Offset * scale;
    effect.param(kPositionXOffset).value.u.fs_d.value = s.positionXOffset * scale;
    effect.param(kPositionYOffset).value.u.fs_d.value = s.positionYOffset * scale;
    effect.param(kScaleXOffset).value.u.fs_d.value = s.scaleXOffset * 100.0;
    effect.param(kScaleYOffset).value.u.fs_d.value = s.scaleYOffset * 100.0;
    effect.param(kRotationOffset).value.u.fs_d.value = s.rotationOffset;
    effect.param(kOpacityOffset).value.u.fs_d.value = s.opacityOffset * 100.0;
}

inline void ResetToDefaults(TamrelHost::EffectInstance& effect)
{
    for (int i = 1; i < int(effect.params().size()); ++i)
        TamrelHost::resetToDefault(effect.param(i));
}

} // namespace ContornTest
