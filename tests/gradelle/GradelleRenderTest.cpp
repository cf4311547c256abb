// The look-up-image grade end to end through the stand-in host. The look-up
// image is built here: a tiled table of the channel rotation
// (r, g, b) -> (g, b, r), an affine map that the table's bilinear filtering
// within a tile and the mix between blue slices reproduce exactly (up to
// the table's 8-bit steps), so the graded colour of every pixel is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "TamrelHost/TamrelHost.h"
#include "support/HostChecks.h"
#include "support/PictureCompare.h"
#include "support/PluginTest.h"

using namespace TamrelHost;

namespace {

enum { kLookUpType = 1, kLookUpLayer = 2, kIntensity = 3 };

struct Colour {
    double r, g, b;
};

Colour Rotate(const Colour& c)
{
    return {c.g, c.b, c.r};
}

// `tiles` x `tiles` tiles of `tiles * tiles` pixels a side (8 x 8 tiles of
// 64 px, or 4 x 4 of 16 px): tile t holds blue level t, at column t % tiles
// and row t / tiles (row 0 first); inside it red runs along the width and
// green along the height.
std::shared_ptr<World> RotationLookUp(int tiles = 8, int padding = 0)
{
    const int levels = tiles * tiles;
    auto world = std::make_shared<World>(tiles * levels, tiles * levels, Depth::Eight, padding);
    const double top = levels - 1.0;
    for (int tile = 0; tile < levels; ++tile)
        for (int gy = 0; gy < levels; ++gy)
            for (int rx = 0; rx < levels; ++rx) {
                const Colour out = Rotate({rx / top, gy / top, tile / top});
                *world->pixel8((tile % tiles) * levels + rx, (tile / tiles) * levels + gy) = {
                    255, A_u_char(std::lround(out.r * 255)), A_u_char(std::lround(out.g * 255)),
                    A_u_char(std::lround(out.b * 255))};
            }
    return world;
}

// A spread of colours, with blue exactly on a slice in every eighth column
// (8-bit blue 0, 85, 170 and 255 fall on slices 0, 21, 42 and 63) and
// semi-transparent pixels in the lower half.
World PatternWorld(int width, int height, int padding)
{
    const int onSlice[] = {0, 85, 170, 255};
    World world(width, height, Depth::Eight, padding);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = (37 * x + 11 * y) & 255, g = (23 * x + 59 * y + 7) & 255;
            const int b = x % 8 == 0 ? onSlice[y % 4] : (13 * x + 29 * y + 3) & 255;
            const int a = y < height / 2 ? 255 : 40 + (7 * x + 3 * y) % 216;
            *world.pixel8(x, y) = {A_u_char(a), A_u_char(r), A_u_char(g), A_u_char(b)};
        }
    return world;
}

struct Difference : TamrelTest::Difference {
    int alphaChanged = 0;
    std::string describe() const
    {
        return TamrelTest::Difference::describe() + " alpha changed " + std::to_string(alphaChanged);
    }
};

// Premultiplied channel differences in 8-bit steps against the input mixed
// with its rotation by `amount`; alpha must come through unchanged.
Difference Compare(const World& input, const World& output, double amount)
{
    TamrelTest::DifferenceTally tally;
    int alphaChanged = 0;
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x) {
            const PF_Pixel8& i = *input.pixel8(x, y);
            const Colour c{i.red / 255.0, i.green / 255.0, i.blue / 255.0};
            const Colour graded = Rotate(c);
            const double a = i.alpha / 255.0;
            const double want[3] = {(c.r + (graded.r - c.r) * amount) * a, (c.g + (graded.g - c.g) * amount) * a,
                                    (c.b + (graded.b - c.b) * amount) * a};
            const TamrelTest::Rgba o = TamrelTest::PremultipliedOf(*output.pixel8(x, y));
            const double got[3] = {o.r, o.g, o.b};
            if (output.pixel8(x, y)->alpha != i.alpha)
                ++alphaChanged;
            tally.add(x, y, got, want, 3);
        }
    Difference d;
    static_cast<TamrelTest::Difference&>(d) = tally.result();
    d.alphaChanged = alphaChanged;
    return d;
}

class GradelleRender : public TamrelTest::PluginTest {
protected:
    GradelleRender() : PluginTest("Gradelle", 4) {}

