/*
 * Expected takes one output pixel through the whole pass: StripOf finds its strip and slide, the
 * sampling point moves by that slide, input and layer are sampled there in the same edge mode,
 * then mixed and premultiplied. Every call walks the strips from index 0 and keeps no state
 * between pixels. Doubt found along the way gathers in the strip's flag, and Expected adds its own
 * seam check to it.
 */
#include "SlicerReference.h"

#include <algorithm>
#include <cmath>

namespace SlicerReference {

using TamrelTest::Colour;
using TamrelTest::Picture;

namespace {

const float kDegreesToRadians = 0.017453292519943f;

// How close to a decision a single-precision value must come before the
// GPU's sine and the CPU's may fall on different sides of it.
const float kHashMargin = 2e-3f;
const float kDistMargin = 2e-2f;
const double kSeamMargin = 1e-3;

float Fract(float v) { return v - std::floor(v); }

// Fract jumps between just under 1 and 0, so a tiny difference in the sine can throw the hash to
// the other end of its range.
bool NearWrap(float hash) { return hash < kHashMargin || hash > 1.0f - kHashMargin; }

float StripSize(int index, float segSize, const Settings& s, bool& ambiguous)
{
    const float h = Hash(float(index), float(s.sizeSeed / 10000.0));
    if (s.sizeRandom != 0 && NearWrap(h))
        ambiguous = true;
    const float random = (h * 2.0f - 1.0f) * float(s.sizeRandom);
    // The floor of one pixel keeps the walk in StripOf advancing even when the random part cancels
    // the width. With segSize 10, sizeRandom 0.5 and hash 0.25 the strip is 7.5 wide.
    return std::max(1.0f, segSize + random * segSize);
}

// The colour a layer shows at texture coordinate t in edge mode `edge`.
Colour Sample(const Picture& picture, double u, double v, int edge)
{
    auto map = [edge](double t) {
        if (edge == kRepeat)
            return std::fabs(t - std::floor(t));
        if (edge == kMirror) {
            const double f = t - std::floor(t);
            // Odd tiles run backwards: t = 1.25 has floor 1 and f = 0.25, so it reads 0.75.
            return TamrelTest::GlslMod(std::floor(t), 2.0) != 0.0 ? 1.0 - f : f;
        }
        return t;
    };
    Colour c = picture.bilinear(map(u), map(v));
    if (edge == kNormal && !(u >= 0 && u < 1 && v >= 0 && v < 1))
        c = Colour{0, 0, 0, 0};
    return c;
}

bool NearSeam(double t) { return std::fabs(t - std::round(t)) < kSeamMargin; }

} // namespace

float Hash(float x, float y)
{
    const float d = x * 12.98f + y * 78.233f;
    return Fract(std::sin(d) * 58.54f);
}

Strip StripOf(int x, int y, int width, int height, const Settings& s)
{
    Strip strip;
    const float theta = float(s.angle) * kDegreesToRadians;
    const float onX = std::sin(theta), onY = std::cos(theta);
    // The extent across the strips and the distance from the start corner,
    // the corner lowest along the across axis n = (cos, -sin).
    const float nX = onY, nY = -onX;
    const float corners[4][2] = {{0, 0}, {float(width), 0}, {0, float(height)}, {float(width), float(height)}};
    float lowest = 1e30f, highest = -1e30f;
    for (const auto& c : corners) {
        lowest = std::min(lowest, nX * c[0] + nY * c[1]);
        highest = std::max(highest, nX * c[0] + nY * c[1]);
    }
    strip.maxDist = highest - lowest;
    // At angle 0 the pixel x = 3 lies at 3.5; at 90 degrees n is about (0, -1), so distance counts
    // from the largest y.
    strip.dist = nX * (x + 0.5f) + nY * (y + 0.5f) - lowest;

    const int slices = std::min(std::max(s.slices, 1), 2000);
    const float segSize = strip.maxDist / float(slices);
    strip.index = 0;
    strip.startDist = 0;
    strip.endDist = StripSize(0, segSize, s, strip.ambiguous);
    // Widths vary, so borders are only known by summing. A doubtful width flags each later strip
    // too, as it shifts their borders. A pixel exactly on a border stays in the earlier strip.
    while (strip.dist > strip.endDist) {
        strip.startDist = strip.endDist;
        ++strip.index;
        strip.endDist = strip.startDist + StripSize(strip.index, segSize, s, strip.ambiguous);
    }
    if (strip.dist - strip.startDist < kDistMargin && strip.index > 0)
        strip.ambiguous = true;
    if (strip.endDist - strip.dist < kDistMargin)
        strip.ambiguous = true;

    // The added 2, and 4 for the layer below, keep the three hashes apart when their seeds are
    // equal.
    const float offsetHash = Hash(float(strip.index), float(s.offsetSeed / 10000.0) + 2.0f);
    if (s.offsetRandom != 0 && NearWrap(offsetHash))
        strip.ambiguous = true;
    const float bothWays = (offsetHash * 2.0f - 1.0f) * float(s.offsetRandom);
    const float oneWay = offsetHash * float(s.offsetRandom);
    // With hash 0.75, offsetRandom 0.5 and maxDist 100 the slide is 25 both ways, 37.5 one way.
    strip.offset = (s.bothDirections ? bothWays : oneWay) * strip.maxDist;

    const float layerHash = Hash(float(strip.index), float(s.layerSeed / 10000.0) + 4.0f);
    strip.showsLayer = layerHash >= 0.4999f;
    if (std::fabs(layerHash - 0.4999f) < kHashMargin)
        strip.ambiguous = true;
    return strip;
}

Result Expected(const Picture& input, const Picture* layer, int x, int y, const Settings& s)
{
    const Strip strip = StripOf(x, y, input.width(), input.height(), s);
    const double theta = double(float(s.angle) * kDegreesToRadians);
    const double posX = x + 0.5 + std::sin(theta) * strip.offset;
    const double posY = y + 0.5 + std::cos(theta) * strip.offset;
    const double u = posX / input.width(), v = posY / input.height();

    Result result;
    result.ambiguous = strip.ambiguous || (s.edge != kClamp && (NearSeam(u) || NearSeam(v)));
    const Colour base = Sample(input, u, v, s.edge);
    Colour shown = base;
    if (layer && strip.showsLayer) {
        Colour over = Sample(*layer, u, v, s.edge);
        over.a *= s.layerOpacity;
        // Colours are mixed unpremultiplied, so premultiplying must come last. Alphas of 0.5 and
        // 0.5 give 0.75.
        shown = Colour{base.r + (over.r - base.r) * over.a, base.g + (over.g - base.g) * over.a,
                       base.b + (over.b - base.b) * over.a, base.a * (1.0 - over.a) + over.a};
    }
    result.premultiplied = TamrelTest::Premultiplied(shown);
    return result;
}

} // namespace SlicerReference
