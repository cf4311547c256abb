// The neon plug-in rendered through the stand-in host: strokes and glows
// against the CPU reference of their maths on half-plane layers, whose
// distances are known exactly; mirrored layers giving mirrored pictures; the
// visibility, composite and clamping edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LoadedCindral.h"
#include "NeonReference.h"
#include "support/PictureCompare.h"

using namespace CindralTest;
using NeonReference::Rgba;
using TamrelHost::Depth;
using TamrelHost::EffectInstance;
using TamrelHost::World;

namespace {

// Leaves 80 columns beyond the edge, enough for the largest end distance used on this layer, 60.
const int kWidth = 120;
const int kHeight = 8;
const int kEdge = 40;   // columns 0..39 opaque
// Alpha first, then red, green and blue: three unequal colour values, so swapped channels would
// show.
const PF_Pixel8 kInside{255, 204, 128, 51};

// Opaque left of kEdge; right of it another colour at `rightAlpha`.
World HalfPlane(A_u_char rightAlpha, bool mirrored = false)
{
    World world(kWidth, kHeight, Depth::Eight, 12);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int column = mirrored ? kWidth - 1 - x : x;
            *world.pixel8(x, y) = column < kEdge ? kInside : PF_Pixel8{rightAlpha, 40, 160, 220};
        }
    return world;
}

// Premultiplied differences in 8-bit levels along row y.
TamrelTest::Difference CompareRow(const World& output, int y, const std::function<Rgba(int)>& expected)
{
    return TamrelTest::ComparePremultiplied(
        output, [&](int x, int) { return expected(x); }, [y](int, int row) { return row == y; });
}

// One render of the half plane, its settings as the host holds them.
struct Case {
    // Has to stay the first member: the tests write a case as {"name"} and leave the rest to the
    // defaults below.
    const char* what;
    int neonType = 2;   // host values: popups 1-based, percentages in percent
    int strokeCount = 3;
    int start = 8, end = 40, width = 6, glowSize = 10;
    double glowOpacity = 30;
    int direction = 1;
    double visibility = 100;
    int colorType = 1, colorCount = 3;
    int composite = 1;
    int smooth = 1;
    int downsample = 1;
    double glowRandom = 0;
    A_u_char rightAlpha = 0;
    int visibilitySeed = 0, glowSeed = 0;
};

// Turns the host's values into the reference's: popups to 0-based, percentages to fractions,
// lengths to pixels of the reduced frame. At a downsample of 2 the default start, end and width of
// 8, 40 and 6 become 4, 20 and 3. The neon type and smoothing go into the map instead, and the
// random choices are filled in by the tests that need them.
NeonReference::Settings ReferenceSetup(const Case& c)
{
    // A double, so that the divisions below keep their fractions.
    const double ds = c.downsample;
    NeonReference::Settings s;
    s.strokeCount = c.strokeCount;
    // The smaller distance is the start whichever control holds it: 40 and 8 give the same pair as
    // 8 and 40.
    s.startPx = std::min(c.start, c.end) / ds;
    s.endPx = std::max(c.start, c.end) / ds;
    s.strokeWidth = c.width / ds;
    s.glowSize = c.glowSize / ds;
    s.direction = c.direction - 1;
    s.visibility = c.visibility / 100.0;
    s.colorType = c.colorType - 1;
    s.colorCount = c.colorCount;
    s.colors = NeonReference::DefaultColors();
    s.glowOpacity = c.glowOpacity / 100.0;
    s.composite = c.composite - 1;
    return s;
}

// The map along a row of the half plane: distances change only along the
// rows, from each pixel centre to the nearest seed's centre.
std::vector<double> HalfPlaneMap(const Case& c, const NeonReference::Settings& setup)
{
    const bool outer = c.neonType == 2;
    std::vector<double> pixels(kWidth);
    for (int x = 0; x < kWidth; ++x) {
        const double centre = x + 0.5;
        // Outside, the nearest seed is column 39 with its centre at 39.5, so column 40 (centre
        // 40.5) lies at distance 1. Inside, the nearest seed is column 40, so column 39 lies at 1.
        // On the seeds' own side the difference is negative and is clamped to 0.
        pixels[size_t(x)] = outer ? std::max(0.0, centre - (kEdge - 0.5)) : std::max(0.0, (kEdge + 0.5) - centre);
    }
    // Smoothing is a length too and shrinks with the frame: 1 at half resolution is 0.5 pixels,
    // which the reference has to treat as none.
    return NeonReference::MapRow(pixels, setup.endPx, c.smooth / double(c.downsample));
}

