// The chroma key rendered through the stand-in host at 8 bits with padded
// rows, checked against the keying maths worked out on the CPU.

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "LoadedAlvora.h"
#include "support/PluginTest.h"

using namespace AlvoraTest;
using ChromaKeyReference::Image;
using ChromaKeyReference::Rgba;
using ChromaKeyReference::Settings;
using TamrelHost::World;

namespace {

// A green the default key takes only partly: its chroma distance (about
// 0.131) lies inside the soft edge (0.08 to 0.15) and below the spill's end.
const A_u_char kPartGreen[3] = {38, 230, 38};

// Takes the sliders' own units, in which 80 stands for a chroma distance of 0.08. The key colour
// stays as Settings starts it.
Settings SettingsOf(double similarity, double smoothness, double spill)
{
    Settings s;
    s.similarity = similarity;
    s.smoothness = smoothness;
    s.spill = spill;
    return s;
}

// x1 and y1 are excluded, so neighbouring patches can share a border coordinate without
// overlapping.
void Fill(World& world, int x0, int y0, int x1, int y1, A_u_char r, A_u_char g, A_u_char b)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            SetPixel(world, x, y, r, g, b);
}

class AlvoraRender : public TamrelTest::SharedPluginTest<LoadedAlvora> {
protected:
    void SetUp() override
    {
        SharedPluginTest::SetUp();
        // The tests below move the sliders and the key, so each one starts again from the
        // defaults.
        plugin().setDefaults();
    }
};

TEST_F(AlvoraRender, DefaultKeyOnUniformPatches)
{
    // Four 24 x 16 patches: pure green, blue, grey and a partly keyed green.
    World input = MakeWorld(48, 32);
    Fill(input, 0, 0, 24, 16, 0, 255, 0);
    Fill(input, 24, 0, 48, 16, 0, 0, 255);
    Fill(input, 0, 16, 24, 32, 128, 128, 128);
    Fill(input, 24, 16, 48, 32, kPartGreen[0], kPartGreen[1], kPartGreen[2]);
    const Image reference = TamrelTest::ImageOf(input);
    const Settings settings;

    World output = render(input);

    // The maximum lets single pixels differ by rounding, while the much tighter mean catches a
    // small error spread over the whole image.
    const Difference all = Compare(output, reference, settings, 0, 0, 48, 32);
    EXPECT_LE(all.max, 3.0);
    EXPECT_LE(all.mean, 0.3);

    // Inside each patch (away from the borders the box filter reaches).
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 21; ++x) {
            // One loop walks three patches at once: 24 to the right is the blue one and 16 down
            // the grey one. Its bounds stay three pixels clear of every patch border.
            const PF_Pixel8 green = *output.pixel8(x, y);
            EXPECT_EQ(green.alpha, 0);
            // The channels are unsigned, so a sum of 0 means that each of them is 0.
            EXPECT_EQ(green.red + green.green + green.blue, 0) << "keyed pixels leave as (0, 0, 0, 0)";

            const PF_Pixel8 blue = *output.pixel8(x + 24, y);
            EXPECT_EQ(blue.alpha, 255);
            EXPECT_NEAR(blue.red, 0, 1);
            EXPECT_NEAR(blue.green, 0, 1);
            EXPECT_NEAR(blue.blue, 255, 1);

            const PF_Pixel8 grey = *output.pixel8(x, y + 16);
            EXPECT_EQ(grey.alpha, 255);
            EXPECT_NEAR(grey.red, 128, 1);
            EXPECT_NEAR(grey.green, 128, 1);
            EXPECT_NEAR(grey.blue, 128, 1);
        }

    // The partly keyed green: its alpha and spill-pulled colour as computed.
    const Rgba want = ChromaKeyReference::expectedOutput(reference, 36, 24, settings);
    // The pixel (36, 24) is the middle of the fourth patch. These bounds check the reference
    // itself: if it were fully keyed or opaque, the comparison below would no longer test the soft
    // edge.
    ASSERT_GT(want.a, 0.3);
    ASSERT_LT(want.a, 0.9);
    const Rgba got = TamrelTest::StraightOf(*output.pixel8(36, 24));
    EXPECT_NEAR(got.a * 255, want.a * 255, 1.5);
    EXPECT_NEAR(got.r * 255, want.r * 255, 2.5);
    EXPECT_NEAR(got.g * 255, want.g * 255, 2.5);
    EXPECT_NEAR(got.b * 255, want.b * 255, 2.5);
    // The reference could share a missing spill step with the plug-in, so the pull is also checked
    // against the input: red has to rise above 58 and green to fall below 210.
    EXPECT_GT(got.r * 255, kPartGreen[0] + 20) << "spill pulls the colour towards its grey";
    EXPECT_LT(got.g * 255, kPartGreen[1] - 20);
}

