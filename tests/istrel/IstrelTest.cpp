// The fast blur through the stand-in host: identity at amount 0, flat
// pictures staying flat, the kernel's weights at "1x", clean edges against
// transparency, failed reads and tiny layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Renderers/GaussianKernel.h"
#include "TamrelHost/TamrelHost.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using Tamrel::UnitTest::GaussianKernel;

namespace {

// One 8-bit code as a fraction. The tolerances below are multiples of it.
const double kStep = 1.0 / 255.0;

World Flat(int width, int height, const Rgba& colour)
{
    World world(width, height, Depth::Eight);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            world.set(x, y, colour);
    return world;
}

// Largest and average error over the four channels, both in fractions of full scale.
struct Difference {
    double max = 0.0;
    double mean = 0.0;
};

// Premultiplied colour and alpha of two pictures compared: what an 8-bit
// premultiplied render target can keep of a straight picture.
Difference ComparePremultiplied(const World& a, const World& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Rgba p = a.get(x, y), q = b.get(x, y);
            // Where both alphas are 0 the colours drop out, so whatever straight colour is left
            // under a transparent pixel does not count as a difference.
            const double e[4] = {std::fabs(p.r * p.a - q.r * q.a), std::fabs(p.g * p.a - q.g * q.a),
                                 std::fabs(p.b * p.a - q.b * q.a), std::fabs(p.a - q.a)};
            for (double v : e) {
                d.max = std::max(d.max, v);
                d.mean += v;
            }
        }
    }
    // The divisor is the number of channel values, so the pictures must not be empty. The second
    // picture is read at the coordinates of the first and has to be at least as large.
    d.mean /= 4.0 * a.width() * a.height();
    return d;
}

// The fast blur on the CPU for an opaque picture, in straight colour:
// reduce by `level` with a bilinear read at each reduced texel's centre (the
// smoothed read lands exactly on the centre there), blur vertically then
// horizontally with the kernel's texel weights (edges clamped), enlarge
// with the same read.
struct Plane {
    int width = 0, height = 0;
    std::vector<Rgba> texels;
    Plane(int w, int h) : width(w), height(h), texels(size_t(w) * size_t(h)) {}
    // Unchecked access for writing. Reads that may fall outside go through clamped(), which
    // repeats the edge texels and also works on a const plane.
    Rgba& at(int x, int y) { return texels[size_t(y) * size_t(width) + size_t(x)]; }
    Rgba clamped(int x, int y) const
    {
        x = std::min(std::max(x, 0), width - 1);
        y = std::min(std::max(y, 0), height - 1);
        return texels[size_t(y) * size_t(width) + size_t(x)];
    }
};

// Interpolates straight channels, alpha included, in double and narrows only the result. The
// factor is not clamped; callers pass 0 to 1.
Rgba Mix(const Rgba& a, const Rgba& b, double t)
{
    return {float(a.r + (b.r - a.r) * t), float(a.g + (b.g - a.g) * t), float(a.b + (b.b - a.b) * t),
            float(a.a + (b.a - a.a) * t)};
}

Plane Resample(const Plane& source, int width, int height)
{
    Plane out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Maps the centre of an output pixel into source texel indices. Halving 64 to 32,
            // pixel 0 lands on 0.5 * 2 - 0.5 = 0.5, the even average of texels 0 and 1.
            const double px = (x + 0.5) * source.width / width - 0.5;
            const double py = (y + 0.5) * source.height / height - 0.5;
            // The floor matters when enlarging: pixel 0 of 64 read from 32 texels lands on -0.25,
            // which gives index -1 and fraction 0.75, and both neighbours clamp to texel 0.
            // Truncation would give index 0 and a negative fraction.
            const int ix = int(std::floor(px)), iy = int(std::floor(py));
            const double fx = px - ix, fy = py - iy;
            const Rgba bottom = Mix(source.clamped(ix, iy), source.clamped(ix + 1, iy), fx);
            const Rgba top = Mix(source.clamped(ix, iy + 1), source.clamped(ix + 1, iy + 1), fx);
            out.at(x, y) = Mix(bottom, top, fy);
        }
    }
    return out;
}

