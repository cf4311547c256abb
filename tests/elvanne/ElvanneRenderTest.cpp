// The bloom plug-in end to end through the stand-in host: rendered pixels
// against the bloom worked out on the CPU (BloomReference) and, for flat
// colours, against the closed-form merged value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "BloomReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/PictureCompare.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using BloomReference::Image;
using BloomReference::Mode;
using BloomReference::Settings;

namespace {

// Indexed by BloomReference::Mode and passed to the host as popup texts, so the order has to
// follow the enum and the spelling has to follow the plug-in's popup.
const char* const kModeNames[] = {"Multiply", "Add", "Lighten", "Screen", "Overlay"};

using TamrelTest::Difference;

// Straight colour in 0..255 with alpha last, whereas the host's pixels hold alpha first; FlatWorld
// reorders the channels.
struct Straight8 {
    int r, g, b, a;
};

World FlatWorld(int width, int height, Straight8 colour)
{
    return TamrelTest::MakeUniformWorld(
        width, height, {A_u_char(colour.a), A_u_char(colour.r), A_u_char(colour.g), A_u_char(colour.b)});
}

// Bright shapes on a dark ground, with a soft semi-transparent band: glow
// with edges in both directions and alpha below 1.
World PatternWorld(int width, int height)
{
    World world(width, height, Depth::Eight, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The ground's luma peaks at about 0.17 (r 59, g 30, b 75), so at threshold 0.8, where
            // the cut is 0.21, only the shapes glow. At 0.9 the cut falls to 0.11 and the ground
            // passes as well.
            int r = 20 + (x * 3) % 40, g = 30, b = 50 + (y * 5) % 30, a = 255;
            // The shapes are placed in proportion to the frame but have a fixed size, so small
            // frames crop them. Where they overlap, as at 13 x 9, the square wins over the bar.
            const bool square = x >= width / 5 && x < width / 5 + 9 && y >= height / 4 && y < height / 4 + 7;
            const bool bar = y >= (2 * height) / 3 && y < (2 * height) / 3 + 3;
            if (square) {
                r = 250, g = 240, b = 200;
            } else if (bar) {
                r = 90 + x % 160, g = 255, b = 120;
            }
            // Alpha falls across the last quarter from 255 to no less than 25: at width 75 the
            // band starts at x = 56, and x = 74 gives 255 - 18 * 230 / 18 = 25. The max keeps
            // frames narrower than 4 from dividing by zero.
            if (x >= (3 * width) / 4)
                a = 255 - ((x - (3 * width) / 4) * 230) / std::max(1, width / 4);
            if (x == width - 1 && y % 2 == 0) {
                r = 255, g = 255, b = 255, a = 0;   // invisible white: must not glow
            }
            *world.pixel8(x, y) = {A_u_char(a), A_u_char(r), A_u_char(g), A_u_char(b)};
        }
    }
    return world;
}

// Premultiplied colour and alpha against the expected straight picture,
// in 8-bit steps: pixels of little alpha, whose straight colour the 8-bit
// targets cannot carry exactly, count by what they show.
Difference Compare(const World& output, const Image& expected)
{
    return TamrelTest::CompareStraightAsPremultiplied(output, [&](int x, int y) { return expected.at(x, y); });
}

