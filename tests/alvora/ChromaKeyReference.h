#pragma once
// The chroma key worked out on the CPU in double precision, texel by texel,
// as the keying pass and the frame's 8-bit output pass compute it.

#include "support/ReferenceImage.h"

namespace ChromaKeyReference {

using TamrelTest::Rgba;
using TamrelTest::Image;

struct Settings {
    Rgba key{0.0, 1.0, 0.0, 1.0};
    double similarity = 80.0; // slider values, 0..1000
    double smoothness = 70.0;
    double spill = 100.0;
};

struct Chroma {
    double cb = 0, cr = 0;
};

// (Cb, Cr) of a colour through the BT.709 studio-range matrix.
Chroma chromaOf(double r, double g, double b);

// The five-tap box-filtered chroma distance at pixel (x, y).
double boxFilteredDistance(const Image& image, int x, int y, const Chroma& key);

// The eased ramp of the mask and the spill (width 0: hard step at 0).
double softStep(double base, double width);

// Premultiplied RGBA the keying pass writes for pixel (x, y).
Rgba keyedPremultiplied(const Image& image, int x, int y, const Settings& settings);

// What the host receives: the premultiplied colour stored in the 8-bit render
// target, un-premultiplied by the output pass and stored in 8 bits again.
Rgba throughOutputPass(const Rgba& premultiplied);

// keyedPremultiplied followed by throughOutputPass.
Rgba expectedOutput(const Image& image, int x, int y, const Settings& settings);

} // namespace ChromaKeyReference