// Row 4 of a render of the half plane (clear on the right) against the
// reference with `setup`.
TamrelTest::Difference CompareHalfPlaneRow(const World& output, const Case& c, const NeonReference::Settings& setup)
{
    const std::vector<double> map = HalfPlaneMap(c, setup);
    const Rgba clear{0, 0, 0, 0};
    const Rgba inside = TamrelTest::StraightOf(kInside);
    return CompareRow(output, 4, [&](int x) {
        return NeonReference::Shade(setup, map[size_t(x)], x < kEdge ? inside : clear);
    });
}

// Holds one plug-in for a whole test. Settings persist from render to render within it, so a test
// that renders several cases must set again whatever an earlier case changed.
class CindralRender : public ::testing::Test {
protected:
    // Writes each setting of the case, defaults included, so nothing from the previous case
    // survives. The colours and the colour seed are not part of a case and keep their values.
    void apply(const Case& c)
    {
        neon.setPopup(kNeonType, c.neonType);
        neon.setSlider(kStrokeCount, c.strokeCount);
        neon.setSlider(kStartDistance, c.start);
        neon.setSlider(kEndDistance, c.end);
        neon.setSlider(kStrokeWidth, c.width);
        neon.setSlider(kGlowSize, c.glowSize);
        neon.setPercent(kGlowOpacity, c.glowOpacity);
        neon.setPopup(kDirection, c.direction);
        neon.setPercent(kVisibility, c.visibility);
        neon.setPopup(kColorType, c.colorType);
        neon.setSlider(kColorCount, c.colorCount);
        neon.setPopup(kComposite, c.composite);
        neon.setSlider(kSmooth, c.smooth);
        neon.setPercent(kGlowRandom, c.glowRandom);
        neon.setSlider(kVisibilitySeed, c.visibilitySeed);
        neon.setSlider(kGlowRandomSeed, c.glowSeed);
        neon.setPopup(kQuality, 1);   // Extreme: the map at full resolution
        neon.effect().setDownsample(c.downsample);
    }

    World render(World& input) { return neon.render(input); }
    // Lets a freshly made layer be passed directly; inside, the named parameter is an lvalue and
    // suits the same call.
    World render(World&& input) { return neon.render(input); }

    LoadedCindral neon;
};

} // namespace

// Compares renders with the reference at rows 0, 3 and 6. The layer does not vary down the frame,
// so one map serves them all.
TEST_F(CindralRender, StrokesAndGlowsFollowTheFormulaAtKnownDistances)
{
    // The adjustments below address these by position, so a new case belongs at the end, or the
    // indexes must be moved along.
    Case cases[] = {
        {"outer, loop, three strokes"},
        {"inner, gradient, five strokes"},
        {"outer, outer->inner at 60 %"},
        {"glow random below 1 % is none"},
        {"one stroke, gradient: Color 1 at the start distance"},
        {"start beyond the end swaps their roles"},
        {"half resolution: smoothing below 1 pixel is skipped"},
        {"neon and origin over a half-transparent layer"},
        {"inner, neon and origin"},
    };
    // A reference, not a copy: the changes land in the array, and the last case copies them from
    // here.
    Case& inner = cases[1];
    inner.neonType = 1, inner.strokeCount = 5, inner.start = 4, inner.end = 30, inner.width = 5, inner.glowSize = 8,
    inner.glowOpacity = 50, inner.colorType = 3;
    cases[2].strokeCount = 4, cases[2].direction = 2, cases[2].visibility = 60;
    // Below the 1 % named in the case, so the reference is left with plain glows and no drawn
    // strengths.
    cases[3].glowRandom = 0.5;
    cases[4].strokeCount = 1, cases[4].colorType = 3, cases[4].start = 20, cases[4].glowOpacity = 0;
    // The reversed pair of the first case; with the roles swapped the reference expects the same
    // picture.
    cases[5].start = 40, cases[5].end = 8;
    cases[6].downsample = 2, cases[6].glowOpacity = 60;
    cases[7].composite = 2, cases[7].rightAlpha = 128, cases[7].glowOpacity = 45;
    // The copy comes first and brings the other case's name along, so the name is set again after
    // it. It also has to follow the changes to the inner case above.
    cases[8] = inner, cases[8].what = "inner, neon and origin", cases[8].composite = 2, cases[8].rightAlpha = 90;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apply(c);
        World input = HalfPlane(c.rightAlpha);
        const World output = render(input);
        const NeonReference::Settings setup = ReferenceSetup(c);
        // The map takes no account of the right alpha, so the cases with 128 and 90 also expect
        // half-transparent pixels to count as outside the shape.
        const std::vector<double> map = HalfPlaneMap(c, setup);
        for (int y = 0; y < kHeight; y += 3) {
            auto expected = [&](int x) {
                // Reads the layer's real pixel, as the origin under the neon may be half
                // transparent in some cases.
                return NeonReference::Shade(setup, map[size_t(x)], TamrelTest::StraightOf(*input.pixel8(x, y)));
            };
            const TamrelTest::Difference d = CompareRow(output, y, expected);
            // The largest difference leaves room for rounding on single pixels; the tighter mean
            // catches a small error spread along the row.
            EXPECT_LE(d.max, 1.5) << d;
            EXPECT_LE(d.mean, 0.35) << d;
        }
    }
}

