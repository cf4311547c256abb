/*
 * Works out on the CPU what the bloom should look like, so that a rendered picture can be compared
 * with it. render takes the glow from mergedGlow, which builds the blurred layers with pyramid,
 * enlarges each to the frame and adds them with the layer weights; blendTexel then lays the glow
 * over the frame. Input and output are straight colour, while the layers and the glow are
 * premultiplied. Results are rounded to 8 bits after each pass, and the order of those roundings
 * is part of the expected result. The functions keep no state between calls.
 */
#include "BloomReference.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace BloomReference {

using TamrelTest::Quantize8;
using TamrelTest::SmoothStep;

namespace {

// Divides natural logarithms to give base-2 ones in layerSizes.
const double kLn2 = 0.6931471805599453;

Rgba quantise8(const Rgba& c)
{
    return Rgba{Quantize8(c.r), Quantize8(c.g), Quantize8(c.b), Quantize8(c.a)};
}

Rgba scaled(const Rgba& c, double s)
{
    return Rgba{c.r * s, c.g * s, c.b * s, c.a * s};
}

void addTo(Rgba& sum, const Rgba& c)
{
    sum.r += c.r;
    sum.g += c.g;
    sum.b += c.b;
    sum.a += c.a;
}

// Repeats the edge texel for indices outside the image. The size must be at least 1; for 0 the
// result would be -1.
int clampIndex(long i, int size)
{
    return int(std::min<long>(size - 1, std::max<long>(0, i)));
}

// Linear filtering of a float texture with clamping to the edge, at texture
// coordinates (u, v).
Rgba sampleLinearFloat(const Image& image, double u, double v)
{
    // Texel centres lie at half-integers, so 0.5 is taken off. With width 4, u = 0.5 gives 1.5, an
    // even blend of texels 1 and 2; u = 0 gives -0.5, where floor yields -1 and both indices clamp
    // to 0.
    const double sx = u * image.width - 0.5;
    const double sy = v * image.height - 0.5;
    const double fx0 = std::floor(sx);
    const double fy0 = std::floor(sy);
    const double fx = sx - fx0;
    const double fy = sy - fy0;
    const int x0 = clampIndex(long(fx0), image.width), x1 = clampIndex(long(fx0) + 1, image.width);
    const int y0 = clampIndex(long(fy0), image.height), y1 = clampIndex(long(fy0) + 1, image.height);
    Rgba result;
    addTo(result, scaled(image.at(x0, y0), (1 - fx) * (1 - fy)));
    addTo(result, scaled(image.at(x1, y0), fx * (1 - fy)));
    addTo(result, scaled(image.at(x0, y1), (1 - fx) * fy));
    addTo(result, scaled(image.at(x1, y1), fx * fy));
    return result;
}

// Linear filtering of an 8-bit texture as a fixed-function texture unit
// does it: sub-texel weights in 1/256 steps (truncated), and each blend of
// two texels, first along x, then along y, rounded to 8 bits.
Rgba sampleLinear8(const Image& image, double u, double v)
{
    // The position in 1/256 texels. With width 4, u = 0.4 gives 1.1 texels, 281.6 cut to 281,
    // which splits into texel 1 and weight 25.
    const long sx = long(std::floor((u * image.width - 0.5) * 256.0));
    const long sy = long(std::floor((v * image.height - 0.5) * 256.0));
    // The shift must round down for negative positions as well: -128 becomes texel -1 with weight
    // 128, and clamping then repeats the edge.
    const long ix = sx >> 8, iy = sy >> 8;
    const long wx = sx & 255, wy = sy & 255;
    const int x0 = clampIndex(ix, image.width), x1 = clampIndex(ix + 1, image.width);
    const int y0 = clampIndex(iy, image.height), y1 = clampIndex(iy + 1, image.height);
    // Adding 128 rounds to the nearest level: from 10 to 20 with weight 25 it is (250 + 128) >> 8
    // = 1, giving 11. Weight 0 returns the first texel exactly.
    auto lerp = [](long a, long b, long w) { return a + (((b - a) * w + 128) >> 8); };
    auto channel = [](const Rgba& c, int k) {
        return std::lround((k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a) * 255.0);
    };
    double out[4];
    for (int k = 0; k < 4; ++k) {
        const long top = lerp(channel(image.at(x0, y0), k), channel(image.at(x1, y0), k), wx);
        const long bottom = lerp(channel(image.at(x0, y1), k), channel(image.at(x1, y1), k), wx);
        out[k] = lerp(top, bottom, wy) / 255.0;
    }
    return Rgba{out[0], out[1], out[2], out[3]};
}

// Lets blurPass read the float frame and the 8-bit layers through the same code.
typedef std::function<Rgba(const Image&, double, double)> Reader;

// One blur pass into a w x h target, taps spaced one target texel apart.
Image blurPass(const Image& source, int w, int h, bool vertical, const Kernel& kernel, const Reader& read)
{
    Image target(w, h);
    const double du = vertical ? 0.0 : 1.0 / w;
    const double dv = vertical ? 1.0 / h : 0.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Coordinates are normalised from the target's pixel centre, so a source of another
            // size is rescaled by the same pass.
            const double u = (x + 0.5) / w;
            const double v = (y + 0.5) / h;
            Rgba sum = scaled(read(source, u, v), kernel.centre);
            for (size_t j = 0; j < kernel.pairWeights.size(); ++j) {
                const double o = kernel.pairOffsets[j];
                addTo(sum, scaled(read(source, u + du * o, v + dv * o), kernel.pairWeights[j]));
                addTo(sum, scaled(read(source, u - du * o, v - dv * o), kernel.pairWeights[j]));
            }
            // Rounded as it is stored, so the next pass reads 8-bit values and not the exact sum.
            target.at(x, y) = quantise8(sum);
        }
    }
    return target;
}