    void setIntensity(double percent) { set("Intensity", std::to_string(percent)); }
    void setLookUp(std::shared_ptr<World> image) { setLayer(kLookUpLayer, std::move(image), "rotation look-up"); }
};

} // namespace

TEST_F(GradelleRender, DeclaresItsParameters)
{
    EXPECT_FALSE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x80001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0);
    EXPECT_EQ(mEffect->outData().out_flags2, 0);
    EXPECT_TRUE(mEffect->warnings().empty());
    const auto& params = mEffect->params();
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(mEffect->outData().num_params, 4);

    const PF_ParamDef& type = params[kLookUpType].def;
    EXPECT_EQ(params[kLookUpType].name(), "Look Up Type");
    EXPECT_EQ(type.param_type, PF_Param_POPUP);
    EXPECT_EQ(type.uu.id, 1);
    EXPECT_EQ(type.flags, 0x46);
    EXPECT_EQ(type.u.pd.num_choices, 1);
    EXPECT_EQ(type.u.pd.dephault, 1);
    EXPECT_EQ(type.u.pd.value, 1);
    EXPECT_EQ(params[kLookUpType].text, "8x8|4x4");

    const PF_ParamDef& layer = params[kLookUpLayer].def;
    EXPECT_EQ(params[kLookUpLayer].name(), "Look Up Layer");
    EXPECT_EQ(layer.param_type, PF_Param_LAYER);
    EXPECT_EQ(layer.uu.id, 2);
    EXPECT_EQ(layer.flags, 0);
    EXPECT_EQ(layer.u.ld.dephault, PF_LayerDefault_NONE);

    const PF_ParamDef& intensity = params[kIntensity].def;
    EXPECT_EQ(params[kIntensity].name(), "Intensity");
    EXPECT_EQ(intensity.param_type, PF_Param_FLOAT_SLIDER);
    EXPECT_EQ(intensity.uu.id, 3);
    EXPECT_EQ(intensity.u.fs_d.valid_min, 0.0f);
    EXPECT_EQ(intensity.u.fs_d.valid_max, 100.0f);
    EXPECT_EQ(intensity.u.fs_d.slider_max, 100.0f);
    EXPECT_EQ(intensity.u.fs_d.dephault, 100.0f);
    EXPECT_EQ(intensity.u.fs_d.precision, 1);
    EXPECT_FLOAT_EQ(intensity.u.fs_d.curve_tolerance, 0.05f);
}

// The rotation table at full, half and no intensity; alpha never changes.
TEST_F(GradelleRender, GradesThroughTheLookUpImage)
{
    World input = PatternWorld(64, 24, 12);
    setLookUp(RotationLookUp(8, 8));
    for (double intensity : {100.0, 50.0, 0.0, 25.5}) {
        SCOPED_TRACE("intensity " + std::to_string(intensity));
        setIntensity(intensity);
        World output = render(input);
        const Difference d = Compare(input, output, intensity / 100.0);
        EXPECT_LE(d.max, 2.5) << d.describe();
        EXPECT_LE(d.mean, 0.6) << d.describe();
        EXPECT_EQ(d.alphaChanged, 0) << d.describe();
    }
}

// The renderer also knows the 4 x 4 layout (a 64 x 64 image of 16 levels),
// which the popup does not offer; a project value of 2 selects it.
TEST_F(GradelleRender, GradesThroughTheFourByFourLayout)
{
    World input = PatternWorld(48, 16, 0);
    setLookUp(RotationLookUp(4));
    mEffect->param(kLookUpType).value.u.pd.value = 2;
    for (double intensity : {100.0, 50.0}) {
        SCOPED_TRACE("intensity " + std::to_string(intensity));
        setIntensity(intensity);
        World output = render(input);
        const Difference d = Compare(input, output, intensity / 100.0);
        EXPECT_LE(d.max, 2.5) << d.describe();
        EXPECT_LE(d.mean, 0.6) << d.describe();
        EXPECT_EQ(d.alphaChanged, 0);
    }
}