// Needs no reference: the picture of a flipped layer has to be the flipped picture, which shows
// any bias of the distance search towards one direction.
TEST_F(CindralRender, MirroredLayersGiveMirroredPictures)
{
    // A rectangle off centre and its mirror images, at full and quarter
    // resolution of the map, inside and outside.
    const int w = 96, h = 64;
    // Margins of 17 columns on the left against 35 on the right, and 11 rows above against 23
    // below, so no flip maps the rectangle onto itself.
    auto inside = [](int x, int y) { return x >= 17 && x <= 60 && y >= 11 && y <= 40; };
    auto layer = [&](bool flipX, bool flipY) {
        World world(w, h, Depth::Eight, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool opaque = inside(flipX ? w - 1 - x : x, flipY ? h - 1 - y : y);
                *world.pixel8(x, y) = opaque ? kInside : PF_Pixel8{0, 0, 0, 0};
            }
        return world;
    };
    // Both sides of the frame are multiples of four, so a grid of quarter resolution also falls
    // onto itself when mirrored.
    for (int neonType : {1, 2})
        for (int quality : {1, 4}) {
            SCOPED_TRACE("neon type " + std::to_string(neonType) + ", quality " + std::to_string(quality));
            neon.setPopup(kNeonType, neonType);
            neon.setPopup(kQuality, quality);
            neon.setSlider(kEndDistance, 24);
            neon.setSlider(kStartDistance, 2);
            neon.setSlider(kStrokeCount, 4);
            neon.setSlider(kGlowSize, 8);
            const World plain = render(layer(false, false));
            const World flippedX = render(layer(true, false));
            const World flippedY = render(layer(false, true));
            int worst = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const PF_Pixel8& p = *plain.pixel8(x, y);
                    // Column x is compared with column 95 - x of the first flip and row y with row
                    // 63 - y of the second. The channels are compared straight, so colour under a
                    // low alpha counts in full.
                    for (const PF_Pixel8* q : {flippedX.pixel8(w - 1 - x, y), flippedY.pixel8(x, h - 1 - y)})
                        worst = std::max({worst, std::abs(p.alpha - q->alpha), std::abs(p.red - q->red),
                                          std::abs(p.green - q->green), std::abs(p.blue - q->blue)});
                }
            // One level is allowed for rounding; a picture shifted by a pixel would differ by far
            // more at the stroke edges.
            EXPECT_LE(worst, 1);
        }
}

// A hidden stroke must take its glow with it: the glow opacity stays at its default here, and
// still no pixel may have any alpha.
TEST_F(CindralRender, VisibilityZeroHidesEveryStroke)
{
    World input = TamrelHost::makeSampleFrame(160, 90, Depth::Eight);
    neon.setPercent(kVisibility, 0);
    neon.setPopup(kQuality, 2);

    // Only Neon: nothing at all.
    const World alone = render(input);
    // Counts pixels with the slightest alpha, so even a faint remnant fails.
    int visible = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            visible += alone.pixel8(x, y)->alpha != 0;
    EXPECT_EQ(visible, 0);

    // Neon And Origin: the layer unchanged, soft edges included.
    neon.setPopup(kComposite, 2);
    const World over = render(input);
    const TamrelTest::Difference d = TamrelTest::ComparePremultiplied(
        over, [&](int x, int y) { return TamrelTest::PremultipliedOf(*input.pixel8(x, y)); });
    // Compared over the whole frame, with one level allowed for rounding in the soft edges.
    EXPECT_LE(d.max, 1.0) << d;
}

