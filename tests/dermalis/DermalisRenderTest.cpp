// The skin retouch end to end through the stand-in host, on the smart-render
// road: rendered pixels against the CPU reference (SkinRetouchReference),
// the skin test's thresholds worked out by hand, and the failure rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PreviewPictures.h"
#include "SkinRetouchReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/GLErrorHook.h"
#include "support/PictureWorlds.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using BilateralReference::Picture;
using BilateralReference::Rgb;
using SkinRetouchReference::Settings;

namespace {

enum { kSkinBlur = 1, kSkinBlurRange = 2, kSkinWhiten = 3, kSkinRedden = 4, kSkinPinking = 5 };

double Noise(int x, int y, int channel, double amplitude)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(channel + 7) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (double(h % 1001) / 500.0 - 1.0) * amplitude;
}

// Left half: noisy skin tones, light above and, below, a hard edge between
// dark and light skin. Right half: noisy blue-cyan above (not skin at the
// default range), saturated colours below (what the redden curve pushes
// out of range). Translucent rows at the bottom.
Picture SkinPicture(int width, int height)
{
    const Rgb saturated[] = {{1, 0, 0}, {0, 1, 0}, {0.05, 0.1, 0.95}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0, 0, 0}};
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c;
            if (x < width / 2) {
                c = {0.80 + 0.1 * y / height, 0.55, 0.42};
                if (y >= height / 2 && x < width / 4)
                    c = {0.45, 0.28, 0.20};
            } else if (y < height / 2) {
                c = {0.2, 0.5 + 0.2 * x / width, 0.8};
            } else {
                c = saturated[(x / 3 + y / 4) % 8];
            }
            c.r += Noise(x, y, 0, 0.06);
            c.g += Noise(x, y, 1, 0.06);
            c.b += Noise(x, y, 2, 0.06);
            p.rgb[p.index(x, y)] = c;
            if (y >= height - 4)
                p.alpha[p.index(x, y)] = 0.3 + 0.2 * ((x + y) % 4);
        }
    return p;
}

// One colour of fixed hue at brightnesses from the list, in a pattern.
Picture HuePicture(int width, int height, const std::vector<Rgb>& shades)
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.rgb[p.index(x, y)] = shades[size_t((x * 7 + y * 3 + (x * y) % 5) % int(shades.size()))];
    return p;
}

class DermalisRender : public TamrelTest::PluginTest {
protected:
    DermalisRender() : PluginTest("Dermalis", 4) {}

    void set(const Settings& s)
    {
        setFloat(kSkinBlur, s.blur);
        setFloat(kSkinBlurRange, s.range);
        setFloat(kSkinWhiten, s.whiten);
        setFloat(kSkinRedden, s.redden);
        setFloat(kSkinPinking, s.pinking);
    }

    // Renders with the settings and compares with the reference; returns
    // how far the reference lies from the input (mean, 8-bit steps).
    double expectReference(World& input, const Settings& s, PF_Err expectedError = PF_Err_NONE,
                           const Settings* drawnWith = nullptr)
    {
        const Picture read = PictureWorlds::Read(input);
        std::vector<bool> borderline;
        const Picture expected = SkinRetouchReference::Render(read, drawnWith ? *drawnWith : s, &borderline);
        World output = render(input, expectedError);
        const PictureWorlds::Difference d = PictureWorlds::Compare(expected, output, &borderline);
        EXPECT_LE(d.max, 2.0) << d.describe();
        EXPECT_LE(d.mean, 0.4) << d.describe();
        EXPECT_GT(d.compared, int(read.rgb.size()) * 9 / 10);
        return PictureWorlds::Compare(expected, input).mean;
    }
};

} // namespace

