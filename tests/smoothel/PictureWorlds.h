#pragma once
// Between host worlds and the straight pictures of the CPU references, and
// the comparison of a rendered world with the colours a reference expects.

#include <string>

#include "BilateralReference.h"
#include "TamrelHost/World.h"

namespace PictureWorlds {

using BilateralReference::Picture;

// The straight colours a world holds, in 0..1 at every depth.
Picture Read(const TamrelHost::World& world);

// A world of `depth` holding the picture (rounded to the depth).
TamrelHost::World Make(const Picture& picture, TamrelHost::Depth depth, int paddingBytes = 0);

// Premultiplied differences in 8-bit steps, over all channels of the
// pixels not masked out.
struct Difference {
    double max = 0;
    double mean = 0;
    int worstX = 0, worstY = 0;
    int compared = 0;
    std::string describe(const Picture& expected, const TamrelHost::World& output) const;
};

// `expected` holds the straight colours the host should receive (clamped to
// 0..1 here, as the 8-bit render targets do); `skip`, when given, marks
// pixels left out (one flag per pixel, row 0 first).
Difference Compare(const Picture& expected, const TamrelHost::World& output,
                   const std::vector<bool>* skip = nullptr);

// Whether two worlds hold the same bytes in every pixel.
bool SamePixels(const TamrelHost::World& a, const TamrelHost::World& b);

} // namespace PictureWorlds
