// The bevel rendered through the stand-in host, checked against its maths
// worked out on the CPU: an opaque rectangle on transparency, whose height
// map is known exactly, shaded with the settings of each case.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "BevelReference.h"
#include "BramwickTestSupport.h"

using namespace BramwickTest;
using BevelReference::HeightMap;
using BevelReference::Rgb;
using BevelReference::Rgba;
using BevelReference::Settings;
using TamrelHost::World;

namespace {

// A 96 x 80 frame with the rectangle 8 pixels in from each side: inner
// distances up to 32 pixels.
const int kW = 96, kH = 80;
const int kX0 = 8, kY0 = 8, kX1 = 88, kY1 = 72;

int DistanceIn(int x, int y) { return BevelReference::RectangleDistance(x, y, kX0, kY0, kX1, kY1); }

const BevelReference::Vec3d kFlat{0.0, 0.0, -1.0};

// The flat-normal lighting of pixel (x, y) with the solid default colour.
Rgba FlatShade(const Settings& s, int x, int y, int width = kW, int height = kH)
{
    const double u = (x + 0.5) / width, v = (y + 0.5) / height;
    const Rgb c = BevelReference::Lit(kFlat, u, v, s.map(u, v), s, width, height);
    return {c.r, c.g, c.b, 1.0};
}

struct ReferenceCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> params;
    std::function<void(Settings&)> settings;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

class BramwickReference : public BramwickFixture, public ::testing::WithParamInterface<ReferenceCase> {};

} // namespace

TEST_P(BramwickReference, RectangleMatchesTheMaths)
{
    const ReferenceCase& c = GetParam();
    for (const auto& p : c.params)
        set(p.first, p.second);
    Settings s = BevelReference::Defaults(kW, kH);
    c.settings(s);
    const HeightMap heights = BevelReference::RectangleHeights(kW, kH, kX0, kY0, kX1, kY1, s.endPx);

    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    const World output = render(input);

    const Difference all = Compare(output, [&](int x, int y) { return BevelReference::Shade(heights, s, x, y); });
    EXPECT_LE(all.max, 1.5) << all;
    EXPECT_LE(all.mean, 0.25) << all;

    // Transparent stays transparent whatever the lighting.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (DistanceIn(x, y) == 0) {
                ASSERT_EQ(output.pixel8(x, y)->alpha, 0) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BramwickReference,
    ::testing::Values(
        ReferenceCase{"Defaults", {}, [](Settings&) {}},
        ReferenceCase{"ShortBevel", {{"Bevel End", "10"}}, [](Settings& s) { s.endPx = 10; }},
        ReferenceCase{"StartBeyondEndSwaps",
                      {{"Bevel Start", "20"}, {"Bevel End", "6"}},
                      [](Settings& s) {
                          s.startPx = 6;
                          s.endPx = 20;
                      }},
        ReferenceCase{"ClipAndFeather",
                      {{"Bevel End", "24"}, {"Edge Clip", "40"}, {"Edge Feather", "100"}},
                      [](Settings& s) {
                          s.endPx = 24;
                          s.edgeClip = 0.4;
                          s.edgeFeather = 1.0;
                      }},
        ReferenceCase{"DielectricRough",
                      {{"Metallic", "0"}, {"Roughness", "100"}, {"Ambient", "20"}, {"Color", "#3080C0"}},
                      [](Settings& s) {
                          s.metallic = 0;
                          s.roughness = 1;
                          s.ambient = 0.2;
                          s.map = BevelReference::Solid(0x30 / 255.0, 0x80 / 255.0, 0xC0 / 255.0);
                      }},
        ReferenceCase{"ParallelLights",
                      {{"Bevel End", "16"},
                       {"L1 Type", "Parallel Light"},
                       {"L1 Position", "10,70"},
                       {"L1 Target", "60,20"},
                       {"L2 Type", "2"},
                       {"L2 Target", "0,0"}},
                      [](Settings& s) {
                          s.endPx = 16;
                          s.lights[0].type = 1;
                          s.lights[0].x = 10;
                          s.lights[0].y = 70;
                          s.lights[0].targetX = 60;
                          s.lights[0].targetY = 20;
                          s.lights[1].type = 1;
                          s.lights[1].targetX = 0;
                          s.lights[1].targetY = 0;
                      }},
        ReferenceCase{"GammaAndHeight",
                      {{"Gamma", "1"}, {"Bevel Height", "50"}, {"Bevel Start", "5"}, {"Bevel End", "30"}},
                      [](Settings& s) {
                          s.gamma = 1;
                          s.bevelHeight = 0.5;
                          s.startPx = 5;
                          s.endPx = 30;
                      }},
        ReferenceCase{"StrongLowLights",
                      {{"Bevel End", "12"},
                       {"L1 Intensity", "200"},
                       {"L1 Height", "10"},
                       {"L1 Position", "30,30"},
                       {"L1 Color", "#FFFFFF"},
                       {"L2 Intensity", "0"}},
                      [](Settings& s) {
                          s.endPx = 12;
                          s.lights[0].intensity = 2;
                          s.lights[0].height = 0.1;
                          s.lights[0].x = 30;
                          s.lights[0].y = 30;
                          s.lights[0].colour = {1, 1, 1};
                          s.lights[1].intensity = 0;
                      }}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

TEST_F(BramwickFixture, FlatInteriorGetsTheFlatNormalLighting)
{
    // Beyond "Bevel End" the heights exceed 1: a plateau facing the camera.
    set("Bevel End", "10");
    Settings s = BevelReference::Defaults(kW, kH);
    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    const World output = render(input);

    const Difference flat =
        Compare(output, [&](int x, int y) { return FlatShade(s, x, y); }, [](int x, int y) { return DistanceIn(x, y) >= 12; });
    ASSERT_GT(flat.compared, 1000);
    EXPECT_LE(flat.max, 2.0) << flat;
    EXPECT_LE(flat.mean, 0.3) << flat;
}

TEST_F(BramwickFixture, StartEqualToEndLeavesABandTransparentAndAPlateauInside)
{
    // startClip 1 is a hard step: heights up to 1 (30 pixels in) give no
    // relief and no alpha, the inside is flat.
    const int w = 128, h = 112;
    set("Bevel Start", "30");
    set("Bevel End", "30");
    Settings s = BevelReference::Defaults(w, h);
    World input = Rectangle(w, h, 8, 8, 120, 104);
    const World output = render(input);

    int band = 0, plateau = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int d = BevelReference::RectangleDistance(x, y, 8, 8, 120, 104);
            if (d <= 29) {
                ASSERT_EQ(output.pixel8(x, y)->alpha, 0) << x << "," << y;
                ++band;
            }
        }
    }
    const Difference inside = Compare(
        output, [&](int x, int y) { return FlatShade(s, x, y, w, h); },
        [](int x, int y) { return BevelReference::RectangleDistance(x, y, 8, 8, 120, 104) >= 32; });
    ++plateau;
    EXPECT_GT(band, 5000);
    EXPECT_GT(inside.compared, 1000);
    EXPECT_LE(inside.max, 1.5) << inside;
    EXPECT_LE(inside.mean, 0.25) << inside;
}

