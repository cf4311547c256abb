// The displacement map end to end through the stand-in host: frames with a
// layer map checked against the displacement worked out on the CPU, the
// pattern map's cell layout, and the failure rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DisplacementReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/PictureCompare.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using DisplacementReference::Image;
namespace DR = DisplacementReference;
using DisplacementReference::Settings;

namespace {

enum {
    kMapType = 2, kColumns = 4, kRows = 5, kOffsetX = 6, kOffsetY = 7, kPatternRotation = 8, kBlur = 9,
    kRandomX = 10, kRandomY = 11, kPositionSeed = 12, kColorSeed = 13, kMapLayer = 16, kMapChannel = 17,
    kGamma = 19, kInvertMap = 20, kShowMap = 21, kReflect = 24, kTranslateX = 25, kTranslateY = 26,
    kCenterX = 27, kCenterY = 28, kScaleX = 29, kScaleY = 30, kRotation = 31, kAlpha = 32, kEdgeType = 33,
    kChromaticAberration = 34
};

const int kWidth = 64;
const int kHeight = 40;

// Detail everywhere: colour ramps crossed with a 4-pixel checker, and a
// band of partial alpha along the bottom rows.
World DetailWorld(int width, int height, int padding = 12)
{
    World world(width, height, Depth::Eight, padding);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            const int r = (x * 255) / (width - 1);
            const int g = dark ? 40 : 220;
            const int b = (y * 255) / (height - 1);
            const int a = y >= height - 6 ? 96 + 20 * (x % 5) : 255;
            *world.pixel8(x, y) = PF_Pixel8{A_u_char(a), A_u_char(r), A_u_char(g), A_u_char(b)};
        }
    return world;
}

std::shared_ptr<World> FlatMap(int width, int height, A_u_char grey)
{
    return std::make_shared<World>(TamrelTest::MakeUniformWorld(width, height, PF_Pixel8{255, grey, grey, grey}, 0));
}

// Grey rising from left to right (0 .. 255 over the width).
std::shared_ptr<World> RampMap(int width, int height)
{
    auto world = std::make_shared<World>(width, height, Depth::Eight, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const A_u_char v = A_u_char((x * 255) / (width - 1));
            *world->pixel8(x, y) = PF_Pixel8{255, v, v, v};
        }
    return world;
}

// Each channel a different ramp, so that every Map Channel reads another map.
std::shared_ptr<World> ChannelMap(int width, int height)
{
    auto world = std::make_shared<World>(width, height, Depth::Eight);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *world->pixel8(x, y) = PF_Pixel8{A_u_char(255 - (y * 255) / (height - 1)), A_u_char((x * 255) / (width - 1)),
                                             A_u_char(200 - (x * 150) / (width - 1)), A_u_char(30 + (y * 200) / (height - 1))};
    return world;
}

using TamrelTest::Difference;

// Premultiplied channel differences in 8-bit levels against the reference.
Difference Compare(const World& output, const Image& input, const Image& map, const Settings& settings)
{
    return TamrelTest::ComparePremultiplied(output, [&](int x, int y) {
        return DisplacementReference::displacedPremultiplied(input, map, x, y, settings);
    });
}

class LummothRender : public TamrelTest::PluginTest {
protected:
    LummothRender() : PluginTest("Lummoth", 4) {}

    // The settings in the host's units.
    void apply(const Settings& s)
    {
        setPopup(kMapChannel, s.channel + 1);
        setFloat(kGamma, s.gamma);
        setCheckbox(kInvertMap, s.invert);
        setCheckbox(kShowMap, s.showMap);
        setCheckbox(kReflect, s.reflect);
        setFloat(kCenterX, s.centerX * 100);
        setFloat(kCenterY, s.centerY * 100);
        setFloat(kTranslateX, s.translateX * 100);
        setFloat(kTranslateY, s.translateY * 100);
        setFloat(kScaleX, s.scaleX * 100);
        setFloat(kScaleY, s.scaleY * 100);
        setAngle(kRotation, s.rotation);
        setFloat(kAlpha, s.alpha * 100);
        setPopup(kEdgeType, s.edge + 1);
        setFloat(kChromaticAberration, s.chromaticAberration * 100);
    }

