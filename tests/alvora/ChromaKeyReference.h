#pragma once
// The chroma key worked out on the CPU in double precision, texel by texel,
// as the keying pass and the frame's 8-bit output pass compute it.

#include <cstddef>
#include <vector>

namespace ChromaKeyReference {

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

// Linear filtering with clamping to the edge, at texture coordinates (u, v).
Rgba sampleLinear(const Image& image, double u, double v);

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