TEST_F(BramwickFixture, BothBevelDistancesZeroGiveAFlatOpaqueShape)
{
    // No bevel width: the start sits at the end, every opaque pixel is on the
    // plateau, and nothing divides by zero.
    set("Bevel Start", "0");
    set("Bevel End", "0");
    Settings s = BevelReference::Defaults(kW, kH);
    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    const World output = render(input);

    const Difference inside = Compare(
        output, [&](int x, int y) { return FlatShade(s, x, y); }, [](int x, int y) { return DistanceIn(x, y) >= 2; });
    EXPECT_LE(inside.max, 1.5) << inside;
    EXPECT_LE(inside.mean, 0.25) << inside;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ(output.pixel8(x, y)->alpha, DistanceIn(x, y) > 0 ? 255 : 0) << x << "," << y;
}

TEST_F(BramwickFixture, MovingALightChangesTheShadingAsTheFormulaSays)
{
    // One white light low over the plateau, first near the top left, then
    // near the bottom right.
    set("Bevel End", "8");
    set("L2 Intensity", "0");
    set("L1 Color", "#FFFFFF");
    set("L1 Height", "15");
    Settings s = BevelReference::Defaults(kW, kH);
    s.lights[1].intensity = 0;
    s.lights[0].colour = {1, 1, 1};
    s.lights[0].height = 0.15;
    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    auto flatPixel = [](int x, int y) { return DistanceIn(x, y) >= 10; };

    const int spots[2][2] = {{28, 24}, {68, 56}};
    World outputs[2];
    Settings settings[2] = {s, s};
    for (int i = 0; i < 2; ++i) {
        set("L1 Position", std::to_string(spots[i][0]) + "," + std::to_string(spots[i][1]));
        settings[i].lights[0].x = spots[i][0];
        settings[i].lights[0].y = spots[i][1];
        outputs[i] = render(input);
        const Difference d =
            Compare(outputs[i], [&](int x, int y) { return FlatShade(settings[i], x, y); }, flatPixel);
        EXPECT_LE(d.max, 1.5) << "light " << i << ": " << d;
        EXPECT_LE(d.mean, 0.25) << "light " << i << ": " << d;
    }

    // Under each spot the formula puts far more light when the light is there
    // than when it is at the other spot, and the picture follows.
    for (int i = 0; i < 2; ++i) {
        const int x = spots[i][0], y = spots[i][1];
        const double near = FlatShade(settings[i], x, y).g, far = FlatShade(settings[1 - i], x, y).g;
        ASSERT_GT(near - far, 40.0 / 255.0) << "the case must show a clear change";
        const double gotNear = outputs[i].get(x, y).g, gotFar = outputs[1 - i].get(x, y).g;
        EXPECT_NEAR(gotNear - gotFar, near - far, 2.0 / 255.0) << x << "," << y;
    }
}