// No look-up layer: the input passes through, at any intensity.
TEST_F(GradelleRender, WithoutALookUpLayerTheInputPassesThrough)
{
    World input = PatternWorld(40, 16, 0);
    for (double intensity : {100.0, 50.0}) {
        SCOPED_TRACE("intensity " + std::to_string(intensity));
        setIntensity(intensity);
        setLookUp(nullptr);
        World output = render(input);
        const Difference d = Compare(input, output, 0.0);
        EXPECT_LE(d.max, 1.5) << d.describe();
        EXPECT_LE(d.mean, 0.5) << d.describe();
        EXPECT_EQ(d.alphaChanged, 0);
    }
    // A layer of zero size counts as none.
    setLookUp(std::make_shared<World>());
    World output = render(input);
    EXPECT_LE(Compare(input, output, 0.0).max, 1.5);
}

// A failed checkout does not stop the frame: the parameters not read count
// as 0 (intensity 0, no look-up type), so the input passes through, and the
// error is returned; later parameters are not checked out, and every
// parameter checked out is checked in.
TEST_F(GradelleRender, FailedCheckoutDrawsWithTheValuesReadAndReturnsTheError)
{
    struct Row {
        int failingIndex;
        int checkoutsOfIntensity, checkoutsOfType;
    } rows[] = {{kLookUpLayer, 0, 0}, {kIntensity, 0, 0}, {kLookUpType, 1, 0}};
    World input = PatternWorld(32, 16, 4);
    setLookUp(RotationLookUp());
    setIntensity(100);
    for (const Row& row : rows) {
        SCOPED_TRACE("checkout of #" + std::to_string(row.failingIndex) + " fails");
        mEffect->resetCounters();
        mEffect->failures().failCheckoutParamIndex = row.failingIndex;
        mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
        World output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
        mEffect->failures().failCheckoutParamIndex = -1;

        const Difference d = Compare(input, output, 0.0);
        EXPECT_LE(d.max, 1.5) << d.describe();
        EXPECT_EQ(d.alphaChanged, 0);
        EXPECT_EQ(mEffect->counters().params[kIntensity].taken, row.checkoutsOfIntensity);
        EXPECT_EQ(mEffect->counters().params[kLookUpType].taken, row.checkoutsOfType);
        EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
        EXPECT_EQ(mEffect->counters().unmatchedCheckins, 0);
    }
    // The next frame grades again.
    World output = render(input);
    EXPECT_LE(Compare(input, output, 1.0).max, 2.5);
}

// A look-up layer that cannot be uploaded (rows shorter than its width)
// fails the frame, but the layer is checked in all the same and the next
// frame is right.
TEST_F(GradelleRender, LookUpLayerWhoseUploadFailsIsCheckedIn)
{
    World input = PatternWorld(24, 8, 0);
    std::shared_ptr<World> lookUp = RotationLookUp();
    const A_long rowbytes = lookUp->layer()->rowbytes;
    lookUp->layer()->rowbytes = 4;
    setLookUp(lookUp);
    mEffect->resetCounters();
    render(input, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(mEffect->counters().params[kLookUpLayer].taken, 1);
    EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
    EXPECT_EQ(mEffect->counters().outstandingSuites(), 0);

    lookUp->layer()->rowbytes = rowbytes;
    World output = render(input);
    const Difference d = Compare(input, output, 1.0);
    EXPECT_LE(d.max, 2.5) << d.describe();
}

TEST_F(GradelleRender, HoldsTheAegpSuitesForTheRender)
{
    World input = PatternWorld(8, 4, 0);
    mEffect->resetCounters();
    render(input);
    TamrelTest::ExpectRoadSuitesHeldOnce(*mEffect);
    mEffect->failures().missingSuite("AEGP Layer Suite", 11);
    render(input, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(mEffect->counters().outstandingSuites(), 0);
}

// Each host thread renders in its own context, with its own vertex array:
// a frame from another thread is the same picture.
TEST_F(GradelleRender, FramesOnAnotherHostThreadMatch)
{
    World input = PatternWorld(24, 12, 4);
    setLookUp(RotationLookUp());
    setIntensity(75);
    World first = render(input);
    World second(input.width(), input.height(), Depth::Eight, 4);
    ASSERT_EQ(renderFrameOnAnotherThread(input, second), PF_Err_NONE);
    World third = render(input);
    for (const World* output : {&second, &third}) {
        EXPECT_LE(Compare(input, *output, 0.75).max, 2.5);
        ASSERT_TRUE(TamrelTest::SamePixels(first, *output));
    }
}
