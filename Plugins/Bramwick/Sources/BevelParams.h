#pragma once
// The bevel's parameter list: positions in the host's array (the input layer
// is 0), the defaults and the valid ranges, shared by the declarations, the
// renderer and the show/hide rules.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

namespace BevelParams {

enum Index {
    kPanel = 1,
    kBevelGroup = 2,
    kBevelStart = 3,
    kBevelEnd = 4,
    kBevelHeight = 5,
    kGamma = 6,
    kSmooth = 7,
    kBevelGroupEnd = 8,
    kRefineEdgeGroup = 9,
    kEdgeClip = 10,
    kEdgeFeather = 11,
    kRefineEdgeGroupEnd = 12,
    kRenderGroup = 13,
    kMapType = 14,
    kColor = 15,
    kMapLayer = 16,
    kMapSize = 17,
    kMapEvolution = 18,
    kMetallic = 19,
    kRoughness = 20,
    kAmbient = 21,
    kQuality = 22,
    kLight1Group = 23,
    kL1Type = 24,
    kL1Position = 25,
    kL1Height = 26,
    kL1Target = 27,
    kL1Color = 28,
    kL1Intensity = 29,
    kLight1GroupEnd = 30,
    kLight2Group = 31,
    kL2Type = 32,
    kL2Position = 33,
    kL2Height = 34,
    kL2Target = 35,
    kL2Color = 36,
    kL2Intensity = 37,
    kLight2GroupEnd = 38,
    kRenderGroupEnd = 39,
    kNumParams = 40 // the input layer included
};

// "Map Type", 0-based.
enum MapType { kMapColor = 0, kMapCustomLayer = 1, kMapGolden = 2, kMapCyberPunk = 3, kMapRainbow = 4 };
constexpr int kMapTypeCount = 5;
constexpr int kQualityCount = 3;
constexpr int kLightTypeCount = 2;

// The light parameters lie at the same offsets from each light's type.
constexpr int kLightPositionOffset = 1;
constexpr int kLightHeightOffset = 2;
constexpr int kLightTargetOffset = 3;
constexpr int kLightColorOffset = 4;
constexpr int kLightIntensityOffset = 5;

// Slider defaults and valid ranges as the host shows them (percent sliders
// in percent).
constexpr double kBevelStartDefault = 0.0;
constexpr double kBevelEndDefault = 100.0;
constexpr double kBevelMin = 0.0, kBevelMax = 100.0;
constexpr double kBevelHeightDefault = 100.0;
constexpr double kGammaDefault = 2.2;
constexpr double kGammaMin = 0.1, kGammaMax = 10.0;
constexpr int kSmoothDefault = 0;
constexpr int kSmoothMin = 0, kSmoothMax = 40;
constexpr double kEdgeClipDefault = 0.0;
constexpr double kEdgeFeatherDefault = 0.0;
constexpr double kMapSizeDefault = 100.0;
constexpr double kMapSizeMin = 10.0, kMapSizeMax = 1000.0;
constexpr double kMetallicDefault = 100.0;
constexpr double kRoughnessDefault = 45.0;
constexpr double kRoughnessMin = 5.0, kRoughnessMax = 100.0;
constexpr double kAmbientDefault = 55.0;
constexpr double kLightHeightMax = 400.0;
constexpr double kL1HeightDefault = 36.0;
constexpr double kL2HeightDefault = 80.0;
constexpr double kLightIntensityDefault = 100.0;
constexpr double kLightIntensityMax = 200.0;

// Colour defaults (red, green, blue; alpha 255).
constexpr unsigned char kColorDefault[3] = {155, 155, 155};
constexpr unsigned char kL1ColorDefault[3] = {83, 66, 49};
constexpr unsigned char kL2ColorDefault[3] = {10, 30, 80};

// Point defaults in percent of the layer.
constexpr double kL1PositionDefault[2] = {10.0, 0.0};
constexpr double kL2PositionDefault[2] = {90.0, 100.0};
constexpr double kTargetDefault[2] = {50.0, 50.0};

} // namespace BevelParams

TAMREL_END_NAMESPACE