// The closed form for a flat straight colour: every layer of a flat frame
// is the colour itself (premultiplied), so the merged glow is the sum of the
// weights times it, clamped to 1 by the 8-bit merge target; the blend pass
// then lays it over the colour.
Image ClosedFormFlat(int width, int height, Straight8 c, const Settings& s, int layers)
{
    const BloomReference::Rgba base{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
    const double luma = 0.299 * base.r + 0.587 * base.g + 0.114 * base.b;
    // A higher threshold lets more through: 0.8 puts the cut at luma 0.21. The extra 0.01 puts the
    // cut at 1.01 for threshold 0, which even white (luma 1) does not reach. The luma is taken
    // from the straight colour, so alpha does not count here.
    const bool passes = luma > 1.0 - s.threshold + 0.01;
    double total = 0;
    for (double w : BloomReference::layerWeights(layers, s.intensity, s.size))
        total += w;
    if (!passes)
        total = 0;
    // Each channel is clamped on its own, alpha included, so a strong glow can shift in hue: one
    // channel may stop at 1 while another is still growing.
    const BloomReference::Rgba glow{std::min(1.0, total * base.r * base.a), std::min(1.0, total * base.g * base.a),
                                    std::min(1.0, total * base.b * base.a), std::min(1.0, total * base.a)};
    const BloomReference::Rgba out = BloomReference::blendTexel(s.mode, base, glow);
    Image image(width, height);
    // blendTexel returns premultiplied colour and the picture is straight, hence the division by
    // alpha. A texel of alpha 0 has no colour to recover and becomes all zeros.
    for (BloomReference::Rgba& p : image.pixels)
        p = out.a > 0 ? BloomReference::Rgba{out.r / out.a, out.g / out.a, out.b / out.a, out.a}
                      : BloomReference::Rgba{};
    return image;
}

// Drives the loaded plug-in by parameter name. Values set through apply() stay in the host's
// parameters, so a later render(input) without settings draws with them again.
class ElvanneRender : public TamrelTest::PluginTest {
protected:
    ElvanneRender() : PluginTest("Elvanne", 8) {}

    // Settings hold fractions and the sliders hold percent, so 0.8 is sent as "80.000000"; the
    // mode goes by its popup text.
    void apply(const Settings& s)
    {
        set("Threshold", std::to_string(s.threshold * 100.0));
        set("Size", std::to_string(s.size * 100.0));
        set("Intensity", std::to_string(s.intensity * 100.0));
        set("Blend Mode", kModeNames[s.mode]);
    }

    using InstanceControls::render;
    // This overload would hide the inherited render functions by name; the using declaration above
    // keeps them visible, and the call inside needs one of them.
    World render(World& input, const Settings& s)
    {
        apply(s);
        return render(input);
    }
};

} // namespace

