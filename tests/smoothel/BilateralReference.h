#pragma once
// The edge-keeping (bilateral) filter on the CPU: every pixel becomes the
// mean of a square of taps around it, each weighted by a Gaussian of its
// distance (sigma 10 pixels) times a Gaussian of its colour distance to the
// centre (sigma 0.1). Taps beyond the picture read its edge.

#include <cstddef>
#include <vector>

namespace BilateralReference {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Straight colours of a picture, row 0 first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> rgb;
    std::vector<double> alpha;

    Picture(int w, int h) : width(w), height(h), rgb(std::size_t(w) * std::size_t(h)), alpha(std::size_t(w) * std::size_t(h), 1.0) {}
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
    // With coordinates clamped to the picture.
    const Rgb& at(int x, int y) const;
};

// The filtered colour of pixel (x, y) over (2 halfTaps + 1)^2 taps.
Rgb Filter(const Picture& picture, int x, int y, int halfTaps);

} // namespace BilateralReference
