#pragma once
// The fill's parameter list: positions (equal to the ids the host stores),
// popup choices and the limits the renderer keeps its counts in.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

namespace FillParams {

enum Index {
    kFillType = 1,
    kSolidColor = 2,
    kGradientStart = 3,
    kGradientEnd = 4,
    kRadialRadius = 5,
    kRadialCenter = 6,
    kFocalOffsetAngle = 7,
    kFocalOffsetDistance = 8,
    kSweepCenter = 9,
    kBlendMode = 10,
    kColorStopAmount = 11,
    kFirstStopGroup = 12,   // group k (1-based) starts at 12 + 5 (k - 1)
};

// Offsets inside one stop group.
enum StopField { kStopGroupStart = 0, kStopColor = 1, kStopOpacity = 2, kStopPosition = 3, kStopGroupEnd = 4 };

constexpr int kStopGroupSize = 5;
constexpr int kMinStops = 2;
constexpr int kMaxStops = 11;
constexpr int kNumParams = kFirstStopGroup + kMaxStops * kStopGroupSize;   // 67, the input layer included

// First parameter of stop group `k` (1-based).
constexpr int StopGroupIndex(int k) { return kFirstStopGroup + kStopGroupSize * (k - 1); }

// 0-based choices.
enum FillType { kSolid = 0, kLinear = 1, kRadial = 2, kSweep = 3, kFillTypeCount = 4 };
enum BlendMode {
    kNormal = 0,
    kMultiply = 1,
    kAdd = 2,
    kScreen = 3,
    kOverlay = 4,
    kReplace = 5,
    kBlendModeCount = 6
};

constexpr const char kFillTypes[] = "Solid Color|Linear Gradient|Radial Gradient|Sweep Gradient";
constexpr const char kBlendModes[] = "Normal|Multiply|Add|Screen|Overlay|Replace";
constexpr const char kColorSteps[] = "2|3|4|5|6|7|8|9|10|11";

constexpr double kDefaultRadius = 300.0;

// A popup's 0-based choice kept inside its list, so a stray host value never
// selects a shader piece that does not exist.
inline int ClampChoice(int choice, int count)
{
    return choice < 0 ? 0 : (choice >= count ? count - 1 : choice);
}

// Stops of a "Color Stop Amount" choice (0-based choice "2" is 0), kept to
// the 2 to 11 the uniform arrays hold.
inline int StopCountOfChoice(int choice)
{
    const int n = choice + 2;
    return n < kMinStops ? kMinStops : (n > kMaxStops ? kMaxStops : n);
}

} // namespace FillParams

TAMREL_END_NAMESPACE
