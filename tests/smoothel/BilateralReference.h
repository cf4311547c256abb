#pragma once
// The edge-keeping (bilateral) filter on the CPU: every pixel becomes the
// mean of a square of taps around it, each weighted by a Gaussian of its
// distance (sigma 10 pixels) times a Gaussian of its colour distance to the
// centre (sigma 0.1). Taps beyond the picture read its edge.

#include "support/StraightPicture.h"

namespace BilateralReference {

using Picture = TamrelTest::StraightPicture;
using TamrelTest::Rgb;

// The filtered colour of pixel (x, y) over (2 halfTaps + 1)^2 taps.
Rgb Filter(const Picture& picture, int x, int y, int halfTaps);

} // namespace BilateralReference