TEST_F(DermalisRender, DeclaresItsParametersAndSmartRendering)
{
    std::string about;
    ASSERT_EQ(mEffect->about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Dermalis v1.0\rDermalis");
    EXPECT_TRUE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x80001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0);
    EXPECT_EQ(mEffect->outData().out_flags2, 0x400);
    EXPECT_TRUE(mEffect->warnings().empty());

    struct Row {
        const char* name;
        float sliderMax, validMax, dflt;
        short precision, displayFlags;
    } rows[] = {{"Skin Blur", 300, 30, 9, 0, 0},
                {"Skin Blur Range", 100, 100, 10, 1, PF_ValueDisplayFlag_PERCENT},
                {"Skin Whiten", 100, 100, 30, 1, PF_ValueDisplayFlag_PERCENT},
                {"Skin Redden", 100, 100, 0, 1, PF_ValueDisplayFlag_PERCENT},
                {"Skin Pinking", 100, 100, 0, 1, PF_ValueDisplayFlag_PERCENT}};
    ASSERT_EQ(mEffect->params().size(), 6u);
    EXPECT_EQ(mEffect->outData().num_params, 6);
    for (int i = 0; i < 5; ++i) {
        const ParamRecord& p = mEffect->params()[size_t(i + 1)];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(p.name(), rows[i].name);
        EXPECT_EQ(p.def.param_type, PF_Param_FLOAT_SLIDER);
        EXPECT_EQ(p.def.uu.id, i + 1);
        EXPECT_EQ(p.def.flags, 0);
        EXPECT_EQ(p.def.ui_flags, 0);
        EXPECT_EQ(p.def.u.fs_d.valid_min, 0.0f);
        EXPECT_EQ(p.def.u.fs_d.valid_max, rows[i].validMax);
        EXPECT_EQ(p.def.u.fs_d.slider_min, 0.0f);
        EXPECT_EQ(p.def.u.fs_d.slider_max, rows[i].sliderMax);
        EXPECT_EQ(p.def.u.fs_d.dephault, rows[i].dflt);
        EXPECT_EQ(p.def.u.fs_d.value, double(rows[i].dflt));
        EXPECT_EQ(p.def.u.fs_d.precision, rows[i].precision);
        EXPECT_EQ(p.def.u.fs_d.display_flags, rows[i].displayFlags);
        EXPECT_FLOAT_EQ(p.def.u.fs_d.curve_tolerance, 0.05f);
    }
}

TEST_F(DermalisRender, FramesFollowTheSkinRetouchMaths)
{
    struct Row {
        const char* what;
        Settings s;
        bool changes;   // the picture is one these settings visibly change
    } rows[] = {
        {"everything off", {0, 10, 0, 0, 0}, false},
        {"filter of one tap", {2, 40, 0, 0, 0}, false},
        {"filter only", {9, 10, 0, 0, 0}, true},
        {"the defaults", {9, 10, 30, 0, 0}, true},
        {"wide range, full redden", {10, 50, 0, 100, 0}, true},
        {"blue counts as skin, full pinking", {5, 80, 0, 0, 100}, true},
        {"largest filter, every curve", {30, 10, 50, 50, 50}, true},
        {"fractional size", {17.5, 25, 10, 20, 30}, true},
    };
    World input = PictureWorlds::Make(SkinPicture(48, 32), Depth::Eight, 12);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        set(row.s);
        const double change = expectReference(input, row.s);
        if (row.changes)
            EXPECT_GT(change, 1.0);
        else
            EXPECT_EQ(change, 0.0);
    }
}

// Worked out by hand: the filter's taps per axis are 2k + 1 with
// k = (n - 1) / 2, so 9 and 10 share 81 taps and 0, 1 and 2 return the pixel.
TEST_F(DermalisRender, SizesSharingATapCountRenderAlike)
{
    World input = PictureWorlds::Make(SkinPicture(32, 24), Depth::Eight);
    set({9, 30, 20, 10, 0});
    World nine = render(input);
    set({10, 30, 20, 10, 0});
    World ten = render(input);
    EXPECT_TRUE(TamrelTest::SamePixels(nine, ten));

    for (double blur : {0.0, 1.0, 2.0, 2.9}) {
        SCOPED_TRACE(blur);
        set({blur, 100, 0, 0, 0});
        World output = render(input);
        const Picture read = PictureWorlds::Read(input);
        const PictureWorlds::Difference d = PictureWorlds::Compare(read, output);
        EXPECT_LE(d.max, 1.0) << d.describe();
    }
}

