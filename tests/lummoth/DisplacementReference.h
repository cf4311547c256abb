#pragma once
// The displacement map's pass worked out on the CPU in double precision for
// a layer map: the map value per pixel, the displaced read of the layer
// through the texture's linear filter and the edge modes, and the
// premultiplied colour the pass leaves in the render target.

#include "support/ReferenceImage.h"

namespace DisplacementReference {

using TamrelTest::Rgba;
using TamrelTest::Image;

enum Channel { kLuma = 0, kRed, kGreen, kBlue, kAlpha };
enum Edge { kNormal = 0, kRepeat, kMirror, kClamp };

// The parameters in the renderer's units: fractions for percentages,
// degrees for the rotation.
struct Settings {
    int channel = kLuma;
    double gamma = 1.0;
    bool invert = false;
    bool showMap = false;
    bool reflect = true;
    double centerX = 0, centerY = 0;
    double translateX = 0, translateY = 0;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;
    double alpha = 0;
    int edge = kNormal;
    double chromaticAberration = 0;
};

// The map value at pixel (x, y) of a width x height frame, after gamma and
// invert (what Show Map shows). An empty map reads as transparent.
double mapValue(const Image& map, int x, int y, int width, int height, const Settings& settings);

// The premultiplied colour of pixel (x, y).
Rgba displacedPremultiplied(const Image& input, const Image& map, int x, int y, const Settings& settings);

} // namespace DisplacementReference