struct BorderCase {
    const char* name;
    bool vertical; // green left of a vertical border, or below a horizontal one
};

// GoogleTest finds this overload through the argument's type and shows the name in its messages,
// where it would otherwise print the struct's bytes.
void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.name; }

class AlvoraBorder : public AlvoraRender, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(AlvoraBorder, FiveTapBoxFilterAtAColourBorder)
{
    const bool vertical = GetParam().vertical;
    World input = MakeWorld(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool green = vertical ? x < 16 : y < 16;
            if (green)
                SetPixel(input, x, y, 0, 255, 0);
            else
                SetPixel(input, x, y, 128, 128, 128);
        }
    const Image reference = TamrelTest::ImageOf(input);
    const Settings settings;

    World output = render(input);

    const Difference all = Compare(output, reference, settings, 0, 0, 32, 32);
    EXPECT_LE(all.max, 3.0);
    EXPECT_LE(all.mean, 0.3);

    // The taps reach one texel across: the last green line next to the grey
    // stays opaque, the one before it is keyed, the grey stays as it was.
    for (int i = 2; i < 30; ++i) {
        // Names three pixels in a row across the border at position i along it: for i 7 the middle
        // one is (15, 7) with a vertical border and (7, 15) with a horizontal one. The loop leaves
        // out two pixels at either end, away from the frame's own edges.
        const int x15 = vertical ? 15 : i, y15 = vertical ? i : 15;
        const int x14 = vertical ? 14 : i, y14 = vertical ? i : 14;
        const int x16 = vertical ? 16 : i, y16 = vertical ? i : 16;
        // The reference has to reach exactly 1 here, otherwise demanding an alpha of 255 from the
        // plug-in would not follow from the maths.
        ASSERT_EQ(ChromaKeyReference::expectedOutput(reference, x15, y15, settings).a, 1.0);
        EXPECT_EQ(output.pixel8(x15, y15)->alpha, 255) << i;
        EXPECT_EQ(output.pixel8(x14, y14)->alpha, 0) << i;
        EXPECT_EQ(output.pixel8(x16, y16)->alpha, 255) << i;
        EXPECT_NEAR(output.pixel8(x16, y16)->red, 128, 1) << i;
    }
}

// The last argument names each test after its case instead of its index, so the names must be
// unique and made of characters GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(Borders, AlvoraBorder,
                         ::testing::Values(BorderCase{"Vertical", true}, BorderCase{"Horizontal", false}),
                         [](const ::testing::TestParamInfo<BorderCase>& info) { return info.param.name; });

struct SliderCase {
    const char* name;
    double similarity, smoothness, spill;
    // On the scale of 0 to 1; equal bounds pin the alpha to one value.
    double minAlpha, maxAlpha; // where the formula puts the alpha
};

void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

class AlvoraSliders : public AlvoraRender, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(AlvoraSliders, MaskAndSpillFollowTheFormula)
{
    const SliderCase& c = GetParam();
    World input = MakeWorld(16, 16);
    Fill(input, 0, 0, 16, 16, kPartGreen[0], kPartGreen[1], kPartGreen[2]);
    const Image reference = TamrelTest::ImageOf(input);
    const Settings settings = SettingsOf(c.similarity, c.smoothness, c.spill);
    plugin().setSliders(c.similarity, c.smoothness, c.spill);

