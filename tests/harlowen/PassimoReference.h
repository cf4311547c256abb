#pragma once
// The layer transition worked out on the CPU in double precision: the two
// layers' transforms (offset, scale and rotation about the centre, weighted
// by Progress through their modes, with a wiggle given as values), the lens
// with its chromatic aberration, the layer modes, the colour grade and the
// cross-fade, and the premultiplied colour left in the target.

#include "support/PixelReference.h"

namespace PassimoReference {

enum Mode { kPingPong = 0, kStaticEnd = 1 };
enum LayerMode { kNormal = 0, kRepeat, kMirror };

// The parameters in the renderer's units: fractions for percentages,
// degrees, pixels.
struct Settings {
    int layerMode = kMirror;
    double progress = 0;
    bool centerIsMiddle = true;
    double centerX = 0, centerY = 0;
    double offsetX = 0, offsetY = 0;
    int offsetMode = kPingPong;
    double scaleX = 0, scaleY = 0;
    int scaleMode = kPingPong;
    double rotation = 0;
    int rotationMode = kPingPong;
    // The wiggle values themselves (amplitude times key), before weighting.
    double wiggleX = 0, wiggleY = 0, wiggleScaleX = 0, wiggleScaleY = 0, wiggleRotation = 0;
    double distortion = 0;
    double aberration = 0;
    int distortionMode = kPingPong;
    double tintR = 1, tintG = 0, tintB = 100 / 255.0;
    double tint = 0, hue = 0, saturation = 0, brightness = 0, contrast = 0;
};

// Maps an output pixel position to a layer position: x' = a x + c y + e,
// y' = b x + d y + f.
struct Inverse {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    bool identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
};

// The inverse transform of the start layer (start true) or the end layer.
Inverse LayerInverse(const Settings& settings, bool start, double width, double height);

// The graded colour of a straight colour at Progress.
TamrelTest::Colour Graded(const TamrelTest::Colour& colour, const Settings& settings);

// The premultiplied colour of host pixel (x, y); `end` null for a target
// layer that shows nothing.
TamrelTest::Colour Expected(const TamrelTest::Picture& start, const TamrelTest::Picture* end, int x, int y,
                            const Settings& settings);

} // namespace PassimoReference
