#pragma once
// The brick fragment maths on the CPU, for single pixels.

#include "support/PixelReference.h"

namespace BrickReference {

using TamrelTest::Colour;
using TamrelTest::Picture;

// The grey shading of a cell at position q in it (each component in
// -0.5..0.5), for bricks of `brickPixels`.
double Shade(double qx, double qy, double brickPixels);

// The premultiplied output colour of host pixel (x, y) for bricks of
// `brickPixels` pixels.
Colour Expected(const Picture& input, int x, int y, int brickPixels);

} // namespace BrickReference
