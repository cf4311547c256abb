// The look-up-image grade end to end through the stand-in host. The look-up
// images are built here. The first is a tiled table of the channel rotation
// (r, g, b) -> (g, b, r), an affine map that the table's bilinear filtering
// within a tile and the mix between blue slices reproduce exactly (up to
// the table's 8-bit steps), so the graded colour of every pixel is known.
// The others are not affine (a noisy table, a curved one) and come in other
// sizes; they are checked against the grade's maths worked on the CPU: the
// tile addressing, the image's bilinear filtering and the mix between blue
// slices, so that reading half a texel off shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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
// (8-bit blue 0, 85, 170 and 255 fall on slices 0, 21, 42 and 63), red and
// green at the ends of their range (a tile's edges) in the column after,
// and semi-transparent pixels in the lower half.
World PatternWorld(int width, int height, int padding)
{
    const int onSlice[] = {0, 85, 170, 255};
    World world(width, height, Depth::Eight, padding);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r = (37 * x + 11 * y) & 255, g = (23 * x + 59 * y + 7) & 255;
            if (x % 8 == 1) {
                r = (y & 1) ? 255 : 0;
                g = (y & 2) ? 255 : 0;
            }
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

// A look-up image of `width` x `height` pixels cut into `tiles` x `tiles`
// tiles (tile t at column t % tiles, row t / tiles); `colourAt` gives the
// colour of each pixel from its place.
using PixelColour = std::function<Colour(int x, int y)>;

std::shared_ptr<World> LookUpImage(int width, int height, const PixelColour& colourAt)
{
    auto world = std::make_shared<World>(width, height, Depth::Eight, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = colourAt(x, y);
            *world->pixel8(x, y) = {255, A_u_char(std::lround(c.r * 255)), A_u_char(std::lround(c.g * 255)),
                                    A_u_char(std::lround(c.b * 255))};
        }
    return world;
}

// Every pixel a colour of its own, unrelated to its neighbours: any texel
// read in the wrong place, or filtered with the wrong weight, shows.
std::shared_ptr<World> NoisyLookUp(int width, int height)
{
    return LookUpImage(width, height, [](int x, int y) {
        auto hash = [](unsigned v) {
            v ^= v >> 16;
            v *= 0x7feb352dU;
            v ^= v >> 15;
            v *= 0x846ca68bU;
            v ^= v >> 16;
            return (v & 255U) / 255.0;
        };
        const unsigned i = unsigned(y) * 4096U + unsigned(x);
        return Colour{hash(3 * i), hash(3 * i + 1), hash(3 * i + 2)};
    });
}

// A smooth table that is far from affine (squares, products of channels),
// with slopes up to 2, so that half a texel off moves it by several levels
// while a table reduced by half keeps within a few.
Colour Curved(const Colour& c)
{
    return {c.r * c.r, c.g * (2.0 - c.g), c.g * (1.0 - c.b) + c.r * c.b};
}

// The curved table as an 8 x 8 layout of 64 px tiles, 512 x 512.
std::shared_ptr<World> CurvedLookUp()
{
    return LookUpImage(512, 512, [](int x, int y) {
        const int tile = (y / 64) * 8 + x / 64;
        return Curved({(x % 64) / 63.0, (y % 64) / 63.0, tile / 63.0});
    });
}

// The grade's maths on the CPU for a look-up image of any size: blue picks
// two tiles; red and green run from a tile's first texel centre to its last
// in normalised coordinates of the full-size layout (`tiles` x `tiles`
// tiles of `tileSize` px), kept to the centres of the image's own texels
// that lie wholly inside the tile; the image is filtered bilinearly (edges
// clamped) and the two reads are mixed by blue's fraction.
class LookUpReference {
public:
    LookUpReference(const World& image, int tiles, int tileSize) : mImage(image), mTiles(tiles), mTileSize(tileSize)
    {
    }

    Colour operator()(const Colour& c) const
    {
        const double blueColor = c.b * (mTiles * mTiles - 1);
        const Colour first = read(std::floor(blueColor), c);
        const Colour second = read(std::ceil(blueColor), c);
        const double t = blueColor - std::floor(blueColor);
        return {first.r + (second.r - first.r) * t, first.g + (second.g - first.g) * t,
                first.b + (second.b - first.b) * t};
    }

private:
    // Normalised position along one axis of an image `size` texels long.
    double along(double tile, double value, double size) const
    {
        const double full = mTiles * mTileSize;
        const double position = tile / mTiles + 0.5 / full + (1.0 / mTiles - 1.0 / full) * value;
        const double first = (std::ceil(tile / mTiles * size) + 0.5) / size;
        const double last = (std::floor((tile + 1) / mTiles * size) - 0.5) / size;
        return std::clamp(position, first, last);
    }

    Colour read(double slice, const Colour& c) const
    {
        const double row = std::floor(slice / mTiles), column = slice - row * mTiles;
        const double w = mImage.width(), h = mImage.height();
        return bilinear(along(column, c.r, w) * w - 0.5, along(row, c.g, h) * h - 0.5);
    }

    Colour bilinear(double x, double y) const
    {
        const double x0 = std::floor(x), y0 = std::floor(y);
        const double fx = x - x0, fy = y - y0;
        auto texel = [this](double tx, double ty) {
            const int px = std::clamp(int(tx), 0, mImage.width() - 1);
            const int py = std::clamp(int(ty), 0, mImage.height() - 1);
            const PF_Pixel8& p = *mImage.pixel8(px, py);
            return Colour{p.red / 255.0, p.green / 255.0, p.blue / 255.0};
        };
        auto lerp = [](const Colour& a, const Colour& b, double t) {
            return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
        };
        return lerp(lerp(texel(x0, y0), texel(x0 + 1, y0), fx), lerp(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx),
                    fy);
    }

    const World& mImage;
    int mTiles, mTileSize;
};

// Premultiplied channel differences in 8-bit steps against the input mixed
// with its graded colour by `amount` (the rotation unless `grade` is
// given); alpha must come through unchanged.
Difference Compare(const World& input, const World& output, double amount,
                   const std::function<Colour(const Colour&)>& grade = Rotate)
{
    TamrelTest::DifferenceTally tally;
    int alphaChanged = 0;
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x) {
            const PF_Pixel8& i = *input.pixel8(x, y);
            const Colour c{i.red / 255.0, i.green / 255.0, i.blue / 255.0};
            const Colour graded = grade(c);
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

// Tables that are not affine, in the 512 px layout, in other sizes (the
// 512 px table as a host reduces it for a preview, by 2 and by 3, which
// does not divide the tiles evenly; a wide one) and in the 4 x 4 layout:
// each is read at its own texel centres inside the tile, as the CPU
// reference reads it.
TEST_F(GradelleRender, ReadsEveryLookUpImageAtItsOwnTexelCentres)
{
    const std::shared_ptr<World> curved = CurvedLookUp();
    struct Row {
        const char* name;
        std::shared_ptr<World> image;
        int type;   // 1: 8x8 tiles, 2: 4x4 tiles
    } rows[] = {
        {"noisy 512x512", NoisyLookUp(512, 512), 1},
        {"curved 512x512", curved, 1},
        {"curved reduced to 256x256", std::make_shared<World>(curved->downsampled(2, 8)), 1},
        {"curved reduced to 171x171", std::make_shared<World>(curved->downsampled(3, 8)), 1},
        {"noisy 256x256", NoisyLookUp(256, 256), 1},
        {"noisy 171x171", NoisyLookUp(171, 171), 1},
        {"noisy 512x256", NoisyLookUp(512, 256), 1},
        {"noisy 4x4 tiles 64x64", NoisyLookUp(64, 64), 2},
        {"noisy 4x4 tiles 32x32", NoisyLookUp(32, 32), 2},
    };
    World input = PatternWorld(96, 32, 8);
    setIntensity(100);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setLookUp(row.image);
        mEffect->param(kLookUpType).value.u.pd.value = row.type;
        World output = render(input);
        const Difference d = Compare(input, output, 1.0, LookUpReference(*row.image, row.type == 1 ? 8 : 4, row.type == 1 ? 64 : 16));
        EXPECT_LE(d.max, 3.0) << d.describe();
        EXPECT_LE(d.mean, 0.5) << d.describe();
        EXPECT_EQ(d.alphaChanged, 0) << d.describe();
    }
}

// A preview's look-up image, reduced by a 2 x 2 box as the host reduces
// every layer, grades as the full image does, tile edges included.
TEST_F(GradelleRender, AReducedLookUpImageGradesAsTheFullOne)
{
    const std::shared_ptr<World> full = CurvedLookUp();
    World input = PatternWorld(96, 32, 8);
    setIntensity(100);
    setLookUp(full);
    World fromFull = render(input);
    setLookUp(std::make_shared<World>(full->downsampled(2, 8)));
    World fromReduced = render(input);

    TamrelTest::DifferenceTally tally;
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x) {
            const TamrelTest::Rgba a = TamrelTest::PremultipliedOf(*fromReduced.pixel8(x, y));
            const TamrelTest::Rgba b = TamrelTest::PremultipliedOf(*fromFull.pixel8(x, y));
            tally.add(x, y, a, b);
        }
    // A reduced tile's outer texel centres lie half a full texel inside the
    // full tile's: with the table's slope of up to 2 that is 4 levels, plus
    // the 8-bit steps of the tables and the output.
    const TamrelTest::Difference d = tally.result();
    EXPECT_LE(d.max, 6.0) << d.describe();
    EXPECT_LE(d.mean, 1.0) << d.describe();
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

TEST_F(GradelleRender, HoldsTheGpSuitesForTheRender)
{
    World input = PatternWorld(8, 4, 0);
    mEffect->resetCounters();
    render(input);
    TamrelTest::ExpectRoadSuitesHeldOnce(*mEffect);
    mEffect->failures().missingSuite("GP Layer Suite", 11);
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
