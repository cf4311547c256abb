#pragma once
// A picture as colour planes: straight RGB and alpha per pixel (alpha 1
// unless set), row 0 first. What the CPU references of the filters work
// on; neither GL nor the stand-in host is needed.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "support/ReferenceImage.h"

namespace TamrelTest {

struct StraightPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> rgb;
    std::vector<double> alpha;

    StraightPicture(int w, int h)
        : width(w), height(h), rgb(std::size_t(w) * std::size_t(h)), alpha(std::size_t(w) * std::size_t(h), 1.0)
    {
    }
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
    // With coordinates clamped to the picture.
    const Rgb& at(int x, int y) const
    {
        return rgb[index(std::min(std::max(x, 0), width - 1), std::min(std::max(y, 0), height - 1))];
    }
};

} // namespace TamrelTest
