#pragma once
// The per-channel offset worked out on the CPU in double precision, as the
// pass samples it and the frame's 8-bit output pass stores it.

#include <cstddef>
#include <vector>

namespace PrismetReference {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Straight RGBA in 0..1, row 0 first (host row 0 is texture row 0).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)) {}
    Rgba& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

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