TEST_F(BramwickFixture, CustomLayerWithoutALayerReadsAsTransparent)
{
    // The map reads a transparent texel: no surface colour, so no light is
    // reflected, while the alpha still comes from the bevel.
    set("Map Type", "Custom Layer");
    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    const World output = render(input);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const PF_Pixel8 p = *output.pixel8(x, y);
            EXPECT_EQ(p.alpha, DistanceIn(x, y) > 0 ? 255 : 0) << x << "," << y;
            EXPECT_EQ(p.red + p.green + p.blue, 0) << x << "," << y;
        }
    }
}

TEST_F(BramwickFixture, CustomLayerIsStretchedAndMirrored)
{
    // A 40 x 30 ramp (red across, green down) stretched over the frame. The
    // slope shifts the lookup towards the inside of the shape; on the right
    // slope of a shape near the left border it lands left of 0, where the
    // mirrored repeat reads the first columns again (not the last ones, nor
    // column 0 alone).
    const int lw = 40, lh = 30;
    const int x0 = 4, y0 = 8, x1 = 36, y1 = 72;
    auto layerValue = [](double t, int n) {
        // The texel ramp (texel centres hold (i + 0.5) / n) read bilinearly,
        // clamped at the edge texels.
        const double texel = std::min(double(n - 1), std::max(0.0, t * n - 0.5));
        return (texel + 0.5) / n;
    };
    auto layer = std::make_shared<World>(lw, lh, TamrelHost::Depth::Eight);
    for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw; ++x)
            layer->set(x, y, TamrelHost::Rgba{float((x + 0.5) / lw), float((y + 0.5) / lh), 0.5f, 1.0f});
    TamrelHost::LayerChoice choice;
    choice.kind = TamrelHost::LayerChoice::Image;
    choice.image = layer;
    mEffect->setLayer(kMapLayer, choice);
    set("Map Type", "2");
    set("Bevel End", "30");

    Settings s = BevelReference::Defaults(kW, kH);
    s.endPx = 30;
    s.map = [&](double u, double v) { return Rgb{layerValue(u, lw), layerValue(v, lh), 128 / 255.0}; };
    const HeightMap heights = BevelReference::RectangleHeights(kW, kH, x0, y0, x1, y1, s.endPx);

    double leftmost = 1.0;
    for (int x = x0; x < x1; ++x) {
        const BevelReference::Vec3d n = BevelReference::Normal(heights, s, x, 40);
        const double w = BevelReference::Bump(heights.clamped(x, 40), s);
        leftmost = std::min(leftmost, (x + 0.5) / kW - w * n.x * s.bevelHeight);
    }
    ASSERT_LT(leftmost, -0.1) << "the case must look up left of the layer";

    World input = Rectangle(kW, kH, x0, y0, x1, y1);
    const World output = render(input);
    // The layer's 8-bit ramp steps add up to about a level.
    const Difference all = Compare(output, [&](int x, int y) { return BevelReference::Shade(heights, s, x, y); });
    EXPECT_LE(all.max, 2.5) << all;
    EXPECT_LE(all.mean, 0.4) << all;
}

