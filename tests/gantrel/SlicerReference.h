#pragma once
// The slicer's pass worked out on the CPU: the strip of a pixel, its slide
// along the strip direction, the edge modes, the custom layer over a random
// half of the strips, and the premultiplied colour left in the target. The
// hashes and the strip search run in single precision as the shader does;
// pixels whose result hangs on the last bits of a single-precision sine or
// sum (a strip border, a hash next to a threshold or a wrap, a sample on a
// tile seam) are flagged so that comparisons can leave them out.

#include "support/PixelReference.h"

namespace SlicerReference {

enum Edge { kNormal = 0, kRepeat, kMirror, kClamp };

// The parameters in the renderer's units: fractions for percentages,
// degrees for the angle.
struct Settings {
    int slices = 30;
    double angle = 0;
    double sizeRandom = 0;
    int sizeSeed = 0;
    double offsetRandom = 0;
    int offsetSeed = 0;
    bool bothDirections = true;
    double layerOpacity = 1.0;
    int layerSeed = 0;
    int edge = kNormal;
};

// The shader's hash of (x, y), in 0..1.
float Hash(float x, float y);

struct Strip {
    int index = 0;
    float startDist = 0, endDist = 0;
    float dist = 0;      // the pixel's distance from the start line
    float maxDist = 0;   // the frame's extent across the strips
    float offset = 0;    // the slide along the strip direction, pixels
    bool showsLayer = false;
    bool ambiguous = false;
};

// The strip of host pixel (x, y) in a frame of width x height.
Strip StripOf(int x, int y, int width, int height, const Settings& settings);

struct Result {
    TamrelTest::Colour premultiplied;
    bool ambiguous = false;
};

// The premultiplied colour of pixel (x, y); `layer` null for no custom layer.
Result Expected(const TamrelTest::Picture& input, const TamrelTest::Picture* layer, int x, int y,
                const Settings& settings);

} // namespace SlicerReference