TEST_F(ElvanneRender, DeclaresItsParameters)
{
    const auto& params = mEffect->params();
    // Index 0 is the input layer that the host supplies, so the effect's own four parameters sit
    // at 1 to 4, and their ids equal their indices.
    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(mEffect->outData().num_params, 5);
    const char* names[] = {"Threshold", "Size", "Intensity"};
    const double defaults[] = {80, 50, 50};
    const float maxima[] = {100, 100, 300};
    for (int i = 0; i < 3; ++i) {
        const PF_ParamDef& def = params[size_t(i + 1)].def;
        EXPECT_EQ(params[size_t(i + 1)].name(), names[i]);
        EXPECT_EQ(def.param_type, PF_Param_FLOAT_SLIDER);
        EXPECT_EQ(def.uu.id, i + 1);
        EXPECT_EQ(def.u.fs_d.valid_min, 0.0f);
        EXPECT_EQ(def.u.fs_d.valid_max, maxima[i]);
        EXPECT_EQ(def.u.fs_d.slider_max, maxima[i]);
        EXPECT_EQ(def.u.fs_d.value, defaults[i]);
        EXPECT_EQ(def.u.fs_d.precision, 1);
        EXPECT_EQ(def.u.fs_d.display_flags, PF_ValueDisplayFlag_PERCENT);
        EXPECT_FLOAT_EQ(def.u.fs_d.curve_tolerance, 0.05f);
    }
    const ParamRecord& popup = params[4];
    EXPECT_EQ(popup.name(), "Blend Mode");
    EXPECT_EQ(popup.def.param_type, PF_Param_POPUP);
    EXPECT_EQ(popup.def.uu.id, 4);
    EXPECT_EQ(popup.def.u.pd.num_choices, 5);
    // Popup values count from 1, so 2 stands for Add, which is 1 in BloomReference::Mode.
    EXPECT_EQ(popup.def.u.pd.dephault, 2);
    EXPECT_EQ(popup.text, "Multiply|Add|Lighten|Screen|Overlay");

    std::string about;
    EXPECT_EQ(mEffect->about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Olm Glow v1.1\rOlm Glow");
    EXPECT_EQ(mEffect->outData().my_version, 0x88001u);
    EXPECT_EQ(mEffect->outData().out_flags2, 8);
    EXPECT_TRUE(mEffect->warnings().empty());
}

TEST_F(ElvanneRender, NoGlowGivesTheInput)
{
    World input = makeSampleFrame(96, 64, Depth::Eight);
    const Image expected = TamrelTest::ImageOf(input);
    struct Case {
        const char* what;
        Settings settings;
    };
    // Two ways to have no glow: intensity 0 scales the weights to zero, and threshold 0 puts the
    // cut above the luma of white, so that even intensity 3 has nothing to amplify.
    const Case cases[] = {
        {"intensity 0", {0.8, 0.5, 0.0, BloomReference::Add}},
        {"intensity 0, screen", {1.0, 1.0, 0.0, BloomReference::Screen}},
        {"threshold that nothing passes", {0.0, 0.5, 3.0, BloomReference::Add}},
        {"threshold that nothing passes, lighten", {0.0, 0.2, 1.0, BloomReference::Lighten}},
    };
    for (const Case& c : cases) {
        const World output = render(input, c.settings);
        const Difference d = Compare(output, expected);
        // One 8-bit step is allowed for rounding on the way through the targets; the mean bound
        // keeps such steps rare.
        EXPECT_LE(d.max, 1.0) << c.what << ": " << d;
        EXPECT_LE(d.mean, 0.05) << c.what << ": " << d;
    }
}

TEST_F(ElvanneRender, FlatColourGivesTheClosedFormThroughEveryMode)
{
    const Straight8 colour{230, 153, 77, 255};   // luma 0.655: above an 80 % threshold
    World input = FlatWorld(64, 48, colour);
    // With five layers at size 0.5 the weights add up to intensity * 3.1. Intensity 0.2 gives 0.62
    // and nothing clamps. Intensity 0.5 gives 1.55: red (0.902) and alpha clamp at 1, while green
    // reaches 0.93 and blue 0.47.
    for (double intensity : {0.2, 0.5}) {   // merged sum below 1, and clamped at 1
        for (int mode = 0; mode < 5; ++mode) {
            const Settings s{0.8, 0.5, intensity, Mode(mode)};
            const World output = render(input, s);
            // The layer count is given by hand instead of being asked from layerSizes, so a
            // pyramid of another depth would change the sum of the weights and show up here.
            const Image expected = ClosedFormFlat(64, 48, colour, s, 5);
            const Difference d = Compare(output, expected);
            // A flat frame repeats the same rounding error on every pixel, so its mean can come
            // close to its max; that is why the mean bound is far looser than for the pattern.
            EXPECT_LE(d.max, 2.0) << kModeNames[mode] << " at intensity " << intensity << ": "
                                  << d;
            EXPECT_LE(d.mean, 0.8) << kModeNames[mode] << " at intensity " << intensity << ": "
                                   << d;
        }
    }
}

TEST_F(ElvanneRender, FullHdFlatColourUsesFiveLayers)
{
    const Straight8 colour{40, 200, 240, 255};
    World input = FlatWorld(1920, 1080, colour);
    // Halving 1920 down to 2 would take ten steps, so the 5 below is the upper limit on layers.
    // With these settings the five weights add up to 0.4 * (0.3 * 3 + 1.6) = 1.0, and the glow
    // equals the colour itself.
    const Settings s{0.5, 0.3, 0.4, BloomReference::Screen};
    const World output = render(input, s);
    const Image expected = ClosedFormFlat(1920, 1080, colour, s, 5);
    const Difference d = Compare(output, expected);
    EXPECT_LE(d.max, 2.0) << d;
    EXPECT_LE(d.mean, 0.8) << d;
}

TEST_F(ElvanneRender, SemiTransparentInputIsNotBrightened)
{
    // Alpha near one half tells straight from premultiplied handling: a pass that mixed them up
    // would be off by about a factor of two.
    const Straight8 colour{200, 120, 60, 128};
    World input = FlatWorld(40, 30, colour);
    for (int mode = 0; mode < 5; ++mode) {
        for (double intensity : {0.0, 0.2, 0.6}) {
            const Settings s{0.8, 0.5, intensity, Mode(mode)};
            const World output = render(input, s);
            const Image expected = ClosedFormFlat(40, 30, colour, s, 5);
            const Difference d = Compare(output, expected);
            EXPECT_LE(d.max, 2.0) << kModeNames[mode] << " at intensity " << intensity << ": "
                                  << d;
            EXPECT_LE(d.mean, 0.8) << kModeNames[mode] << " at intensity " << intensity << ": "
                                   << d;
        }
    }
    // Lighten lays the colour over itself: the colour stays, only the alpha
    // grows; without glow the pixel comes out as it went in.
    for (double intensity : {0.0, 0.2}) {
        const World output = render(input, Settings{0.8, 0.5, intensity, BloomReference::Lighten});
        const PF_Pixel8& p = *output.pixel8(20, 15);
        // Two steps are allowed because dividing by an alpha of 128 / 255 doubles the rounding
        // error of the stored premultiplied colour.
        EXPECT_NEAR(p.red, colour.r, 2) << intensity;
        EXPECT_NEAR(p.green, colour.g, 2) << intensity;
        EXPECT_NEAR(p.blue, colour.b, 2) << intensity;
        // Without glow the alpha has to be exact. At intensity 0.2 the glow's own alpha is 0.62 *
        // 128 / 255 = 0.31, about 79 steps, so a rise of more than 20 is well clear of rounding.
        if (intensity == 0.0)
            EXPECT_EQ(p.alpha, colour.a);
        else
            EXPECT_GT(p.alpha, colour.a + 20);
    }
}

TEST_F(ElvanneRender, PatternMatchesTheCpuBloom)
{
    struct Case {
        int width, height;
        Settings settings;
    };
    // The modes appear once each, with thresholds from 0.5 to 0.9. Odd sizes such as 75 x 41 make
    // the layers round up when halved, so texel centres of neighbouring layers do not line up
    // simply.
    const Case cases[] = {
        {75, 41, {0.8, 0.5, 0.5, BloomReference::Add}},
        {75, 41, {0.5, 0.2, 1.5, BloomReference::Screen}},
        {64, 64, {0.9, 0.8, 0.7, BloomReference::Overlay}},
        {30, 12, {0.7, 0.5, 1.0, BloomReference::Multiply}},
        {13, 9, {0.8, 0.5, 2.0, BloomReference::Lighten}},
    };
    for (const Case& c : cases) {
        World input = PatternWorld(c.width, c.height);
        const World output = render(input, c.settings);
        // The reference starts from the same 8-bit input as the plug-in, so differences come from
        // the passes and not from the picture.
        const Image expected = BloomReference::render(TamrelTest::ImageOf(input), c.settings);
        const Difference d = Compare(output, expected);
        EXPECT_LE(d.max, 3.0) << c.width << " x " << c.height << " " << kModeNames[c.settings.mode] << ": "
                              << d;
        EXPECT_LE(d.mean, 0.15) << c.width << " x " << c.height << " " << kModeNames[c.settings.mode] << ": "
                               << d;
    }
}

TEST_F(ElvanneRender, TinyFramesHaveFewOrNoLayers)
{
    const Settings s{0.8, 0.5, 1.0, BloomReference::Add};
    struct Case {
        int width, height;
        size_t layers;
    };
    // 21 sizes and more: the pyramid cache is flushed on the way.
    const Case cases[] = {{1, 1, 0}, {2, 2, 0}, {2, 1, 0}, {3, 3, 1}, {5, 1, 2}, {1, 5, 2}, {4, 4, 1}, {8, 8, 2},
                          {9, 3, 3}, {16, 2, 3}, {17, 17, 4}, {6, 7, 2}, {10, 1, 3}, {11, 2, 3}, {12, 3, 3},
                          {13, 4, 3}, {14, 5, 3}, {15, 6, 3}, {18, 7, 4}, {19, 8, 4}, {20, 9, 4}, {21, 10, 4},
                          {3, 3, 1}, {5, 1, 2}};
    // The last two sizes repeat earlier ones, so they are drawn once more after the flush. The
    // layer counts are the halvings, rounding up, that bring the longer side to 2: 16 goes 8, 4, 2
    // and has 3, while 17 goes 9, 5, 3, 2 and has 4.
    for (const Case& c : cases) {
        // Checks the reference before it is used to judge the plug-in: a wrong layer count there
        // would make the comparison below meaningless.
        ASSERT_EQ(BloomReference::layerSizes(c.width, c.height).size(), c.layers);
        World input = PatternWorld(c.width, c.height);
        const World output = render(input, s);
        const Image expected = BloomReference::render(TamrelTest::ImageOf(input), s);
        const Difference d = Compare(output, expected);
        EXPECT_LE(d.max, 3.0) << c.width << " x " << c.height << ": " << d;
        EXPECT_LE(d.mean, 0.15) << c.width << " x " << c.height << ": " << d;
        // Intensity is 1.0 here, so an unchanged picture shows that the missing layers, not a zero
        // weight, remove the glow.
        if (c.layers == 0) {
            const Difference same = Compare(output, TamrelTest::ImageOf(input));
            EXPECT_LE(same.max, 1.0) << c.width << " x " << c.height << " has no layers: the input comes out";
        }
    }
}

TEST_F(ElvanneRender, FailedCheckoutsKeepTheParameterDefaults)
{
    // The host holds values that differ from the defaults; the checkout of
    // one parameter fails on the first frame, so that one stays at its default
    // and the frame reports the failure.
    const Settings host{0.3, 0.9, 1.2, BloomReference::Multiply};
    // Differs from the host's values in all four fields, so whichever checkout fails, the default
    // and the host's value draw different pictures.
    const Settings defaults{0.8, 0.5, 0.5, BloomReference::Add};
    World input = PatternWorld(48, 32);
    for (int index = 1; index <= 4; ++index) {
        // A restart brings back fields at their defaults. Without it the effect could still hold
        // the host's value from the previous round, and the failed parameter would not show its
        // default. The host's values are applied after it, to the new instance.
        stop();
        start();
        apply(host);
        mEffect->failures().failCheckoutParamIndex = index;
        // Drawn with what was read, and the host hears of the failure.
        const World output = render(input, PF_Err_BAD_CALLBACK_PARAM);
        Settings expectedSettings = host;
        switch (index) {
        case 1: expectedSettings.threshold = defaults.threshold; break;
        case 2: expectedSettings.size = defaults.size; break;
        case 3: expectedSettings.intensity = defaults.intensity; break;
        default: expectedSettings.mode = defaults.mode; break;
        }
        const Image expected = BloomReference::render(TamrelTest::ImageOf(input), expectedSettings);
        const Difference d = Compare(output, expected);
        EXPECT_LE(d.max, 3.0) << "checkout of " << index << " failed: " << d;
        EXPECT_LE(d.mean, 0.15) << "checkout of " << index << " failed: " << d;
        // The parameters that were checked out must be checked in again even though the frame
        // reports an error.
        EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
    }
}

TEST_F(ElvanneRender, UnknownBlendModeDrawsTheDefaultModeWithoutShaderErrors)
{
    World input = PatternWorld(40, 24);
    const Settings add{0.8, 0.5, 0.8, BloomReference::Add};
    apply(add);
    // Valid popup values run from 1 to 5, so 0 and 6 are the nearest values outside the range on
    // either side.
    for (int hostValue : {0, 6, 99, -3}) {
        mEffect->param(4).value.u.pd.value = hostValue;
        // Shader errors are looked for in the printed output. The capture must be ended by
        // GetCapturedStdout before the next round, since only one can run at a time.
        testing::internal::CaptureStdout();
        const World output = render(input);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("error"), std::string::npos) << printed;
        const Image expected = BloomReference::render(TamrelTest::ImageOf(input), add);
        const Difference d = Compare(output, expected);
        EXPECT_LE(d.max, 3.0) << "popup value " << hostValue << ": " << d;
        EXPECT_LE(d.mean, 0.15) << "popup value " << hostValue << ": " << d;
    }
}