std::vector<Image> pyramid(const Image& input, const Settings& settings)
{
    // The setting is turned round, so a larger one lets darker pixels glow: 0.25 starts the glow
    // at luma 0.75. It is held in single precision, as is the upper end of the band below.
    const float threshold = float(1.0 - settings.threshold);
    const Reader plain = sampleLinear8;
    // Layer 0 reads the uploaded frame, a float texture.
    const Reader thresholded = [threshold](const Image& image, double u, double v) {
        const Rgba c = sampleLinearFloat(image, u, v);
        // Luma is taken from the straight colour; alpha is multiplied in afterwards, so the layers
        // hold premultiplied colour.
        const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        const double keep = SmoothStep(threshold, double(threshold + 0.01f), luma);
        return Rgba{c.r * c.a * keep, c.g * c.a * keep, c.b * c.a * keep, c.a * keep};
    };

    std::vector<Image> layers;
    const std::vector<std::pair<int, int>> sizes = layerSizes(input.width, input.height);
    for (size_t i = 0; i < sizes.size(); ++i) {
        // The blur widens with depth: layers 0 to 4 use scales 3 to 7.
        const Kernel kernel = kernelForScale(int(i) + 3);
        const int w = sizes[i].first, h = sizes[i].second;
        const Image& source = i == 0 ? input : layers.back();
        // The vertical pass does the resizing and, for layer 0, the threshold; the horizontal pass
        // then works at the target size. The source may refer to layers.back(), so it has to be
        // read before push_back can move the vector's contents.
        const Image intermediate = blurPass(source, w, h, true, kernel, i == 0 ? thresholded : plain);
        layers.push_back(blurPass(intermediate, w, h, false, kernel, plain));
    }
    return layers;
}

} // namespace

// Takes straight values from 0 to 1. Add is the one mode that needs a cap, and the two halves of
// Overlay meet at base 0.5, where both give the blend value.
double blendChannel(Mode mode, double base, double blend)
{
    switch (mode) {
    case Multiply:
        return base * blend;
    case Add:
        return std::min(base + blend, 1.0);
    case Lighten:
        return std::max(blend, base);
    case Screen:
        return 1.0 - (1.0 - base) * (1.0 - blend);
    case Overlay:
        return base < 0.5 ? 2.0 * base * blend : 1.0 - 2.0 * (1.0 - base) * (1.0 - blend);
    }
    return 0.0;
}

Kernel kernelForScale(int scale)
{
    Kernel kernel;
    const double sigma = scale;
    // The radius is where the Gaussian has dropped to 1/256. For scale 3 the cut is about -3.53
    // and the distance 7.97, floored to 7 and then made even, 8. The scale must lie between 1 and
    // 102, since beyond that the cut turns positive and the square root has no real value.
    const double cut = std::log(std::sqrt(sigma * sigma * 6.2831853) * 0.00390625);
    int radius = int(std::floor(std::sqrt(cut * (sigma * sigma * -2.0))));
    radius += radius % 2;

    // An even radius lets the side weights be taken in twos with none left over; the spare last
    // entry stays zero.
    std::vector<float> w(size_t(radius) + 2, 0.0f);
    float sum = 0.0f;
    for (int i = 0; i <= radius; ++i) {
        w[size_t(i)] = float(std::exp(-double(i * i) / (2.0 * sigma * sigma)) * (1.0 / std::sqrt(6.2831853 * sigma * sigma)));
        // Side weights count twice because they are used on both sides, so after the division the
        // whole kernel adds up to 1.
        sum += i == 0 ? w[0] : 2.0f * w[size_t(i)];
    }
    for (float& weight : w)
        weight /= sum;
    kernel.centre = w[0];
    for (int j = 0; j < radius / 2 + radius % 2; ++j) {
        const float a = w[size_t(2 * j + 1)], b = w[size_t(2 * j + 2)];
        kernel.pairWeights.push_back(a + b);
        // One filtered read between two texels replaces two reads. Weights 0.2 and 0.1 at
        // distances 1 and 2 become weight 0.3 at offset 0.4 / 0.3 = 1.33.
        kernel.pairOffsets.push_back((float(2 * j + 1) * a + float(2 * j + 2) * b) / (a + b));
    }
    return kernel;
}