// The skin test on hues of fixed value: pure blue (hue 2/3) lies 0.3833 of
// half the circle from skin, counting the short way past 0, so it is
// smoothed only above a range of 76.67 %; hue 0.98 lies 0.14 away (the
// circle wraps) and is smoothed above 14 %.
TEST_F(DermalisRender, SkinRangeThresholdsFollowTheHueCircle)
{
    std::vector<Rgb> blues, roses;
    for (int v : {150, 175, 200, 225, 250}) {
        blues.push_back({0, 0, v / 255.0});
        roses.push_back({v / 255.0, 0, v * 0.12 / 255.0});   // 18/150, 21/175, ... exactly 0.12
    }
    struct Row {
        const char* what;
        const std::vector<Rgb>* shades;
        double range;
        bool smoothed;
    } rows[] = {{"blue below", &blues, 76.0, false}, {"blue above", &blues, 77.0, true},
                {"hue 0.98 below", &roses, 13.0, false}, {"hue 0.98 above", &roses, 15.0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        World input = PictureWorlds::Make(HuePicture(24, 16, *row.shades), Depth::Eight);
        const Settings s{9, row.range, 0, 0, 0};
        set(s);
        const double change = expectReference(input, s);
        if (row.smoothed)
            EXPECT_GT(change, 1.0);
        else
            EXPECT_EQ(change, 0.0);
    }
}

// A failed checkout does not stop the frame: it is drawn with the values
// read before the failure (0 for the rest: a Skin Blur of 0 returns the
// pixel) and the host hears the error. Nothing after the failure is
// checked out, nothing stays checked out.
TEST_F(DermalisRender, FailedCheckoutDrawsWithTheValuesReadAndReturnsTheError)
{
    const Settings chosen{9, 40, 30, 20, 10};
    struct Row {
        int failing;
        Settings drawn;
    } rows[] = {{kSkinBlur, {0, 0, 0, 0, 0}},
                {kSkinBlurRange, {9, 0, 0, 0, 0}},
                {kSkinWhiten, {9, 40, 0, 0, 0}},
                {kSkinPinking, {9, 40, 30, 20, 0}}};
    World input = PictureWorlds::Make(SkinPicture(32, 24), Depth::Eight);
    for (const Row& row : rows) {
        SCOPED_TRACE("checkout of #" + std::to_string(row.failing) + " fails");
        set(chosen);
        mEffect->resetCounters();
        mEffect->failures().failCheckoutParamIndex = row.failing;
        mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
        expectReference(input, chosen, PF_Err_INTERNAL_STRUCT_DAMAGED, &row.drawn);
        mEffect->failures().failCheckoutParamIndex = -1;
        for (int later = row.failing + 1; later <= kSkinPinking; ++later)
            EXPECT_EQ(mEffect->counters().params[later].taken, 0) << later;
        EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
        EXPECT_EQ(mEffect->counters().unmatchedCheckins, 0);
    }
    // The next frame is whole again.
    expectReference(input, chosen);
}

TEST_F(DermalisRender, SmartRectanglesAndFailedCheckouts)
{
    World input = PictureWorlds::Make(SkinPicture(20, 10), Depth::Eight);
    PF_PreRenderOutput result{};
    ASSERT_EQ(mEffect->smartPreRender(input, result), PF_Err_NONE);
    EXPECT_EQ(result.result_rect.right, 20);
    EXPECT_EQ(result.result_rect.bottom, 10);
    EXPECT_EQ(result.max_result_rect.right, 20);

    mEffect->failures().checkoutLayerError = PF_Err_OUT_OF_MEMORY;
    PF_PreRenderOutput untouched{};
    untouched.result_rect = {2, 3, 4, 5};
    EXPECT_EQ(mEffect->smartPreRender(input, untouched), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(untouched.result_rect.left, 2);
    EXPECT_EQ(untouched.result_rect.bottom, 5);
    mEffect->failures().checkoutLayerError = PF_Err_NONE;

    for (bool failOutput : {false, true}) {
        SCOPED_TRACE(failOutput ? "output checkout fails" : "input checkout fails");
        World output(20, 10, Depth::Eight);
        *output.pixel8(3, 3) = PF_Pixel8{9, 9, 9, 9};
        mEffect->failures().checkoutLayerPixelsError = failOutput ? PF_Err_NONE : PF_Err_INTERNAL_STRUCT_DAMAGED;
        mEffect->failures().checkoutOutputError = failOutput ? PF_Err_OUT_OF_MEMORY : PF_Err_NONE;
        PF_PreRenderOutput before{};
        ASSERT_EQ(mEffect->smartPreRender(input, before), PF_Err_NONE);
        mEffect->resetCounters();
        EXPECT_EQ(mEffect->smartRender(input, output),
                  failOutput ? PF_Err_OUT_OF_MEMORY : PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(output.pixel8(3, 3)->alpha, 9);
        EXPECT_EQ(mEffect->counters().checkoutParamCalls, 0);
    }
}

// Each host thread renders in its own context with its own vertex array;
// the program generated for a new size on one thread serves the others.
TEST_F(DermalisRender, FramesOnAnotherHostThreadFollowTheMaths)
{
    World input = PictureWorlds::Make(SkinPicture(32, 24), Depth::Eight);
    const Settings first{9, 30, 20, 0, 10}, second{5, 30, 20, 0, 10};
    set(first);
    expectReference(input, first);
    set(second);
    std::thread other([&] { expectReference(input, second); });
    other.join();
    expectReference(input, second);
    set(first);
    std::thread again([&] { expectReference(input, first); });
    again.join();
}

// The fragment program is generated for the filter's tap count (and the
// downsample factor its weights follow): sizes that share both reuse it.
// Sizes 3 at full and half resolution share 3 taps but not the weights.
TEST_F(DermalisRender, ProgramIsMadeAgainOnlyForANewTapCount)
{
    World input = PictureWorlds::Make(SkinPicture(24, 16), Depth::Eight);
    set({9, 30, 20, 0, 0});
    render(input);
    TamrelTest::InstallGLErrorHook();
    struct Row {
        double blur;
        int downsample;
        bool made;
    } rows[] = {{9, 1, false},   {10, 1, false}, {9.5, 1, false}, {11, 1, true}, {12.9, 1, false},
                {13, 1, true},   {13, 2, true},  {14, 2, false},  {14, 1, true}, {0.5, 1, true},
                {0, 1, false},   {2, 1, true},   {1, 1, false},  {3, 1, true},  {3, 2, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE("Skin Blur " + std::to_string(row.blur) + " at 1/" + std::to_string(row.downsample));
        set({row.blur, 30, 20, 0, 0});
        mEffect->setDownsample(row.downsample);
        TamrelTest::GLCallCounter calls;
        render(input);
        EXPECT_EQ(calls.count("glLinkProgram"), row.made ? 1 : 0);
    }
}

// A preview filters over the same stretch of the picture as the full render:
// the filter's reach and spatial sigma are full-resolution pixels, divided
// by the downsample factor.
TEST_F(DermalisRender, PreviewShowsTheFullRenderReduced)
{
    World input = PictureWorlds::Make(PreviewPictures::Stripes(96, 72, {0.8, 0.55, 0.42}), Depth::Eight);
    for (double blur : {9.0, 13.0}) {
        set({blur, 100, 0, 0, 0});
        mEffect->setDownsample(1);
        World full = render(input);
        const Picture read = PictureWorlds::Read(full);
        EXPECT_GT(PictureWorlds::Compare(PictureWorlds::Read(input), full).mean, 1.0);
        for (int factor : {2, 3}) {
            SCOPED_TRACE("Skin Blur " + std::to_string(blur) + " at 1/" + std::to_string(factor));
            mEffect->setDownsample(factor);
            mEffect->setLayerSize(input.width(), input.height());
            World reducedInput = input.downsampled(factor);
            World preview = render(reducedInput);
            const PictureWorlds::Difference d =
                PictureWorlds::Compare(PreviewPictures::BoxReduced(read, factor), preview);
            // Unscaled, the preview's filter reaches two or three times as
            // far and flattens the stripes: a mean of 1.4 to 2.5.
            EXPECT_LE(d.max, 4.0) << d.describe();
            EXPECT_LE(d.mean, 0.8) << d.describe();
        }
    }
}