// One pass of the separable blur along the unit step (dx, dy). The weights hold half of a
// symmetric kernel, centre first, so the entry at |i| serves both sides. The sum is not divided by
// the total weight, so the kernel has to be normalised already.
Plane Blur1D(const Plane& source, const std::vector<float>& w, int dx, int dy)
{
    Plane out(source.width, source.height);
    const int radius = int(w.size()) - 1;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int i = -radius; i <= radius; ++i) {
                const Rgba t = source.clamped(x + i * dx, y + i * dy);
                const double weight = w[size_t(std::abs(i))];
                sum[0] += t.r * weight, sum[1] += t.g * weight, sum[2] += t.b * weight, sum[3] += t.a * weight;
            }
            out.at(x, y) = {float(sum[0]), float(sum[1]), float(sum[2]), float(sum[3])};
        }
    }
    return out;
}

// The scale is the kernel's sigma in reduced texels, so on the full picture the blur is about
// level times as wide.
Plane FastBlurReference(const World& input, int level, int scale)
{
    Plane full(input.width(), input.height());
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x)
            full.at(x, y) = input.get(x, y);
    // Integer division sets the reduced size, so the real ratio can differ from the level: 51 x 37
    // at level 2 becomes 25 x 18. The lower bound of 1 keeps a side shorter than the level from
    // vanishing.
    const Plane reduced =
        Resample(full, std::max(1, input.width() / level), std::max(1, input.height() / level));
    const GaussianKernel kernel(GaussianKernel::SampleRadiusForSigma(scale), scale);
    const Plane blurred = Blur1D(Blur1D(reduced, kernel.texelWeights(), 0, 1), kernel.texelWeights(), 1, 0);
    return Resample(blurred, input.width(), input.height());
}

// An opaque picture with smooth ramps, a bright block and a thin line.
World OpaquePattern(int width, int height)
{
    World world(width, height, Depth::Eight);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha is 1 over the whole picture, so straight and premultiplied colour agree and
            // the reference can blur straight values.
            Rgba c = {float(x) / float(width), float(y) / float(height), 0.3f, 1.0f};
            if (x >= width / 3 && x < width / 3 + 7 && y >= height / 4 && y < height / 4 + 5)
                c = {1.0f, 0.9f, 0.1f, 1.0f};
            if (y == (2 * height) / 3)
                c = {0.0f, 0.0f, 1.0f, 1.0f};
            world.set(x, y, c);
        }
    }
    return world;
}

class IstrelTest : public TamrelTest::PluginTest {
protected:
    IstrelTest() : PluginTest("Istrel", 0) {}

    void TearDown() override
    {
        // Parameters checked out during a render must have been checked in again, also after a
        // failed read. The count is taken before the base class tears down.
        EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
        PluginTest::TearDown();
    }

    using InstanceControls::set;
    // Declaring this overload would hide the inherited set(), hence the using-declaration above;
    // the two calls inside resolve to the inherited one.
    void set(int strength, int amount)
    {
        set("Blur Strength", std::to_string(strength));
        set("Blur Amount", std::to_string(amount));
    }
};

} // namespace

TEST_F(IstrelTest, AmountZeroIsTheIdentity)
{
    World input = makeSampleFrame(160, 90, Depth::Eight);
    for (int strength = 1; strength <= 4; ++strength) {
        set(strength, 0);
        const Difference d = ComparePremultiplied(render(input), input);
        // The maximum allows one code of rounding with a little slack, and the tight mean keeps
        // that from happening across the picture.
        EXPECT_LE(d.max, kStep * 1.01) << strength << "x";
        EXPECT_LE(d.mean, kStep * 0.3) << strength << "x";
    }
}

TEST_F(IstrelTest, FlatPicturesStayFlat)
{
    const Rgba colours[] = {{0.8f, 0.4f, 0.2f, 1.0f}, {0.8f, 0.4f, 0.2f, 0.6f}};
    for (const Rgba& colour : colours) {
        // Neither 67 nor 41 divides by 2, 3 or 4, so the reduced sizes are rounded down. Amount 60
        // exceeds the picture's height, so edge handling also has to preserve the colour.
        World input = Flat(67, 41, colour);
        for (int strength = 1; strength <= 4; ++strength) {
            for (int amount : {0, 1, 2, 3, 8, 20, 60}) {
                set(strength, amount);
                const Difference d = ComparePremultiplied(render(input), input);
                EXPECT_LE(d.max, kStep * 1.01) << strength << "x amount " << amount << " alpha " << colour.a;
            }
        }
    }
}

