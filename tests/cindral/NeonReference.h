#pragma once
// The neon's per-pixel maths worked out on the CPU in double precision: the
// distance the map holds for a pixel distance, and the premultiplied colour
// the strokes (alone or over the layer) give at a map value. Colours by loop
// or gradient. The shader's hash cannot be reproduced off the GPU, so the
// random choices come in as their outcome: which strokes the random
// direction shows, and each stroke's glow strength.

#include <array>
#include <vector>

#include "support/ReferenceImage.h"

namespace NeonReference {

using TamrelTest::Rgba;

struct Settings {
    int strokeCount = 3;
    double startPx = 1, endPx = 100, strokeWidth = 10, glowSize = 50;
    int direction = 0;          // 0 Inner->Outer, 1 Outer->Inner, 2 Random
    unsigned randomShown = 0;   // Random: bit k set when stroke k (below 32) is shown
    double visibility = 1.0;
    int colorType = 0;          // 0 Loop, 2 Gradient
    int colorCount = 3;
    std::array<Rgba, 8> colors{};
    double glowOpacity = 0.3;
    // Per-stroke glow strength (a randomised glow); empty: "Glow Opacity".
    std::vector<double> glowStrengths;
    int composite = 0;          // 0 Only Neon, 1 Neon And Origin
};

// The defaults of the eight colours.
std::array<Rgba, 8> DefaultColors();

// What the map holds at `pixels` from the shape: the distance in units of
// the end distance, gamma-encoded and squared.
double MapValue(double pixels, double endPx);

// The map along a row of a layer whose distances change only along the
// row (`pixels` per column), smoothed with sigma round(`blur`): the encoded
// distances blurred with the normalised Gaussian texel weights (clamped at
// the row's ends), then squared. Below 1 no smoothing: MapValue per column.
std::vector<double> MapRow(const std::vector<double>& pixels, double endPx, double blur);

// The colour written for map value `dist` over the straight layer colour
// `origin`: premultiplied, clamped to 0..1, colour not above alpha.
Rgba Shade(const Settings& setup, double dist, const Rgba& origin);

} // namespace NeonReference