struct PatternCase {
    const char* name;
    const char* choice;
    BevelReference::Pattern pattern;
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class BramwickPattern : public BramwickFixture, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(BramwickPattern, PlateauShowsThePatternLit)
{
    const PatternCase& c = GetParam();
    set("Map Type", c.choice);
    set("Map Size", "250");
    set("Map Evolution", "40");
    set("Bevel End", "6");
    Settings s = BevelReference::Defaults(kW, kH);
    s.map = [&](double u, double v) { return BevelReference::PatternColour(c.pattern, u, v, 2.5, 4.0); };
    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    const World output = render(input);

    // The iteration amplifies the last bits of single precision somewhat
    // differently on the GPU: a looser maximum, a strict mean.
    const Difference flat =
        Compare(output, [&](int x, int y) { return FlatShade(s, x, y); }, [](int x, int y) { return DistanceIn(x, y) >= 8; });
    EXPECT_LE(flat.max, 4.0) << flat;
    EXPECT_LE(flat.mean, 0.4) << flat;

    // A pattern, not a flat colour.
    double lo = 1, hi = 0;
    for (int x = 20; x < 76; ++x) {
        lo = std::min(lo, double(output.get(x, 40).r));
        hi = std::max(hi, double(output.get(x, 40).r));
    }
    EXPECT_GT(hi - lo, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Maps, BramwickPattern,
                         ::testing::Values(PatternCase{"Golden", "Golden", BevelReference::Pattern::Golden},
                                           PatternCase{"CyberPunk", "Cyber Punk", BevelReference::Pattern::CyberPunk},
                                           PatternCase{"Rainbow", "5", BevelReference::Pattern::Rainbow}),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST_F(BramwickFixture, DownsampledFrameDividesPixelSizesAndPoints)
{
    // A half-resolution frame of a 192 x 160 layer: "Bevel End" 20 and the
    // light positions act at half their values, and the slope of a pixel
    // step is half the height difference (two full-resolution pixels).
    mEffect->setDownsample(2);
    mEffect->setLayerSize(2 * kW, 2 * kH);
    set("Bevel End", "20");
    set("L1 Position", "120,40");
    set("L1 Height", "20");
    set("L1 Color", "#FFFFFF");
    Settings s = BevelReference::Defaults(kW, kH);
    s.downsample = 2;
    s.endPx = 10;
    s.lights[0].x = 60;
    s.lights[0].y = 20;
    s.lights[0].height = 0.2;
    s.lights[0].colour = {1, 1, 1};
    const HeightMap heights = BevelReference::RectangleHeights(kW, kH, kX0, kY0, kX1, kY1, s.endPx);
    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    const World output = render(input);

    const Difference all = Compare(output, [&](int x, int y) { return BevelReference::Shade(heights, s, x, y); });
    EXPECT_LE(all.max, 1.5) << all;
    EXPECT_LE(all.mean, 0.25) << all;
}

TEST_F(BramwickFixture, LowQualityKeepsThePlateau)
{
    // The height map at a third of the size: the slope is interpolated, the
    // plateau well inside stays flat and lit the same.
    set("Quality", "Low");
    set("Bevel End", "9");
    Settings s = BevelReference::Defaults(kW, kH);
    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    const World output = render(input);
    const Difference flat =
        Compare(output, [&](int x, int y) { return FlatShade(s, x, y); }, [](int x, int y) { return DistanceIn(x, y) >= 16; });
    ASSERT_GT(flat.compared, 500);
    EXPECT_LE(flat.max, 1.5) << flat;
    EXPECT_LE(flat.mean, 0.25) << flat;
}

TEST_F(BramwickFixture, SmoothingSoftensTheSlopeButNotThePlateau)
{
    set("Bevel End", "10");
    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    const World sharp = render(input);
    set("Smooth", "3");
    const World smooth = render(input);

    auto difference = [&](const std::function<bool(int, int)>& use) {
        return Compare(
            smooth,
            [&](int x, int y) {
                const TamrelHost::Rgba c = sharp.get(x, y);
                return Rgba{c.r, c.g, c.b, c.a};
            },
            use);
    };
    const Difference slope = difference([](int x, int y) { return DistanceIn(x, y) >= 3 && DistanceIn(x, y) <= 8; });
    const Difference plateau = difference([](int x, int y) { return DistanceIn(x, y) >= 24; });
    EXPECT_GT(slope.max, 10.0) << slope;
    EXPECT_LE(plateau.max, 1.0) << plateau;
}

TEST_F(BramwickFixture, FailedReadStillDrawsAndReportsTheError)
{
    // "Gamma" cannot be read: the frame is drawn with the default and the
    // render reports the failure.
    set("Bevel End", "10");
    mEffect->failures().failCheckoutParamIndex = kGamma;
    World input = Rectangle(kW, kH, kX0, kY0, kX1, kY1);
    World output(kW, kH, TamrelHost::Depth::Eight);
    EXPECT_NE(mEffect->render(input, output), PF_Err_NONE);

    Settings s = BevelReference::Defaults(kW, kH);
    s.endPx = 10;
    const HeightMap heights = BevelReference::RectangleHeights(kW, kH, kX0, kY0, kX1, kY1, s.endPx);
    const Difference all = Compare(output, [&](int x, int y) { return BevelReference::Shade(heights, s, x, y); });
    EXPECT_LE(all.max, 1.5) << all;
}