TEST_F(ElvanneRender, PreviewShowsTheFullRenderReduced)
{
    // The sample frame holds one-pixel checkers and lines whose glow a
    // reduced frame cannot keep (the threshold is taken after the
    // reduction), hence a mean bound rather than a tight one.
    const int width = 640, height = 360;
    World full = makeSampleFrame(width, height, Depth::Eight);
    apply(Settings{0.8, 0.5, 0.5, BloomReference::Add});
    const World fullOutput = render(full);
    for (int factor : {2, 3}) {
        // The layer size stays in full-resolution pixels while the input is the reduced frame; the
        // effect is told both.
        mEffect->setDownsample(factor);
        mEffect->setLayerSize(width, height);
        World input = full.downsampled(factor);
        const World preview = render(input);
        // The full render reduced by a premultiplied box of factor x factor.
        const Difference d = TamrelTest::ComparePremultiplied(preview, [&](int x, int y) {
            // Summed premultiplied, so that transparent pixels add no colour to the average.
            TamrelTest::Rgba sum{0, 0, 0, 0};
            int count = 0;
            // Boxes are cut at the frame's edge: at factor 3 a box at x = 213 would span columns
            // 639 to 641 and keeps only 639. Hence the division by the counted pixels and not by
            // factor * factor.
            for (int j = y * factor; j < std::min(height, (y + 1) * factor); ++j) {
                for (int i = x * factor; i < std::min(width, (x + 1) * factor); ++i) {
                    const TamrelTest::Rgba p = TamrelTest::Premultiplied(TamrelTest::StraightAt(fullOutput, i, j));
                    sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a;
                    ++count;
                }
            }
            return TamrelTest::Rgba{sum.r / count, sum.g / count, sum.b / count, sum.a / count};
        });
        EXPECT_LE(d.mean, 6.0) << "downsample " << factor << ": " << d;
    }
    mEffect->setDownsample(1);
}

TEST_F(ElvanneRender, ThresholdHoldsAtDeepDownsampling)
{
    // The blur scales shrink with the downsample factor but never to a
    // plain copy, which would let every texel past the threshold.
    World full = makeSampleFrame(480, 270, Depth::Eight);
    // Factor 7 divides neither 480 nor 270, so frames of uneven reduction are covered too.
    for (int factor : {4, 7, 8, 16}) {
        mEffect->setDownsample(factor);
        mEffect->setLayerSize(full.width(), full.height());
        World input = full.downsampled(factor);
        // Threshold 0 blocks even white, so the input must come out. Intensity 3 makes a leak
        // obvious: with five layers the weights add up to 9.3.
        const World output = render(input, Settings{0.0, 0.5, 3.0, BloomReference::Add});
        const Difference d = Compare(output, TamrelTest::ImageOf(input));
        EXPECT_LE(d.max, 1.0) << "downsample " << factor << ": " << d;
    }
    mEffect->setDownsample(1);
}
