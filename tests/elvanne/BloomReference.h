#pragma once
// The bloom worked out on the CPU in double precision, texel by texel, as the
// passes compute it: thresholded blur of the frame, four smaller blurred
// layers each read from the one above through linear filtering, the weighted
// merge, the blend over the layer, and the 8-bit targets in between.

#include <utility>
#include <vector>

#include "support/ReferenceImage.h"

namespace BloomReference {

using TamrelTest::Rgba;
using TamrelTest::Image;

enum Mode { Multiply = 0, Add = 1, Lighten = 2, Screen = 3, Overlay = 4 };

struct Settings {
    double threshold = 0.8;   // fractions, as the sliders' percent / 100
    double size = 0.5;
    double intensity = 0.5;
    Mode mode = Add;
};

// One blend mode on straight colour channels.
double blendChannel(Mode mode, double base, double blend);

// The separable kernel of a blur scale: centre weight, then merged pairs of
// taps (weight, offset in texels).
struct Kernel {
    float centre = 1.0f;
    std::vector<float> pairWeights;
    std::vector<float> pairOffsets;
};
Kernel kernelForScale(int scale);

// Pixel sizes of the layers of a frame (the frame first, halving, rounding
// up), as many as the bloom makes.
std::vector<std::pair<int, int>> layerSizes(int width, int height);

// Merge weights of n layers.
std::vector<double> layerWeights(int layers, double intensity, double size);

// The blend pass on one texel: `base` straight RGBA, `glow` premultiplied
// RGBA; the result is premultiplied RGBA.
Rgba blendTexel(Mode mode, const Rgba& base, const Rgba& glow);

// The whole effect for a straight RGBA input (8-bit values): the host's
// straight RGBA output, 8-bit values. The frame is read as a float texture,
// the layers and the merged glow are 8-bit textures.
Image render(const Image& input, const Settings& settings);

// The merged glow (premultiplied RGBA, 8-bit values) of the same road.
Image mergedGlow(const Image& input, const Settings& settings);

} // namespace BloomReference