// Blurring a single white pixel returns the kernel itself. As the blur runs in two passes, the
// value at an offset is the product of the horizontal and vertical weights.
TEST_F(IstrelTest, OneTimesImpulseGivesTheKernelsProductWeights)
{
    const int size = 41, centre = 20;
    // The background is opaque black: colour then shows the weights alone, and alpha has to stay
    // 1.
    World input = Flat(size, size, {0.0f, 0.0f, 0.0f, 1.0f});
    input.set(centre, centre, {1.0f, 1.0f, 1.0f, 1.0f});
    for (int amount : {1, 2, 3, 5}) {
        set(1, amount);
        const World output = render(input);
        const GaussianKernel kernel(GaussianKernel::SampleRadiusForSigma(amount), amount);
        const std::vector<float>& w = kernel.texelWeights();
        // Offsets past the end of the weight table count as 0, so a blur that spreads further than
        // its kernel fails too.
        auto weight = [&w](int d) { return size_t(std::abs(d)) < w.size() ? double(w[size_t(std::abs(d))]) : 0.0; };
        double maxError = 0.0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double expected = weight(x - centre) * weight(y - centre);
                const Rgba p = output.get(x, y);
                maxError = std::max({maxError, std::fabs(p.r - expected), std::fabs(p.g - expected),
                                     std::fabs(p.b - expected), std::fabs(p.a - 1.0)});
            }
        }
        // Just over half a code, which is what rounding to the nearest 8-bit value may cost.
        EXPECT_LE(maxError, kStep * 0.51) << "amount " << amount;
    }
}

TEST_F(IstrelTest, ReducedBlurMatchesTheCpuPipelineOnOpaquePictures)
{
    // Strength, amount and sizes that divide evenly and that do not.
    struct Case {
        int strength, amount, width, height;
    };
    // The reduced sizes are 32 x 24, 25 x 18, 16 x 12 and 15 x 11.
    const Case cases[] = {{2, 8, 64, 48}, {2, 3, 51, 37}, {3, 2, 50, 37}, {4, 5, 61, 44}};
    for (const Case& c : cases) {
        World input = OpaquePattern(c.width, c.height);
        set(c.strength, c.amount);
        const World output = render(input);
        const Plane expected = FastBlurReference(input, c.strength, c.amount);
        double maxError = 0.0, meanError = 0.0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Rgba p = output.get(x, y), q = expected.clamped(x, y);
                const double e[4] = {std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b),
                                     std::fabs(p.a - q.a)};
                for (double v : e) {
                    maxError = std::max(maxError, v);
                    meanError += v;
                }
            }
        }
        meanError /= 4.0 * c.width * c.height;
        // Rounding the output takes half a code of this bound; the rest is left for differences
        // between the GPU's stages and the reference in floats.
        EXPECT_LE(maxError, kStep * 1.5) << c.strength << "x amount " << c.amount << " " << c.width << "x"
                                         << c.height;
        EXPECT_LE(meanError, kStep * 0.3) << c.strength << "x amount " << c.amount;
    }
}

TEST_F(IstrelTest, EdgesAgainstTransparencyKeepTheirColour)
{
    const Rgba colour = {1.0f, 0.5f, 0.25f, 1.0f};
    // The block set below leaves 20 columns free at the left and right and 14 rows above and
    // below, so its soft edge fades into transparent pixels on four sides.
    World input(64, 48, Depth::Eight);
    for (int y = 14; y < 34; ++y)
        for (int x = 20; x < 44; ++x)
            input.set(x, y, colour);
    for (int strength : {1, 2, 4}) {
        set(strength, 6);
        const World output = render(input);
        int edgePixels = 0;
        for (int y = 0; y < output.height(); ++y) {
            for (int x = 0; x < output.width(); ++x) {
                const Rgba p = output.get(x, y);
                // Colour divided by a very small alpha is too coarse to judge. At alpha 0.05 the
                // tolerance below is already 11 codes.
                if (p.a < 0.05f)
                    continue;
                if (p.a < 0.95f)
                    ++edgePixels;
                // The 8-bit premultiplied target keeps colour to 0.5/255 of
                // alpha.
                const double tolerance = 0.5 * kStep / p.a + kStep;
                EXPECT_NEAR(p.r, colour.r, tolerance) << x << "," << y << " " << strength << "x";
                EXPECT_NEAR(p.g, colour.g, tolerance) << x << "," << y << " " << strength << "x";
                EXPECT_NEAR(p.b, colour.b, tolerance) << x << "," << y << " " << strength << "x";
            }
        }
        // Proves that there was a blur to check: the sharp input has no partly transparent pixels
        // and would pass the colour checks unchanged.
        EXPECT_GT(edgePixels, 100) << strength << "x";
    }
}