std::vector<std::pair<int, int>> layerSizes(int width, int height)
{
    std::vector<std::pair<int, int>> sizes;
    // The longer side decides the count. For 17 x 3 the levels are 5, so there are 4 layers; for 2
    // x 2 they are 1, which leaves none. Both sides should be positive, since their logarithms are
    // taken.
    const int levels = int(std::max(std::ceil(std::log(double(width)) / kLn2), std::ceil(std::log(double(height)) / kLn2)));
    const int maxLevel = 10 >= levels ? levels - 1 : 10;
    const int layers = std::max(0, std::min(5, maxLevel));
    int w = width, h = height;
    for (int i = 0; i < layers; ++i) {
        sizes.push_back({w, h});
        w = std::max(1, int(std::ceil(w / 2.0)));
        h = std::max(1, int(std::ceil(h / 2.0)));
    }
    return sizes;
}

std::vector<double> layerWeights(int layers, double intensity, double size)
{
    std::vector<double> weights;
    for (int i = 0; i < layers; ++i) {
        // x falls from 1 for the first layer to 1 / layers for the last. With five layers, size
        // 0.5 and intensity 1, the first weight is 0.5 and the last 0.2 * 0.5 + 0.8 * 1.0 = 0.9.
        // With no layers the loop does not run, so nothing is divided by zero.
        const float x = float(1.0 - i * (1.0 / layers));
        weights.push_back(double(float(x * size + (1.0 - x) * ((1.0 + 1.0 / layers) - x))) * intensity);
    }
    return weights;
}

// The base is straight, the glow premultiplied and the result premultiplied.
Rgba blendTexel(Mode mode, const Rgba& straightBase, const Rgba& glow)
{
    const Rgba origin = straightBase;
    // A nearly absent glow returns the base, premultiplied, before anything is divided by the
    // glow's alpha.
    if (glow.a < 0.0001)
        return Rgba{origin.r * origin.a, origin.g * origin.a, origin.b * origin.a, origin.a};
    const double sa = glow.a;
    const double ba = std::min(origin.a, sa);
    const double s[3] = {glow.r / sa, glow.g / sa, glow.b / sa};
    const double b[3] = {origin.r, origin.g, origin.b};
    const double f = sa + ba * (1.0 - sa);
    double out[3];
    for (int c = 0; c < 3; ++c) {
        // Example for Add: an opaque base of 0.4 under glow of alpha 0.5 and straight colour 0.8
        // has ba = 0.5 and f = 0.75. The colour is 0.4 / 3 + 2 / 3 * 0.9 = 0.733, and the result
        // 0.2 + 0.367 = 0.567 with alpha 1.
        const double colour =
            (1.0 - sa / f) * b[c] + (sa / f) * ((1.0 - ba) * s[c] + ba * blendChannel(mode, b[c], s[c]));
        out[c] = b[c] * origin.a * (1.0 - sa) + colour * sa;
    }
    return Rgba{out[0], out[1], out[2], origin.a * (1.0 - sa) + sa};
}

Image mergedGlow(const Image& input, const Settings& settings)
{
    const std::vector<Image> layers = pyramid(input, settings);
    const std::vector<double> weights = layerWeights(int(layers.size()), settings.intensity, settings.size);
    Image merged(input.width, input.height);
    for (int y = 0; y < input.height; ++y) {
        for (int x = 0; x < input.width; ++x) {
            // All layers are read at the same normalised position, which enlarges the small ones.
            // A frame without layers keeps a zero sum, and blendTexel then leaves its picture as
            // it was.
            Rgba sum;
            for (size_t i = 0; i < layers.size(); ++i)
                addTo(sum, scaled(sampleLinear8(layers[i], (x + 0.5) / input.width, (y + 0.5) / input.height),
                                  weights[i]));
            merged.at(x, y) = quantise8(sum);
        }
    }
    return merged;
}

Image render(const Image& input, const Settings& settings)
{
    const Image merged = mergedGlow(input, settings);
    Image output(input.width, input.height);
    for (int y = 0; y < input.height; ++y) {
        for (int x = 0; x < input.width; ++x) {
            // The premultiplied result is rounded before the division and the straight colour once
            // more after it; merging the two roundings would change the expected values.
            const Rgba target = quantise8(blendTexel(settings.mode, input.at(x, y), merged.at(x, y)));
            // Without alpha there is nothing to divide by, so the pixel keeps the value the new
            // image started with.
            if (target.a == 0.0)
                continue;
            output.at(x, y) = quantise8(Rgba{target.r / target.a, target.g / target.a, target.b / target.a, target.a});
        }
    }
    return output;
}

} // namespace BloomReference