// Sanity limits instead of a reference: the default picture must contain a fair amount of nearly
// opaque stroke and of faint glow.
TEST_F(CindralRender, DefaultsOnTheSampleFrameShowStrokesAndKeepOpaquePixelsOpaque)
{
    World input = TamrelHost::makeSampleFrame(320, 180, Depth::Eight);
    const World alone = render(input);
    int strokes = 0, glows = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
            const int a = alone.pixel8(x, y)->alpha;
            // Alpha from 128 to 200 is counted as neither, which keeps the two groups apart.
            strokes += a > 200;
            glows += a > 0 && a < 128;
        }
    EXPECT_GT(strokes, 500);
    EXPECT_GT(glows, 500);

    neon.setPopup(kComposite, 2);
    for (int type : {1, 2}) {
        neon.setPopup(kNeonType, type);
        const World over = render(input);
        int lost = 0;
        // Counts pixels opaque in the layer that are no longer so in the result, for inner and
        // outer neon alike; blending must not thin them.
        for (int y = 0; y < input.height(); ++y)
            for (int x = 0; x < input.width(); ++x)
                lost += input.pixel8(x, y)->alpha == 255 && over.pixel8(x, y)->alpha != 255;
        EXPECT_EQ(lost, 0) << "neon type " << type;
    }
}

// Renders each count at the limit and again beyond it; if the plug-in clamps, the two pictures are
// identical.
TEST_F(CindralRender, CountsOutsideTheirRangesAreClamped)
{
    World input = HalfPlane(0);
    neon.setPopup(kQuality, 1);
    neon.setPopup(kColorType, 1);
    struct Row {
        const char* what;
        int param;
        A_long outside, inside;
    } rows[] = {
        {"stroke count 0 draws one stroke", kStrokeCount, 0, 1},
        {"stroke count -4 draws one stroke", kStrokeCount, -4, 1},
        {"stroke count 500 draws 100", kStrokeCount, 500, 100},
        {"colour count 0 uses one colour", kColorCount, 0, 1},
        {"colour count 50 uses eight", kColorCount, 50, 8},
    };
    // Eight different colours, from (0, 255, 128) to (210, 45, 128). With the defaults, where
    // Colors 4 to 8 are alike, a wrong number of colours could pass unnoticed.
    for (int k = 0; k < 8; ++k)
        neon.setColor(kColor1 + k, A_u_char(30 * k), A_u_char(255 - 30 * k), 128);
    neon.setSlider(kEndDistance, 60);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Undoes the previous row's change. Twelve strokes are more than the eight colours, so in
        // Loop mode the picture depends on the whole palette.
        neon.setSlider(kStrokeCount, 12);
        neon.setSlider(kColorCount, 8);
        neon.setSlider(r.param, r.inside);
        const World within = render(input);
        neon.setSlider(r.param, r.outside);
        const World beyond = render(input);
        EXPECT_TRUE(TamrelTest::SamePixels(within, beyond));
    }
}

// A parameter that cannot be read must fall back to its default and the frame still be drawn, with
// the error returned all the same.
TEST_F(CindralRender, FailedParameterCheckoutIsReportedButTheFrameIsDrawn)
{
    World input = HalfPlane(0);
    neon.setPopup(kQuality, 1);
    const World normal = render(input);

    // "Color 2" cannot be read: it keeps its default, and the host hears it.
    neon.setColor(kColor1 + 1, 0, 0, 0);
    neon.effect().failures().failCheckoutParamIndex = kColor1 + 1;
    World output(kWidth, kHeight, Depth::Eight, 4);
    // Calls the host directly because an error is the expected answer here.
    EXPECT_NE(neon.effect().renderFrame(input, output), PF_Err_NONE);
    EXPECT_TRUE(TamrelTest::SamePixels(normal, output));
    // The failed checkout must not upset the balance of the others.
    EXPECT_EQ(neon.effect().counters().outstandingParams(), 0);

    neon.effect().failures().failCheckoutParamIndex = -1;
    World again(kWidth, kHeight, Depth::Eight, 4);
    EXPECT_EQ(neon.effect().renderFrame(input, again), PF_Err_NONE);
    // Guards the test itself: had Color 2 no influence on the picture, the equality above would
    // prove nothing.
    EXPECT_FALSE(TamrelTest::SamePixels(normal, again));   // now the black "Color 2" is read
}

