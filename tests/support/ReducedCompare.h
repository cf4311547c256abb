#pragma once
// A reduced render against the full render reduced as the host reduces
// pictures: a box average of premultiplied colour.

#include "TamrelHost/World.h"

namespace TamrelTest {

// The mean absolute difference, in 8-bit levels (0..255), over the
// premultiplied RGBA of every pixel of `reduced`, from `full` averaged over
// factor x factor blocks (the blocks at the right and bottom edges as far as
// `full` reaches). `reduced` must be the size the host gives a 1/factor
// frame: full's size divided by factor, rounded up.
double MeanReducedDifference(const TamrelHost::World& full, const TamrelHost::World& reduced, int factor);

} // namespace TamrelTest