    void useLayerMap(std::shared_ptr<World> map)
    {
        setPopup(kMapType, 2);
        setLayer(kMapLayer, std::move(map), "map");
    }
};

struct MapCase {
    const char* name;
    int mapKind;   // 0 flat grey, 1 ramp, 2 channels, 3 ramp of another size
    int grey;
    Settings settings;
};

Settings Make(std::initializer_list<std::pair<const char*, double>> values)
{
    Settings s;
    for (const auto& v : values) {
        const std::string key = v.first;
        if (key == "channel") s.channel = int(v.second);
        else if (key == "gamma") s.gamma = v.second;
        else if (key == "invert") s.invert = v.second != 0;
        else if (key == "show") s.showMap = v.second != 0;
        else if (key == "reflect") s.reflect = v.second != 0;
        else if (key == "cx") s.centerX = v.second;
        else if (key == "cy") s.centerY = v.second;
        else if (key == "tx") s.translateX = v.second;
        else if (key == "ty") s.translateY = v.second;
        else if (key == "sx") s.scaleX = v.second;
        else if (key == "sy") s.scaleY = v.second;
        else if (key == "rot") s.rotation = v.second;
        else if (key == "alpha") s.alpha = v.second;
        else if (key == "edge") s.edge = int(v.second);
        else if (key == "ca") s.chromaticAberration = v.second;
        else ADD_FAILURE() << "unknown setting " << key;
    }
    return s;
}

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class LummothLayerMap : public LummothRender, public ::testing::WithParamInterface<MapCase> {};

