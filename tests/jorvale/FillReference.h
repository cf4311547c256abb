#pragma once
// The fill's maths on the CPU, in doubles: the gradient parameter of each
// fill type, the colour ramp through the stops, the blend modes and the
// composition over the layer. Coordinates are host pixels (x right, y down),
// a pixel's centre at (x + 0.5, y + 0.5).

#include <vector>

#include "support/ReferenceImage.h"

namespace FillReference {

using TamrelTest::Rgba;

enum FillType { kSolid = 0, kLinear = 1, kRadial = 2, kSweep = 3 };
enum BlendMode { kNormal = 0, kMultiply, kAdd, kScreen, kOverlay, kReplace };

// One colour stop as the user sets it: position and opacity as fractions.
struct Stop {
    double position = 0;
    Rgba color;   // a: the opacity
};

struct Settings {
    int fillType = kSolid;
    int blendMode = kNormal;
    Rgba solid{1, 0, 0, 1};
    double startX = 0, startY = 0, endX = 0, endY = 0;             // linear
    double centerX = 0, centerY = 0, radius = 300;                  // radial
    double focalAngle = 0, focalDistance = 0;                       // degrees, fraction
    double sweepX = 0, sweepY = 0;                                  // sweep
    std::vector<Stop> stops;                                        // in group order
};

// 0 .. 1 along the fill at the centre of pixel (x, y).
double GradientParameter(const Settings& s, int x, int y);
// The paint colour (straight, alpha = stop opacity) at pixel (x, y).
Rgba Paint(const Settings& s, int x, int y);
// The result over a layer pixel `base` (straight RGBA): straight colour and
// alpha, as the host reads them back.
Rgba Compose(int blendMode, const Rgba& base, const Rgba& paint);
Rgba Expected(const Settings& s, const Rgba& base, int x, int y);

} // namespace FillReference
