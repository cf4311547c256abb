#pragma once
// The linear wipe worked out on the CPU: how far a pixel lies from the start
// edge, where the front stands, and the alpha factor of each feather type.
// Pixels whose factor jumps within a rounding of the front or of a shape
// cell's border are flagged so that comparisons can leave them out.

#include "support/PixelReference.h"

namespace WipeReference {

enum Type { kAlpha = 0, kLines, kBlocks, kCircles };

// In the renderer's units: Progress as a fraction, degrees, pixels.
struct Settings {
    double completion = 0;
    double angle = 0;
    double feather = 200;
    double shapeSize = 10;
    int type = kAlpha;
};

struct Factor {
    double alpha = 1;
    bool ambiguous = false;
};

// The frame's extent across the front, W |cos| + H |sin|.
double MaxDistance(int width, int height, double angle);
// The distance of host pixel (x, y) from the start edge.
double DistanceFromStart(int x, int y, int width, int height, double angle);

// The alpha factor at host pixel (x, y).
Factor AlphaFactor(int x, int y, int width, int height, const Settings& settings);

// The premultiplied colour of pixel (x, y): the input with its alpha scaled.
TamrelTest::Colour Expected(const TamrelTest::Picture& input, int x, int y, double factor);

} // namespace WipeReference