TEST_P(LummothLayerMap, DisplacesAsTheFormulaGives)
{
    const MapCase& c = GetParam();
    std::shared_ptr<World> map;
    switch (c.mapKind) {
    case 0: map = FlatMap(kWidth, kHeight, A_u_char(c.grey)); break;
    case 1: map = RampMap(kWidth, kHeight); break;
    case 2: map = ChannelMap(kWidth, kHeight); break;
    default: map = RampMap(16, 8); break;
    }
    World input = DetailWorld(kWidth, kHeight);
    const Image inputImage = TamrelTest::ImageOf(input);
    const Image mapImage = TamrelTest::ImageOf(*map);
    useLayerMap(map);
    apply(c.settings);

    World output = render(input);

    const Difference d = Compare(output, inputImage, mapImage, c.settings);
    EXPECT_LE(d.max, 4.0) << d;
    EXPECT_LE(d.mean, 0.5) << d;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LummothLayerMap,
    ::testing::Values(
        // Reflect on: 128/255 is just above the middle, so a 40 % translate
        // moves by 0.63 of a pixel, not by nothing.
        MapCase{"MidGreyReflected", 0, 128, Make({{"tx", 0.4}, {"ty", -0.25}})},
        // Reflect off: a map of 0 leaves the picture where it is.
        MapCase{"BlackUnreflectedStays", 0, 0, Make({{"reflect", 0}, {"tx", 0.3}, {"sx", 1.7}, {"rot", 40}})},
        MapCase{"WhiteUnreflectedMovesFully", 0, 255, Make({{"reflect", 0}, {"tx", 0.25}, {"ty", 0.125}})},
        MapCase{"RampShiftsByTheMap", 1, 0, Make({{"reflect", 0}, {"tx", 0.15}})},
        MapCase{"RampReflectedBothWays", 1, 0, Make({{"tx", -0.2}, {"ty", 0.1}, {"edge", 3}})},
        MapCase{"ScaleAndRotateAboutTheCentre",
                1, 0, Make({{"cx", 0.5}, {"cy", 0.5}, {"sx", 1.5}, {"sy", 0.6}, {"rot", 30}, {"edge", 3}})},
        MapCase{"ScaleHundredNeverScales", 1, 0, Make({{"reflect", 0}, {"cx", 0.5}, {"cy", 0.5}})},
        MapCase{"NormalEdgeIsTransparentOutside", 0, 255, Make({{"reflect", 0}, {"tx", 0.3}, {"ty", -0.2}})},
        MapCase{"RepeatEdgeTiles", 0, 255, Make({{"reflect", 0}, {"tx", 0.3}, {"ty", -0.2}, {"edge", 1}})},
        MapCase{"MirrorEdgeFlipsEveryOtherTile",
                0, 255, Make({{"reflect", 0}, {"tx", 1.3}, {"ty", -0.2}, {"edge", 2}})},
        MapCase{"ClampEdgeRepeatsTheBorder", 0, 255, Make({{"reflect", 0}, {"tx", 0.3}, {"ty", -0.2}, {"edge", 3}})},
        MapCase{"ChromaticAberrationSplitsRedAndBlue",
                1, 0, Make({{"reflect", 0}, {"tx", 0.1}, {"ca", 0.8}, {"edge", 3}})},
        MapCase{"NegativeAberrationSwapsDirections",
                1, 0, Make({{"reflect", 0}, {"tx", 0.1}, {"ca", -0.8}, {"edge", 3}})},
        MapCase{"AlphaRaisedByTheMapAndKeptInRange", 1, 0, Make({{"alpha", 0.9}, {"tx", 0.05}, {"edge", 3}})},
        MapCase{"GammaAndInvert", 1, 0, Make({{"gamma", 2.2}, {"invert", 1}, {"tx", 0.2}, {"edge", 1}})},
        MapCase{"GammaZero", 1, 0, Make({{"gamma", 0}, {"reflect", 0}, {"tx", 0.1}, {"edge", 3}})},
        MapCase{"RedChannel", 2, 0, Make({{"channel", 1}, {"tx", 0.2}, {"edge", 3}})},
        MapCase{"GreenChannel", 2, 0, Make({{"channel", 2}, {"ty", 0.2}, {"edge", 3}})},
        MapCase{"BlueChannel", 2, 0, Make({{"channel", 3}, {"tx", -0.2}, {"edge", 3}})},
        MapCase{"AlphaChannel", 2, 0, Make({{"channel", 4}, {"ty", -0.2}, {"edge", 3}})},
        MapCase{"ShowMapShowsGammaAndInvert", 2, 0, Make({{"show", 1}, {"gamma", 0.5}, {"invert", 1}})},
        MapCase{"SmallerMapIsStretched", 3, 0, Make({{"reflect", 0}, {"tx", 0.2}, {"edge", 3}})}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return info.param.name; });

TEST_F(LummothRender, DeclaresItselfAsTheTableSays)
{
    EXPECT_FALSE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x80001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0);
    EXPECT_EQ(mEffect->outData().out_flags2, 0);
    EXPECT_TRUE(mEffect->warnings().empty());
    std::string about;
    EXPECT_EQ(mEffect->about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Olm Displacement Map v1.0\rOlm Displacement Map");
}

// With every default the map moves nothing: the frame comes back as it went
// in, whatever grey the pattern gives (Scale 100 %, Translate 0, Rotation 0,
// Alpha 0).
TEST_F(LummothRender, DefaultsLeaveTheLayerInPlace)
{
    World input = DetailWorld(kWidth, kHeight);
    const Image inputImage = TamrelTest::ImageOf(input);
    World output = render(input);
    const Difference d = Compare(output, inputImage, Image(), Settings());
    EXPECT_LE(d.max, 1.5);
    EXPECT_LE(d.mean, 0.3);
}