// Renders at other sizes and qualities between two equal renders; anything kept from one frame to
// the next and not renewed for the new size would alter the last picture.
TEST_F(CindralRender, FramesOfAnotherSizeInBetweenChangeNothing)
{
    World input = HalfPlane(0);
    neon.setPopup(kQuality, 2);
    const World first = render(input);
    render(TamrelHost::makeSampleFrame(64, 48, Depth::Eight));
    neon.setPopup(kQuality, 3);
    render(TamrelHost::makeSampleFrame(33, 17, Depth::Eight));
    neon.setPopup(kQuality, 2);
    EXPECT_TRUE(TamrelTest::SamePixels(first, render(input)));
}

// The colour count stays at its default of 3, so the three colours set here are the whole palette.
TEST_F(CindralRender, RandomColoursAreAlwaysColoursOfThePalette)
{
    World input = HalfPlane(0);
    neon.setPopup(kQuality, 1);
    neon.setPopup(kColorType, 2);   // Random
    neon.setSlider(kStrokeCount, 6);
    neon.setSlider(kStartDistance, 4);
    neon.setSlider(kEndDistance, 60);
    neon.setPercent(kGlowOpacity, 0);   // strokes exactly their colour inside
    // Any two of these differ by 240 levels in two channels, so a blend or a wrong colour cannot
    // be taken for one of them.
    const PF_Pixel8 palette[3] = {{255, 250, 10, 10}, {255, 10, 250, 10}, {255, 10, 10, 250}};
    for (int k = 0; k < 3; ++k)
        neon.setColor(kColor1 + k, palette[k].red, palette[k].green, palette[k].blue);
    // Both ends of the seed's range and two values between.
    for (A_long seed : {0, 17, 5000, 10000}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        neon.setSlider(kRandomSeed, seed);
        const World output = render(input);
        int inside = 0, strangers = 0;
        for (int x = 0; x < kWidth; ++x) {
            const PF_Pixel8& p = *output.pixel8(x, 4);
            // Partly covered pixels at the stroke edges are skipped; in the default composite the
            // layer itself is not drawn, so opaque pixels belong to strokes.
            if (p.alpha != 255)
                continue;
            ++inside;
            bool known = false;
            for (const PF_Pixel8& c : palette)
                known = known || (std::abs(p.red - c.red) <= 1 && std::abs(p.green - c.green) <= 1 &&
                                  std::abs(p.blue - c.blue) <= 1);
            strangers += !known;
        }
        // More than three solid pixels for each of the six strokes on average, so that the check
        // for strangers has something to work on.
        EXPECT_GT(inside, 6 * 3);
        EXPECT_EQ(strangers, 0);
    }
}

TEST_F(CindralRender, RandomDirectionShowsWholeStrokesMoreOfThemAsVisibilityGrows)
{
    // The hash that picks the strokes cannot be reproduced off the GPU: each
    // render must be the reference with some choice of whole strokes shown,
    // a stroke once shown stays shown at a higher visibility, none at 0 %,
    // all at 100 %, and the seed changes the choice.
    Case c{"random direction"};
    c.strokeCount = 4;
    c.direction = 3;
    c.glowOpacity = 40;
    World input = HalfPlane(0);

    // The choice of shown strokes that matches the render, or -1.
    auto shownStrokes = [&](const Case& which) {
        apply(which);
        const World output = render(input);
        NeonReference::Settings setup = ReferenceSetup(which);
        int best = -1;
        double bestMax = 1e9;
        for (unsigned mask = 0; mask < 16u; ++mask) {
            setup.randomShown = mask;
            const TamrelTest::Difference d = CompareHalfPlaneRow(output, which, setup);
            if (d.max < bestMax && d.mean <= 0.35) {
                bestMax = d.max;
                best = int(mask);
            }
        }
        EXPECT_LE(bestMax, 1.5) << which.visibility << " %, seed " << which.visibilitySeed;
        return best;
    };

    c.visibilitySeed = 37;
    int previous = 0;
    // The seed is fixed while visibility rises, so each step can be held against the one before.
    for (double visibility : {0.0, 20.0, 40.0, 60.0, 80.0, 100.0}) {
        SCOPED_TRACE(std::to_string(visibility) + " %");
        c.visibility = visibility;
        const int shown = shownStrokes(c);
        ASSERT_GE(shown, 0);
        if (visibility == 0.0) {
            EXPECT_EQ(shown, 0);
        }
        if (visibility == 100.0) {
            EXPECT_EQ(shown, 15);
        }
        // The earlier choice must be contained in the new one. With 5 (strokes 0 and 2) before, 7
        // passes since 7 & 5 is 5, while 3 fails since 3 & 5 is 1.
        EXPECT_EQ(shown & previous, previous) << "a stroke shown at a lower visibility disappeared";
        previous = shown;
    }

    c.visibility = 50;
    std::vector<int> choices;
    for (int seed : {0, 37, 911, 5000, 10000}) {
        c.visibilitySeed = seed;
        choices.push_back(shownStrokes(c));
    }
    // If the first choice occurs as often as there are seeds, all five agree and the seed has had
    // no effect.
    EXPECT_NE(std::count(choices.begin(), choices.end(), choices.front()), long(choices.size()))
        << "every seed showed the same strokes";
}

