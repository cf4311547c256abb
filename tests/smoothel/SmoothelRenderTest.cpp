// The bilateral filter end to end through the stand-in host, on the
// smart-render road: rendered pixels against the weighted sums worked out on
// the CPU (BilateralReference) and against hand-derived pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "BilateralReference.h"
#include "PreviewPictures.h"
#include "TamrelHost/TamrelHost.h"
#include "support/HostChecks.h"
#include "support/PictureWorlds.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using BilateralReference::Picture;
using BilateralReference::Rgb;

namespace {

const int kBlurScale = 1;

// Deterministic noise in -amplitude..amplitude.
double Noise(int x, int y, int channel, double amplitude)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(channel + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (double(h % 1001) / 500.0 - 1.0) * amplitude;
}

// A smooth colour field with noise of the order of the colour sigma (so
// the colour weights matter), a step of 0.2 in the middle, a sharp step to
// a far colour in the right third, and translucent rows at the bottom (the
// filter works on straight colours; alpha is the centre's).
Picture NoisyPicture(int width, int height)
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c{0.3 + 0.2 * x / width, 0.5 - 0.1 * y / height, 0.4};
            if (y >= height / 3 && y < 2 * height / 3)
                c.b += 0.2;
            if (x >= 2 * width / 3)
                c = {0.9, 0.85, 0.1};
            c.r += Noise(x, y, 0, 0.1);
            c.g += Noise(x, y, 1, 0.1);
            c.b += Noise(x, y, 2, 0.1);
            p.rgb[p.index(x, y)] = c;
            if (y >= 3 * height / 4)
                p.alpha[p.index(x, y)] = 0.35 + 0.15 * ((3 * x + y) % 5);
        }
    return p;
}

// What the host should receive: the filter of the picture the world holds.
Picture Expected(const Picture& input, int halfTaps)
{
    Picture out = input;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            out.rgb[out.index(x, y)] = BilateralReference::Filter(input, x, y, halfTaps);
    return out;
}

class SmoothelRender : public TamrelTest::PluginTest {
protected:
    SmoothelRender() : PluginTest("Smoothel", 8) {}

    // Straight into the host's value, so values outside the range reach the
    // plug-in as a damaged project would hand them.
    void setBlurScale(A_long value) { setSlider(kBlurScale, value); }
};

} // namespace

TEST_F(SmoothelRender, DeclaresItsParameterAndSmartRendering)
{
    std::string about;
    ASSERT_EQ(mEffect->about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Smoothel v1.0\rSmoothel");
    EXPECT_TRUE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x80001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0);
    EXPECT_EQ(mEffect->outData().out_flags2, 0x400);
    EXPECT_TRUE(mEffect->warnings().empty());

    ASSERT_EQ(mEffect->params().size(), 2u);
    EXPECT_EQ(mEffect->outData().num_params, 2);
    const ParamRecord& p = mEffect->params()[1];
    EXPECT_EQ(p.name(), "Blur Scale");
    EXPECT_EQ(p.def.param_type, PF_Param_SLIDER);
    EXPECT_EQ(p.def.uu.id, 1);
    EXPECT_EQ(p.def.flags, 0);
    EXPECT_EQ(p.def.ui_flags, 0);
    EXPECT_EQ(p.def.u.sd.valid_min, 0);
    EXPECT_EQ(p.def.u.sd.valid_max, 60);
    EXPECT_EQ(p.def.u.sd.slider_min, 0);
    EXPECT_EQ(p.def.u.sd.slider_max, 60);
    EXPECT_EQ(p.def.u.sd.dephault, 0);
    EXPECT_EQ(p.def.u.sd.value, 0);
}

// Taps per axis: 0, 1 and 2 give the centre alone, odd values that many,
// even values one fewer; the sum of the weighted taps matches the CPU.
TEST_F(SmoothelRender, FilterMatchesTheWeightedSumOnTheCpu)
{
    struct Row {
        A_long blurScale;
        int halfTaps;
    } rows[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {7, 3}, {15, 7}, {30, 14}, {60, 29}};
    World input = PictureWorlds::Make(NoisyPicture(40, 30), Depth::Eight, 12);
    const Picture read = PictureWorlds::Read(input);
    for (const Row& row : rows) {
        SCOPED_TRACE("Blur Scale " + std::to_string(row.blurScale));
        setBlurScale(row.blurScale);
        World output = render(input);
        const Picture expected = Expected(read, row.halfTaps);
        const PictureWorlds::Difference d = PictureWorlds::Compare(expected, output);
        EXPECT_LE(d.max, 2.0) << d.describe();
        EXPECT_LE(d.mean, 0.4) << d.describe();
        // The picture is one the filter visibly changes.
        if (row.halfTaps >= 3) {
            EXPECT_GT(PictureWorlds::Compare(expected, input).mean, 1.0);
        }
        if (row.halfTaps == 0) {
            // One tap: the input itself.
            const PictureWorlds::Difference same = PictureWorlds::Compare(read, output);
            EXPECT_LE(same.max, 1.0) << same.describe();
        }
    }
}

