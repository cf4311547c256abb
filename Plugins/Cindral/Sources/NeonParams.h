#pragma once
// The neon's parameter list: host indices, ranges and defaults, shared by
// the declarations, the reader and the show/hide rules.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

namespace NeonParams {

// Host indices; the input layer is 0 and every effect parameter's id is its
// index minus 1 (the logo panel's is its own).
enum Index {
    kPanel = 1,
    kNeonType = 2,
    kStrokeCount = 3,
    kStartDistance = 4,
    kEndDistance = 5,
    kStrokeWidth = 6,
    kVisibilityGroup = 7,
    kDirection = 8,
    kVisibility = 9,
    kVisibilitySeed = 10,
    kVisibilityGroupEnd = 11,
    kColorsGroup = 12,
    kColorType = 13,
    kColorCount = 14,
    kColor1 = 15,   // "Color 1" .. "Color 8" at 15 .. 22
    kRandomSeed = 23,
    kColorsGroupEnd = 24,
    kGlowGroup = 25,
    kGlowSize = 26,
    kGlowOpacity = 27,
    kGlowRandom = 28,
    kGlowRandomSeed = 29,
    kGlowGroupEnd = 30,
    kSmooth = 31,
    kComposite = 32,
    kQuality = 33,
    kNumParams = 34
};

constexpr int kMaxColors = 8;
constexpr int kMaxStrokes = 100;

// Popup choices (0-based as the renderer keeps them).
enum NeonType { kInnerNeon = 0, kOuterNeon = 1 };
enum Direction { kInnerToOuter = 0, kOuterToInner = 1, kRandomDirection = 2 };
enum ColorType { kLoopColors = 0, kRandomColors = 1, kGradientColors = 2 };
enum Composite { kOnlyNeon = 0, kNeonAndOrigin = 1 };
enum Quality { kExtreme = 0, kHigh = 1, kMedium = 2, kLow = 3 };

constexpr int kNeonTypeChoices = 2;
constexpr int kDirectionChoices = 3;
constexpr int kColorTypeChoices = 3;
constexpr int kCompositeChoices = 2;
constexpr int kQualityChoices = 4;

// The host value of "Color Type" that shows "Random Seed" (1-based Random).
constexpr int kRandomColorTypeHostValue = 2;

// Valid ranges of the sliders.
constexpr int kStrokeCountMin = 1, kStrokeCountMax = 100;
constexpr int kStartDistanceMin = 0, kStartDistanceMax = 1000;
constexpr int kEndDistanceMin = 1, kEndDistanceMax = 1000;
constexpr int kStrokeWidthMin = 4, kStrokeWidthMax = 400;
constexpr int kSeedMin = 0, kSeedMax = 10000;
constexpr int kColorCountMin = 1, kColorCountMax = 8;
constexpr int kGlowSizeMin = 1, kGlowSizeMax = 300;
constexpr int kSmoothMin = 1, kSmoothMax = 40;

// Defaults, in the renderer's terms (popups 0-based, percentages as
// fractions).
constexpr int kDefaultNeonType = kOuterNeon;
constexpr int kDefaultStrokeCount = 3;
constexpr int kDefaultStartDistance = 1;
constexpr int kDefaultEndDistance = 100;
constexpr int kDefaultStrokeWidth = 10;
constexpr int kDefaultDirection = kInnerToOuter;
constexpr double kDefaultVisibility = 1.0;
constexpr int kDefaultColorType = kLoopColors;
constexpr int kDefaultColorCount = 3;
constexpr int kDefaultGlowSize = 50;
constexpr double kDefaultGlowOpacity = 0.3;
constexpr double kDefaultGlowRandom = 0.0;
constexpr int kDefaultSmooth = 2;
constexpr int kDefaultComposite = kOnlyNeon;
constexpr int kDefaultQuality = kLow;

// Default colours, 8-bit red, green, blue (alpha 255).
struct Rgb8 {
    unsigned char red, green, blue;
};
constexpr Rgb8 kDefaultColors[kMaxColors] = {
    {25, 25, 255}, {255, 25, 25}, {25, 255, 25}, {25, 25, 255},
    {25, 25, 255}, {25, 25, 255}, {25, 25, 255}, {25, 25, 255},
};

} // namespace NeonParams

TAMREL_END_NAMESPACE
