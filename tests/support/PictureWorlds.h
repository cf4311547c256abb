#pragma once
// Between host worlds at any depth and the colour-plane pictures of the
// filters' CPU references, and the comparison of a rendered world with the
// colours a reference expects.

#include <vector>

#include "TamrelHost/World.h"
#include "support/PictureCompare.h"
#include "support/StraightPicture.h"

namespace PictureWorlds {

using Picture = TamrelTest::StraightPicture;
using Difference = TamrelTest::Difference;

// The straight colours a world holds, in 0..1 at every depth.
Picture Read(const TamrelHost::World& world);

// A world of `depth` holding the picture (rounded to the depth).
TamrelHost::World Make(const Picture& picture, TamrelHost::Depth depth, int paddingBytes = 0);

// Premultiplied differences in 8-bit steps, over all channels of the pixels
// not masked out. `expected` holds the straight colours the host should
// receive (clamped to 0..1 here, as 8- and 16-bit render targets do, and so
// is a float output); `skip`,
// when given, marks pixels left out (one flag per pixel, row 0 first).
Difference Compare(const Picture& expected, const TamrelHost::World& output, const std::vector<bool>* skip = nullptr);

} // namespace PictureWorlds