TEST_F(IstrelTest, FailedReadsKeepTheBlurFromFrameToFrame)
{
    World input = makeSampleFrame(96, 64, Depth::Eight);
    set(4, 8);
    // This successful render is what gives the effect its last known values, so it has to come
    // before the failure is switched on.
    const World reference = render(input);

    // "Blur Strength" can no longer be read: the frame is drawn with the last
    // value, every time, and the host hears of the failure.
    mEffect->failures().failCheckoutParamIndex = 1;
    // Later frames repeat the failing read, so a value kept for one frame but lost on the next
    // would show. The match is exact because the same settings are drawn again.
    for (int frame = 0; frame < 3; ++frame) {
        const Difference d = ComparePremultiplied(render(input, PF_Err_BAD_CALLBACK_PARAM), reference);
        EXPECT_EQ(d.max, 0.0) << "frame " << frame;
    }
}

TEST_F(IstrelTest, UnreadParametersStartAtTheirDefaults)
{
    // Nothing has been rendered on this instance yet, so there is no earlier value to fall back
    // on. The amount of 30 cannot be read, and the frame must equal one drawn at 8.
    World input = makeSampleFrame(96, 64, Depth::Eight);
    mEffect->failures().failCheckoutParamIndex = 2;
    set(1, 30);
    const World unread = render(input, PF_Err_BAD_CALLBACK_PARAM);
    mEffect->failures().failCheckoutParamIndex = -1;
    set(1, 8);
    EXPECT_EQ(ComparePremultiplied(unread, render(input)).max, 0.0);
}

TEST_F(IstrelTest, PreviewDownsamplingScalesTheAmount)
{
    World input = makeSampleFrame(96, 64, Depth::Eight);
    // At quarter resolution amount 3 truncates to 0: "3x" blurs at scale 1
    // with half its factor, rounded (2), ...
    set(2, 1);
    // Drawn at full resolution, before the downsampling is set, as the picture the reduced preview
    // has to reproduce exactly.
    const World halfLevel = render(input);
    mEffect->setDownsample(4);
    set(3, 3);
    EXPECT_EQ(ComparePremultiplied(render(input), halfLevel).max, 0.0);
    // ... while "1x" copies.
    set(1, 3);
    EXPECT_LE(ComparePremultiplied(render(input), input).max, kStep * 1.01);
    // Amount 8 becomes 2 at the same factor.
    set(4, 8);
    const World quarter = render(input);
    // Back to full resolution, so that amount 2 is used as it stands; 8 / 4 gives the same 2.
    mEffect->setDownsample(1);
    set(4, 2);
    EXPECT_EQ(ComparePremultiplied(render(input), quarter).max, 0.0);
}

TEST_F(IstrelTest, TinyLayersRender)
{
    const Rgba colour = {0.2f, 0.6f, 1.0f, 0.8f};
    // Most of these sides are shorter than the strength of 4, so dividing by it would give 0
    // texels, and amount 60 reaches far beyond every edge. The flat colour still has to come back.
    const int sizes[][2] = {{1, 1}, {2, 3}, {3, 1}, {1, 7}, {5, 2}};
    for (const auto& size : sizes) {
        World input = Flat(size[0], size[1], colour);
        for (int strength : {1, 4}) {
            for (int amount : {1, 60}) {
                set(strength, amount);
                const Difference d = ComparePremultiplied(render(input), input);
                EXPECT_LE(d.max, kStep * 1.01) << size[0] << "x" << size[1] << " " << strength << "x " << amount;
            }
        }
    }
}
