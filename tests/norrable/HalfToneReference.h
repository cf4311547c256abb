#pragma once
// The halftone's fragment maths on the CPU, for single pixels.

#include "support/PixelReference.h"

namespace HalfToneReference {

using TamrelTest::Colour;
using TamrelTest::Picture;

enum { Luminosity = 0, Red = 1, Green = 2, Blue = 3 };

struct Settings {
    double cellSize = 25;        // pixels of the frame
    double rotation = 0;         // degrees
    double originX = 0, originY = 0;
    Colour foreground{0, 0, 0, 1};
    Colour background{1, 1, 1, 1};
    bool transparentBackground = false;
    int affectType = Luminosity; // outside 0..3 counts as luminosity
    double affectRange = 1.0;    // fraction
    bool invertAffect = false;
};

// Dot size of a sample: 0..1 of the largest radius.
double Weight(const Colour& sample, const Settings& s);

// 0 inside a dot, 1 outside (the minimum over the pixel's cell and its four
// neighbours).
double Coverage(const Picture& input, int x, int y, const Settings& s);

// The premultiplied output colour of host pixel (x, y).
Colour Expected(const Picture& input, int x, int y, const Settings& s);

} // namespace HalfToneReference
