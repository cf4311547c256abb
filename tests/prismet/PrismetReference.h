#pragma once
// The per-channel offset worked out on the CPU in double precision, as the
// pass samples it and the frame's 8-bit output pass stores it.

#include "support/ReferenceImage.h"

namespace PrismetReference {

using TamrelTest::Rgba;
using TamrelTest::Image;

// Values as the renderer's setters receive them.
struct Settings {
    int order = 0;            // 0 RGB .. 5 BGR
    double distance = 0;      // pixels, already divided by the downsample factor
    double angle = 0;         // degrees
    double scale[3] = {1, 1, 1};
    double lightness[3] = {0, 0, 0};
};

// Offset factors of R, G and B for an order (1, 1, 1 outside 0..5).
void offsetFactors(int order, int factors[3]);

// Where channel c (0 R, 1 G, 2 B) of output pixel (x, y) is sampled, in
// pixels of the frame.
void samplePosition(const Image& image, const Settings& settings, int channel, int x, int y, double& sx,
                    double& sy);

// Linear filtering clamped to the edge after wrapping into 0..1.
Rgba sampleWrapped(const Image& image, double px, double py);

double lighten(double v, double o);

// Premultiplied RGBA of the pass at (x, y).
Rgba passPremultiplied(const Image& image, int x, int y, const Settings& settings);

// What the host receives after the 8-bit render target and output pass.
Rgba expectedOutput(const Image& image, int x, int y, const Settings& settings);

} // namespace PrismetReference