TEST_F(CindralRender, GlowRandomScalesEachGlowByItsDrawnNumber)
{
    // One stroke: its glow strength is r * opacity with "Glow Random" 100 %
    // (r the stroke's drawn number in 0..1), and at 50 % the full opacity
    // when r is at least 0.5, else r / 0.5 * opacity. The strength is fitted
    // to each render; the fit must match the whole row.
    Case c{"glow random"};
    // A single stroke leaves one unknown, the strength of its glow, which makes the fit possible.
    c.strokeCount = 1;
    c.start = 20;
    c.glowSize = 20;
    c.glowOpacity = 60;
    World input = HalfPlane(0);
    const double opacity = 0.6;

    // Finds the strength whose reference row is closest on average, in steps of 0.0025 over the
    // possible range and then 0.0001 around the best. The final bounds make sure that the closest
    // is also a true match.
    auto fittedStrength = [&](const Case& which) {
        apply(which);
        const World output = render(input);
        NeonReference::Settings setup = ReferenceSetup(which);
        // Writes the strength into the shared setup, which is therefore left at the last value
        // tried and not at the best.
        auto meanAt = [&](double strength) {
            setup.glowStrengths = {strength};
            return CompareHalfPlaneRow(output, which, setup).mean;
        };
        double best = 0.0;
        // The small addition keeps the end value in the loop despite rounding in the repeated
        // sums.
        for (double s = 0.0; s <= opacity + 1e-9; s += 0.0025)
            if (meanAt(s) < meanAt(best))
                best = s;
        // Fixes the centre of the fine search, since best moves while that loop runs.
        const double coarse = best;
        for (double s = std::max(0.0, coarse - 0.0025); s <= coarse + 0.0025; s += 0.0001)
            if (meanAt(s) < meanAt(best))
                best = s;
        // Puts the best strength back before the final comparison.
        setup.glowStrengths = {best};
        const TamrelTest::Difference d = CompareHalfPlaneRow(output, which, setup);
        EXPECT_LE(d.max, 1.5) << d;
        EXPECT_LE(d.mean, 0.35) << d;
        return best;
    };

    bool below = false, above = false;
    for (int seed : {0, 300, 1234, 4321, 7777, 9999}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        c.glowSeed = seed;
        c.glowRandom = 100;
        // Dividing by the opacity recovers the drawn number: a strength of 0.18 gives r = 0.3, so
        // at 50 % the expected strength is 0.3 / 0.5 * 0.6 = 0.36. With r = 0.7 it is the full
        // 0.6.
        const double r = fittedStrength(c) / opacity;
        c.glowRandom = 50;
        const double atHalf = fittedStrength(c);
        if (std::fabs(r - 0.5) < 0.02)
            continue;   // too near the threshold to tell the branch
        below = below || r < 0.5;
        above = above || r >= 0.5;
        EXPECT_NEAR(atHalf, r >= 0.5 ? opacity : r / 0.5 * opacity, 0.02) << "r " << r;
    }
    // Both branches must have been met, or the test would have checked just one half of the rule.
    EXPECT_TRUE(below && above) << "the seeds drew numbers on one side of 0.5 only";
}
