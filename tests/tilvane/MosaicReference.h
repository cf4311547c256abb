#pragma once
// The mosaic worked out on the CPU in double precision: which cell a pixel
// falls in, the point its colour is read at (through the texture's linear
// filter), its centre, and where the hard transitions drop it.

#include "support/ReferenceImage.h"

namespace MosaicReference {

using TamrelTest::Rgba;
using TamrelTest::Image;

struct Point {
    double x = 0, y = 0;
};

// The cell a pixel lies in: where its colour is read (pixels, texel centres
// at i + 0.5) and its centre, kept one pixel inside the frame.
struct Cell {
    Point colour;
    Point centre;
};

// Square cells of `width` x `height` pixels from the frame's corner.
Cell squareCell(int x, int y, double width, double height, int frameWidth, int frameHeight);

// Triangle cells: the plane sheared by half the largest cell's width per its
// height, cut into cells of `width` x `height`, each split along its
// diagonal.
Cell triangleCell(int x, int y, double width, double height, double maxWidth, double maxHeight, int frameWidth,
                  int frameHeight);

// The transition positions of a centre, 0 at the start and 1 at the far
// end: the hard linear sweep at `direction` degrees, and the distance from
// the frame centre over the half diagonal. With `feather` pixels the
// feathered form's t and the width ff of its random edge.
double linearT(const Point& centre, int frameWidth, int frameHeight, double direction, double feather = 0);
double radialT(const Point& centre, int frameWidth, int frameHeight, double feather = 0);
double linearFeatherWidth(int frameWidth, int frameHeight, double direction, double feather);
double radialFeatherWidth(int frameWidth, int frameHeight, double feather);

} // namespace MosaicReference