// Map Type Layer without a map layer: the map reads as transparent (0 in
// every channel), so with Reflect Displacement on it moves by the factor -1
// and with it off it moves nothing.
TEST_F(LummothRender, MissingMapLayerReadsAsTransparent)
{
    World input = DetailWorld(kWidth, kHeight);
    const Image inputImage = TamrelTest::ImageOf(input);
    useLayerMap(nullptr);
    for (bool reflect : {true, false}) {
        SCOPED_TRACE(reflect ? "reflect" : "no reflect");
        Settings s = Make({{"tx", 0.125}, {"ty", -0.1}, {"edge", 3}});
        s.reflect = reflect;
        apply(s);
        World output = render(input);
        const Difference d = Compare(output, inputImage, Image(), s);
        EXPECT_LE(d.max, 3.0) << d;
        EXPECT_LE(d.mean, 0.5);
    }
    // A missing layer shown as the map is black.
    apply(Make({{"show", 1}}));
    World shown = render(input);
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 9) {
            const PF_Pixel8& p = *shown.pixel8(x, y);
            EXPECT_EQ(p.alpha, 255);
            EXPECT_EQ(p.red + p.green + p.blue, 0);
        }
}

// Pattern map, Blur 0 and no position random: the map is flat within the
// area nearest each grid corner (cell borders half-way between corners,
// corners at whole multiples of the cell size from the frame centre), each
// grey in 0..1; the colour seed changes the greys, not the borders.
TEST_F(LummothRender, PatternCellsSitAroundTheGridCorners)
{
    const int width = 96, height = 48;
    const int columns = 6, rows = 4;   // cells of 16 x 12 pixels
    World input = DetailWorld(width, height);
    setSlider(kColumns, columns);
    setSlider(kRows, rows);
    setCheckbox(kShowMap, true);

    auto cellOf = [&](int x, int y) {
        const double px = (x + 0.5) - width * 0.5, py = (y + 0.5) - height * 0.5;
        return std::make_pair(int(std::floor(px / 16.0 + 0.5)), int(std::floor(py / 12.0 + 0.5)));
    };

    std::vector<int> greys[2];
    for (int seed : {0, 1}) {
        setSlider(kColorSeed, seed * 977);
        World output = render(input);
        std::map<std::pair<int, int>, std::pair<int, int>> range;   // cell -> (min, max) grey
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const PF_Pixel8& p = *output.pixel8(x, y);
                ASSERT_EQ(p.alpha, 255);
                ASSERT_EQ(p.red, p.green);
                ASSERT_EQ(p.red, p.blue);
                // Keep off the borders, where neighbouring corners blend.
                const double fx = std::fabs(std::fmod((x + 0.5) - width * 0.5 + 8 + 16 * 100, 16.0) - 8.0);
                const double fy = std::fabs(std::fmod((y + 0.5) - height * 0.5 + 6 + 12 * 100, 12.0) - 6.0);
                if (fx > 6.5 || fy > 4.5)
                    continue;
                auto& r = range.emplace(cellOf(x, y), std::make_pair(255, 0)).first->second;
                r.first = std::min(r.first, int(p.red));
                r.second = std::max(r.second, int(p.red));
            }
        ASSERT_EQ(range.size(), size_t((columns + 1) * (rows + 1)));
        std::set<int> distinct;
        for (const auto& cell : range) {
            EXPECT_LE(cell.second.second - cell.second.first, 2) << "cell " << cell.first.first << ", "
                                                                 << cell.first.second;
            greys[seed].push_back(cell.second.first);
            distinct.insert(cell.second.first / 8);
        }
        EXPECT_GE(distinct.size(), 6u) << "random greys, not one flat map";
    }
    EXPECT_NE(greys[0], greys[1]);
}

// The pattern's placement: Rotation turns the frame position about the
// frame centre, (x, y) -> (x cos a + y sin a, -x sin a + y cos a), and the
// Offset, a fraction of the frame, is taken off after the turn. Each moved
// map is the unmoved one read at the pixel the formula gives (a square
// frame of square cells, so a quarter turn maps pixels onto pixels).
struct PatternMove {
    const char* name;
    double offsetX, offsetY;   // percent
    double rotation;           // degrees
    // The pixel of the unmoved map that output pixel (x, y) shows.
    void (*source)(int x, int y, int size, int& sx, int& sy);
};