TEST_F(SmoothelRender, EvenScalesFilterLikeTheOddScaleBelow)
{
    World input = PictureWorlds::Make(NoisyPicture(32, 24), Depth::Eight);
    for (A_long odd : {3, 9, 15}) {
        SCOPED_TRACE("Blur Scale " + std::to_string(odd) + " and " + std::to_string(odd + 1));
        setBlurScale(odd);
        World a = render(input);
        setBlurScale(odd + 1);
        World b = render(input);
        EXPECT_TRUE(TamrelTest::SamePixels(a, b));
    }
}

// The value sizes the shader's loops and kernel: values beyond the range
// filter as the nearest end of it.
TEST_F(SmoothelRender, ValuesBeyondTheRangeFilterAsItsEnds)
{
    World input = PictureWorlds::Make(NoisyPicture(36, 20), Depth::Eight);
    const Picture read = PictureWorlds::Read(input);
    struct Row {
        A_long value;
        A_long asValue;
    } rows[] = {{61, 60}, {1000, 60}, {-1, 0}, {-100000, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE("Blur Scale " + std::to_string(row.value));
        setBlurScale(row.asValue);
        World want = render(input);
        setBlurScale(row.value);
        World got = render(input);
        EXPECT_TRUE(TamrelTest::SamePixels(want, got));
    }
    setBlurScale(1000);
    World output = render(input);
    const Picture expected = Expected(read, 29);
    const PictureWorlds::Difference d = PictureWorlds::Compare(expected, output);
    EXPECT_LE(d.max, 2.0) << d.describe();
}

// Worked out by hand: a flat picture has nothing to mix; across an edge of
// colours far apart (distance 1.7 against the colour sigma 0.1) the far side
// weighs nothing, so the edge stays sharp, also where taps reach past the
// frame and read the edge texels.
TEST_F(SmoothelRender, FlatAndHardEdgedPicturesStayAsTheyAre)
{
    Picture flat(30, 20);
    for (auto& c : flat.rgb)
        c = {0.8, 0.4, 0.2};
    Picture edge(30, 20);
    for (int y = 0; y < edge.height; ++y)
        for (int x = 0; x < edge.width; ++x)
            edge.rgb[edge.index(x, y)] = x < 13 ? Rgb{0, 0, 0} : Rgb{1, 1, 1};
    for (const Picture* picture : {&flat, &edge}) {
        World input = PictureWorlds::Make(*picture, Depth::Eight);
        setBlurScale(31);
        World output = render(input);
        const PictureWorlds::Difference d = PictureWorlds::Compare(*picture, output);
        EXPECT_LE(d.max, 1.0) << d.describe();
    }
}

// A preview filters over the same stretch of the picture as the full render:
// the kernel's reach and spatial sigma are full-resolution pixels, divided
// by the downsample factor.
TEST_F(SmoothelRender, PreviewShowsTheFullRenderReduced)
{
    World input = PictureWorlds::Make(PreviewPictures::Stripes(96, 72, {0.5, 0.4, 0.3}), Depth::Eight);
    for (A_long blurScale : {9, 13}) {
        setBlurScale(blurScale);
        mEffect->setDownsample(1);
        World full = render(input);
        const Picture read = PictureWorlds::Read(full);
        // The filter visibly changes the stripes.
        EXPECT_GT(PictureWorlds::Compare(PictureWorlds::Read(input), full).mean, 1.0);
        for (int factor : {2, 3}) {
            SCOPED_TRACE("Blur Scale " + std::to_string(blurScale) + " at 1/" + std::to_string(factor));
            mEffect->setDownsample(factor);
            mEffect->setLayerSize(input.width(), input.height());
            World reducedInput = input.downsampled(factor);
            World preview = render(reducedInput);
            const PictureWorlds::Difference d = PictureWorlds::Compare(PreviewPictures::BoxReduced(read, factor), preview);
            // Unscaled, the preview's kernel reaches two or three times as
            // far and flattens the stripes: a mean of 1.4 to 2.6.
            EXPECT_LE(d.max, 4.0) << d.describe();
            EXPECT_LE(d.mean, 0.8) << d.describe();
        }
    }
}

// A failed checkout reads 0 (the input unchanged); the frame is still drawn
// and written, and the host hears the error. The next frame is whole again.
TEST_F(SmoothelRender, FailedCheckoutDrawsTheInputAndReturnsTheError)
{
    World input = PictureWorlds::Make(NoisyPicture(24, 16), Depth::Eight);
    const Picture read = PictureWorlds::Read(input);
    setBlurScale(9);
    mEffect->resetCounters();
    mEffect->failures().failCheckoutParamIndex = kBlurScale;
    mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
    World output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    mEffect->failures().failCheckoutParamIndex = -1;
    PictureWorlds::Difference d = PictureWorlds::Compare(read, output);
    EXPECT_LE(d.max, 1.0) << d.describe();
    EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
    EXPECT_EQ(mEffect->counters().unmatchedCheckins, 0);

    World again = render(input);
    const Picture expected = Expected(read, 4);
    d = PictureWorlds::Compare(expected, again);
    EXPECT_LE(d.max, 2.0) << d.describe();
}

// Pre-render asks for what the host requests and reports what the input
// yields, never more; a failed input checkout leaves the rectangles as the
// host gave them.
TEST_F(SmoothelRender, PreRenderReportsWhatTheInputYields)
{
    World input(40, 30, Depth::Eight);
    struct Row {
        const char* what;
        PF_LRect request;
        PF_LRect hostResult;   // as the host hands it in
        PF_LRect wantResult;
        PF_LRect wantMax;
    } rows[] = {
        {"whole frame into an empty result", {0, 0, 40, 30}, {0, 0, 0, 0}, {0, 0, 40, 30}, {0, 0, 40, 30}},
        {"request past the input is cut to it", {-10, -5, 60, 50}, {0, 0, 0, 0}, {0, 0, 40, 30}, {0, 0, 40, 30}},
        {"part of the frame", {5, 6, 20, 21}, {0, 0, 0, 0}, {5, 6, 20, 21}, {0, 0, 40, 30}},
        {"empty input result keeps the host's", {50, 0, 70, 30}, {1, 2, 3, 4}, {1, 2, 3, 4}, {0, 0, 40, 30}},
        {"merged with the host's", {10, 10, 20, 20}, {0, 0, 12, 12}, {0, 0, 20, 20}, {0, 0, 40, 30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PF_PreRenderOutput result{};
        result.result_rect = row.hostResult;
        ASSERT_EQ(mEffect->smartPreRender(input, result, &row.request), PF_Err_NONE);
        EXPECT_EQ(result.result_rect.left, row.wantResult.left);
        EXPECT_EQ(result.result_rect.top, row.wantResult.top);
        EXPECT_EQ(result.result_rect.right, row.wantResult.right);
        EXPECT_EQ(result.result_rect.bottom, row.wantResult.bottom);
        EXPECT_EQ(result.max_result_rect.left, row.wantMax.left);
        EXPECT_EQ(result.max_result_rect.top, row.wantMax.top);
        EXPECT_EQ(result.max_result_rect.right, row.wantMax.right);
        EXPECT_EQ(result.max_result_rect.bottom, row.wantMax.bottom);
    }

    mEffect->failures().checkoutLayerError = PF_Err_OUT_OF_MEMORY;
    PF_PreRenderOutput result{};
    result.result_rect = {1, 2, 3, 4};
    EXPECT_EQ(mEffect->smartPreRender(input, result), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(result.result_rect.right, 3);
    EXPECT_EQ(result.max_result_rect.right, 0);
}

// A failed output checkout returns its error before anything is drawn.
TEST_F(SmoothelRender, FailedOutputCheckoutRendersNothing)
{
    World input = PictureWorlds::Make(NoisyPicture(16, 8), Depth::Eight);
    World output(16, 8, Depth::Eight);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            *output.pixel8(x, y) = PF_Pixel8{7, 7, 7, 7};
    mEffect->failures().checkoutOutputError = PF_Err_OUT_OF_MEMORY;
    mEffect->resetCounters();
    EXPECT_EQ(mEffect->renderFrame(input, output), PF_Err_OUT_OF_MEMORY);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(output.pixel8(x, y)->alpha, 7);
    EXPECT_EQ(mEffect->counters().checkoutParamCalls, 0);
}

TEST_F(SmoothelRender, HoldsTheGpSuitesForTheRender)
{
    World input = PictureWorlds::Make(NoisyPicture(8, 4), Depth::Eight);
    mEffect->resetCounters();
    render(input);
    TamrelTest::ExpectRoadSuitesHeldOnce(*mEffect);
    mEffect->failures().missingSuite("GP Layer Suite", 11);
    render(input, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(mEffect->counters().outstandingSuites(), 0);
}