    World output = render(input);

    const Rgba want = ChromaKeyReference::expectedOutput(reference, 8, 8, settings);
    // The bounds are put on the reference, not on the render. They keep each row of the table in
    // the part of the curve its name promises, and the comparison below then holds the plug-in to
    // that reference.
    ASSERT_GE(want.a, c.minAlpha);
    ASSERT_LE(want.a, c.maxAlpha);
    const Difference all = Compare(output, reference, settings, 0, 0, 16, 16);
    EXPECT_LE(all.max, 2.5);
    EXPECT_LE(all.mean, 1.0);
}

// The patch lies about 0.13 from the key. Similarity 140 puts the threshold at 0.14, above it, so
// alpha is 0. With similarity 0 and smoothness 300 the patch is somewhat under half-way up the
// edge, and with 80 and 300 about a sixth. At smoothness 0 there is no edge to climb: 80 leaves
// the patch opaque and 140 keys it. The rows that change only the spill keep the alpha bounds of
// the defaults.
INSTANTIATE_TEST_SUITE_P(
    Table, AlvoraSliders,
    ::testing::Values(SliderCase{"Defaults", 80, 70, 100, 0.3, 0.9},
                      SliderCase{"SimilarityAboveDistance", 140, 70, 100, 0.0, 0.0},
                      SliderCase{"NoSimilarityWideEdge", 0, 300, 100, 0.15, 0.5},
                      SliderCase{"NarrowSpill", 80, 300, 20, 0.05, 0.3},
                      SliderCase{"WideSpillKeepsLittleColour", 80, 70, 1000, 0.3, 0.9},
                      SliderCase{"SpillZeroKeepsColour", 80, 70, 0, 0.3, 0.9},
                      SliderCase{"SmoothnessZeroOpaque", 80, 0, 100, 1.0, 1.0},
                      SliderCase{"SmoothnessZeroKeyed", 140, 0, 0, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<SliderCase>& info) { return info.param.name; });

// Both colours are 8-bit red, green and blue; the patch is a muted neighbour of its key.
struct KeyCase {
    const char* name;
    A_u_char key[3];
    A_u_char patch[3];
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class AlvoraKeys : public AlvoraRender, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AlvoraKeys, OtherKeysKeyTheirNeighbours)
{
    // The similarity is put just below the patch's distance from the key, so
    // the patch lies half-way up the soft edge whatever the key.
    const KeyCase& c = GetParam();
    World input = MakeWorld(16, 16);
    Fill(input, 0, 0, 16, 16, c.patch[0], c.patch[1], c.patch[2]);
    const Image reference = TamrelTest::ImageOf(input);
    Settings settings;
    // The reference works with channels from 0 to 1, while the plug-in is given the same key in
    // bytes further down.
    settings.key = Rgba{c.key[0] / 255.0, c.key[1] / 255.0, c.key[2] / 255.0, 1.0};
    const double distance = ChromaKeyReference::boxFilteredDistance(
        reference, 8, 8, ChromaKeyReference::chromaOf(settings.key.r, settings.key.g, settings.key.b));
    // 35 is half the default smoothness of 70. A distance of 0.131 gives a similarity of 96 and an
    // edge from 96 to 166, with the patch at 131 in its middle. The lower limit keeps a patch very
    // close to its key from asking for a negative slider value.
    settings.similarity = std::max(0.0, distance * 1000.0 - 35.0);
    plugin().setKey(c.key[0], c.key[1], c.key[2]);
    plugin().setSliders(settings.similarity, settings.smoothness, settings.spill);

    World output = render(input);

    const Rgba want = ChromaKeyReference::expectedOutput(reference, 8, 8, settings);
    // Confirms that the patch really landed inside the edge, clear of both ends.
    ASSERT_GT(want.a, 0.2);
    ASSERT_LT(want.a, 0.8);
    const Difference all = Compare(output, reference, settings, 0, 0, 16, 16);
    EXPECT_LE(all.max, 2.5);
    EXPECT_LE(all.mean, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, AlvoraKeys,
                         ::testing::Values(KeyCase{"Blue", {0, 0, 255}, {40, 70, 215}},
                                           KeyCase{"Red", {255, 0, 0}, {225, 50, 30}},
                                           KeyCase{"Orange", {255, 128, 0}, {235, 150, 60}},
                                           KeyCase{"Magenta", {200, 0, 220}, {180, 60, 160}}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(AlvoraRender, SpillZeroLeavesColourOfUnkeyedPixels)
{
    World input = MakeWorld(16, 16);
    Fill(input, 0, 0, 16, 16, kPartGreen[0], kPartGreen[1], kPartGreen[2]);
    plugin().setSliders(80, 70, 0);

    World output = render(input);

    const PF_Pixel8 p = *output.pixel8(8, 8);
    // A fully keyed pixel leaves as all zeros, so the colour checks below mean something only
    // while some alpha remains.
    EXPECT_GT(p.alpha, 0);
    // The colour is expected as it came in although the pixel is partly transparent, so the output
    // is not multiplied by its alpha.
    EXPECT_NEAR(p.red, kPartGreen[0], 2);
    EXPECT_NEAR(p.green, kPartGreen[1], 2);
    EXPECT_NEAR(p.blue, kPartGreen[2], 2);
}

TEST_F(AlvoraRender, SmoothnessZeroIsAHardEdge)
{
    // Greens moving away from the key across the similarity, one per column.
    World input = MakeWorld(64, 4);
    // Each column brings green three levels closer to red and blue, which moves the chroma away
    // from the key in even steps. The threshold of 0.08 is reached near column 13.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x)
            SetPixel(input, x, y, A_u_char(x * 2), A_u_char(255 - x), A_u_char(x * 2));
    const Image reference = TamrelTest::ImageOf(input);
    const Settings settings = SettingsOf(80, 0, 100);
    plugin().setSliders(80, 0, 100);

    World output = render(input);

    const ChromaKeyReference::Chroma key = ChromaKeyReference::chromaOf(0, 1, 0);
    int keyed = 0, kept = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) {
            const int alpha = output.pixel8(x, y)->alpha;
            // Without a soft edge no value between the two ends may appear, and this is checked
            // even for the pixels the threshold test skips.
            EXPECT_TRUE(alpha == 0 || alpha == 255) << x << "," << y << ": " << alpha;
            const double distance = ChromaKeyReference::boxFilteredDistance(reference, x, y, key);
            if (std::fabs(distance - 0.08) < 1e-3)
                continue; // too close to the threshold for single precision
            EXPECT_EQ(alpha, distance > 0.08 ? 255 : 0) << x << "," << y;
            (alpha ? kept : keyed)++;
        }
    // Requires a fair number of the 256 pixels on either side, so that a ramp lying wholly on one
    // side, or mostly skipped, cannot pass.
    EXPECT_GT(keyed, 20);
    EXPECT_GT(kept, 20);
    EXPECT_LE(Compare(output, reference, settings, 0, 0, 64, 4).max, 3.0);
}

TEST_F(AlvoraRender, ZeroSimilarityAndSmoothnessKeyTheKeyColourItself)
{
    // Distance 0 is at most a similarity of 0: keyed, with no 0/0 in the way.
    World input = MakeWorld(16, 16);
    Fill(input, 0, 0, 16, 16, 0, 255, 0);
    // The patch is the default key colour itself, so its distance, the similarity and the
    // smoothness are all 0 at once.
    plugin().setSliders(0, 0, 0);

    World output = render(input);

    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const PF_Pixel8 p = *output.pixel8(x, y);
            // Stops at the first wrong pixel, where an EXPECT could report all 256.
            ASSERT_EQ(p.alpha + p.red + p.green + p.blue, 0) << x << "," << y;
        }
}

TEST_F(AlvoraRender, FailedCheckoutKeepsTheLastValueAndIsReported)
{
    World input = MakeWorld(16, 16);
    Fill(input, 0, 0, 16, 16, kPartGreen[0], kPartGreen[1], kPartGreen[2]);
    const Image reference = TamrelTest::ImageOf(input);

    // This frame leaves a similarity of 0 in the renderer for the next one to fall back on. The
    // edge then ends at 0.07, well below the patch's distance of about 0.13.
    plugin().setSliders(0, 70, 100); // distance far above the similarity: opaque
    render(input);

    plugin().setSliders(140, 70, 0); // would key it; the similarity is not read
    // Only the similarity fails. The spill changes from 100 to 0 in the same call, which shows
    // whether the sliders after the failed one are still read.
    plugin().effect().failures().failCheckoutParamIndex = kSimilarity;
    plugin().effect().failures().checkoutParamIndexError = PF_Err_OUT_OF_MEMORY;
    World output = render(input, PF_Err_OUT_OF_MEMORY);

    // The expected mix is the old similarity 0 with the new spill 0. Had the 140 been used, the
    // patch would be gone, and had reading stopped at the failure, the spill would still pull its
    // colour.
    const Difference d = Compare(output, reference, SettingsOf(0, 70, 0), 0, 0, 16, 16);
    EXPECT_LE(d.max, 2.5);
    EXPECT_EQ(output.pixel8(8, 8)->alpha, 255);
    // A failed checkout must not keep the others from being handed back to the host.
    EXPECT_EQ(plugin().effect().counters().outstandingParams(), 0);
}

TEST(AlvoraFreshLoad, FirstFrameStartsAtTheDefaults)
{
    // Needs a copy of its own: in the shared plug-in an earlier test's frame may already have
    // stored a similarity, and the fallback would then be that value instead of the initial one.
    LoadedAlvora fresh(FreshCopy("AlvoraFresh"));
    World input = MakeWorld(16, 16);
    Fill(input, 0, 0, 16, 16, kPartGreen[0], kPartGreen[1], kPartGreen[2]);
    const Image reference = TamrelTest::ImageOf(input);
    // No error code is chosen here, so the render has to report the one the host gives by itself.
    // The picture must still match the defaults, since the similarity was never read.
    fresh.effect().failures().failCheckoutParamIndex = kSimilarity;

    World output = MakeWorld(16, 16);
    EXPECT_EQ(fresh.effect().render(input, output), PF_Err_BAD_CALLBACK_PARAM);

    const Difference d = Compare(output, reference, Settings(), 0, 0, 16, 16);
    EXPECT_LE(d.max, 2.5);
}

} // namespace

namespace {

// Frames of the older frame-buffer form from changing host threads, each
// with its own render context: the same keyed picture every time.
TEST_F(AlvoraRender, FramesOnAlternatingHostThreadsAreIdentical)
{
    // The left half is fully keyed and the right half partly, so the comparison covers both
    // cleared pixels and computed colours.
    World input = MakeWorld(32, 24);
    Fill(input, 0, 0, 16, 24, 0, 255, 0);
    Fill(input, 16, 0, 32, 24, kPartGreen[0], kPartGreen[1], kPartGreen[2]);
    const Image reference = TamrelTest::ImageOf(input);
    World first = render(input);
    // Ties the first frame to the reference; without this, the frames below could all agree on the
    // same wrong picture.
    ASSERT_LE(Compare(first, reference, Settings(), 0, 0, 32, 24).max, 3.0);
    for (int frame = 0; frame < 3; ++frame) {
        World other = MakeWorld(32, 24);
        ASSERT_EQ(plugin().renderFrameOnAnotherThread(input, other), PF_Err_NONE) << frame;
        // Compared exactly, not within a tolerance: the same input and settings have to give the
        // same bytes whichever thread draws them.
        ASSERT_TRUE(TamrelTest::SamePixels(first, other)) << "frame " << frame << " on another thread";
        // Returning to this thread after each frame elsewhere shows whether the other thread's
        // rendering disturbed the state used here.
        World again = render(input);
        ASSERT_TRUE(TamrelTest::SamePixels(first, again)) << "frame " << frame << " back on this thread";
    }
}

} // namespace