void PrintTo(const PatternMove& c, std::ostream* os) { *os << c.name; }

class LummothPatternMove : public LummothRender, public ::testing::WithParamInterface<PatternMove> {};

TEST_P(LummothPatternMove, ReadsTheUnmovedPatternWhereTheFormulaSays)
{
    const PatternMove& c = GetParam();
    const int size = 64;   // 4 x 4 cells of 16 pixels
    World input = DetailWorld(size, size);
    setSlider(kColumns, 4);
    setSlider(kRows, 4);
    setFloat(kBlur, 30);
    setFloat(kRandomX, 60);
    setFloat(kRandomY, 40);
    setSlider(kPositionSeed, 321);
    setSlider(kColorSeed, 4567);
    setCheckbox(kShowMap, true);
    World unmoved = render(input);

    setFloat(kOffsetX, c.offsetX);
    setFloat(kOffsetY, c.offsetY);
    setAngle(kPatternRotation, c.rotation);
    World moved = render(input);

    int compared = 0, worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int sx = 0, sy = 0;
            c.source(x, y, size, sx, sy);
            if (sx < 0 || sx >= size || sy < 0 || sy >= size)
                continue;
            const int diff = std::abs(int(moved.pixel8(x, y)->red) - int(unmoved.pixel8(sx, sy)->red));
            if (diff > worst) {
                worst = diff;
                worstX = x;
                worstY = y;
            }
            ++compared;
        }
    EXPECT_GT(compared, size * size / 3);
    EXPECT_LE(worst, 2) << "at " << worstX << ", " << worstY;
    // The map did move: the moved frame is not the unmoved one.
    EXPECT_FALSE(TamrelTest::SamePixels(moved, unmoved));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LummothPatternMove,
    ::testing::Values(
        // 37.5 % of 64 is 24 pixels right, -12.5 % is 8 pixels up.
        PatternMove{"OffsetIsAFractionOfTheFrame", 37.5, -12.5, 0,
                    [](int x, int y, int, int& sx, int& sy) {
                        sx = x - 24;
                        sy = y + 8;
                    }},
        PatternMove{"QuarterTurn", 0, 0, 90,
                    [](int x, int y, int size, int& sx, int& sy) {
                        sx = y;
                        sy = size - 1 - x;
                    }},
        PatternMove{"OffsetAfterTheTurn", 37.5, 0, 90,
                    [](int x, int y, int size, int& sx, int& sy) {
                        sx = y - 24;
                        sy = size - 1 - x;
                    }}),
    [](const ::testing::TestParamInfo<PatternMove>& info) { return info.param.name; });

// Blur 100 % blends the corners softly: neighbouring pixels never jump, yet
// the random greys of the corners still spread the map over a wide range (a
// flat map is not a soft one).
TEST_F(LummothRender, FullBlurGivesASoftMap)
{
    World input = DetailWorld(kWidth, kHeight);
    setSlider(kColumns, 4);
    setSlider(kRows, 3);
    setFloat(kBlur, 100);
    setCheckbox(kShowMap, true);
    World output = render(input);
    int largestStep = 0, darkest = 255, brightest = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int grey = output.pixel8(x, y)->red;
            darkest = std::min(darkest, grey);
            brightest = std::max(brightest, grey);
            if (x > 0)
                largestStep = std::max(largestStep, std::abs(grey - output.pixel8(x - 1, y)->red));
            if (y > 0)
                largestStep = std::max(largestStep, std::abs(grey - output.pixel8(x, y - 1)->red));
        }
    EXPECT_LE(largestStep, 12);
    EXPECT_GE(brightest - darkest, 96) << "greys " << darkest << " to " << brightest;
}

// Switching the map type builds the other shader, and switching back the
// first again: each frame shows its own map.
TEST_F(LummothRender, SwitchingMapTypeRebuildsTheShader)
{
    World input = DetailWorld(kWidth, kHeight);
    const Image inputImage = TamrelTest::ImageOf(input);
    setCheckbox(kShowMap, true);
    World patternFirst = render(input);

    auto map = RampMap(kWidth, kHeight);
    useLayerMap(map);
    World layer = render(input);
    const Settings shown = Make({{"show", 1}});
    const Difference d = Compare(layer, inputImage, TamrelTest::ImageOf(*map), shown);
    EXPECT_LE(d.max, 1.5);

    setPopup(kMapType, 1);
    World patternAgain = render(input);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(patternFirst.pixel8(x, y)->red, patternAgain.pixel8(x, y)->red) << x << ", " << y;
}

// A failed checkout does not stop the frame: the parameter keeps its last
// value, the others are read, and the host hears an error.
TEST_F(LummothRender, FailedCheckoutDrawsWithWhatWasReadAndReportsIt)
{
    World input = DetailWorld(kWidth, kHeight);
    const Image inputImage = TamrelTest::ImageOf(input);
    auto map = RampMap(kWidth, kHeight);
    const Image mapImage = TamrelTest::ImageOf(*map);
    useLayerMap(map);
    Settings first = Make({{"reflect", 0}, {"tx", 0.1}, {"edge", 3}});
    apply(first);
    render(input);

    // Translate X cannot be read: it stays at 10 %, Translate Y is read.
    Settings second = first;
    second.translateX = 0.3;
    second.translateY = 0.15;
    apply(second);
    mEffect->failures().failCheckoutParamIndex = kTranslateX;
    mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
    World output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    Settings drawn = second;
    drawn.translateX = first.translateX;
    Difference d = Compare(output, inputImage, mapImage, drawn);
    EXPECT_LE(d.max, 4.0) << d;
    EXPECT_LE(d.mean, 0.5);
    EXPECT_EQ(mEffect->counters().outstandingParams(), 0);

    // The map layer cannot be read: it is transparent, not texture 0.
    mEffect->failures().failCheckoutParamIndex = kMapLayer;
    output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    drawn.translateX = second.translateX;
    d = Compare(output, inputImage, Image(), drawn);
    EXPECT_LE(d.max, 4.0) << d;

    // Once the checkouts work again the frame is whole and the answer 0.
    mEffect->failures().failCheckoutParamIndex = -1;
    output = render(input);
    d = Compare(output, inputImage, mapImage, second);
    EXPECT_LE(d.max, 4.0) << d;
}

// Each host thread renders in its own context with its own vertex array:
// a frame from another thread is the same picture.
TEST_F(LummothRender, FramesOnAnotherHostThreadMatch)
{
    World input = DetailWorld(kWidth, kHeight);
    const Image inputImage = TamrelTest::ImageOf(input);
    auto map = RampMap(kWidth, kHeight);
    const Image mapImage = TamrelTest::ImageOf(*map);
    useLayerMap(map);
    const Settings s = Make({{"tx", 0.2}, {"edge", 1}});
    apply(s);
    World first = render(input);
    World second(kWidth, kHeight, Depth::Eight, 4);
    ASSERT_EQ(renderFrameOnAnotherThread(input, second), PF_Err_NONE);
    World third = render(input);
    for (const World* output : {&first, &second, &third})
        EXPECT_LE(Compare(*output, inputImage, mapImage, s).max, 4.0);
}

TEST_F(LummothRender, RefusedParameterEndsTheList)
{
    EffectInstance effect(library());
    effect.failures().refuseAddParamAt = 17;
    effect.failures().addParamError = PF_Err_OUT_OF_MEMORY;
    EXPECT_EQ(effect.paramsSetup(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(effect.params().size(), 17u);
}

} // namespace
