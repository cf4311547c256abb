// The slicer end to end through the stand-in host: the parameter list as the
// host stores it, and frames checked against the strip maths worked out on
// the CPU (strip search, slide, edge modes, custom layer), the clamps of the
// strip count and edge type, and the failure rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "SlicerReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/PictureCompare.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using SlicerReference::Settings;
using TamrelTest::Colour;
using TamrelTest::Picture;

namespace {

enum {
    kSlices = 1, kAngle = 2, kSizeRandom = 3, kSizeRandomSeed = 4, kOffsetRandom = 5, kOffsetRandomSeed = 6,
    kBothDirection = 7, kCustomLayer = 8, kLayerOpacity = 9, kLayerRandomSeed = 10, kEdgeType = 11
};

const int kWidth = 64;
const int kHeight = 40;

using TamrelTest::Difference;

// Premultiplied channel differences in 8-bit levels, leaving out the pixels
// the reference flags as hanging on single-precision rounding.
Difference Compare(const World& output, const Picture& input, const Picture* layer, const Settings& s)
{
    TamrelTest::DifferenceTally tally;
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x) {
            const SlicerReference::Result want = SlicerReference::Expected(input, layer, x, y, s);
            if (!want.ambiguous)
                tally.add(x, y, TamrelTest::RenderedPremultiplied(output, x, y), want.premultiplied);
        }
    return tally.result();
}

std::string Describe(const Difference& d, const World& output, const Settings& s)
{
    std::ostringstream text;
    text << d << "; skipped " << output.width() * output.height() - d.compared;
    if (d.worstX >= 0) {
        const SlicerReference::Strip strip =
            SlicerReference::StripOf(d.worstX, d.worstY, output.width(), output.height(), s);
        text << "; strip " << strip.index << " offset " << strip.offset;
    }
    return text.str();
}

// Each channel a different smooth ramp, alpha falling towards one corner.
World InputWorld(int width = kWidth, int height = kHeight)
{
    return TamrelTest::MakeGradientWorld(width, height, true);
}

// A second picture for the custom layer: colours running the other way.
std::shared_ptr<World> LayerWorld(int width, int height, int alpha = 255)
{
    auto world = std::make_shared<World>(width, height, Depth::Eight, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double fx = (x + 0.5) / width, fy = (y + 0.5) / height;
            *world->pixel8(x, y) = PF_Pixel8{A_u_char(alpha), A_u_char(std::lround(255 * (1 - fy))),
                                             A_u_char(std::lround(60 + 150 * fx)), A_u_char(200)};
        }
    return world;
}

class GantrelRender : public TamrelTest::PluginTest {
protected:
    GantrelRender() : PluginTest("Gantrel", 4) {}

    // The settings in the host's units.
    void apply(const Settings& s)
    {
        setSlider(kSlices, s.slices);
        setAngle(kAngle, s.angle);
        setPercent(kSizeRandom, s.sizeRandom * 100);
        setSlider(kSizeRandomSeed, s.sizeSeed);
        setFloat(kOffsetRandom, s.offsetRandom * 100);
        setSlider(kOffsetRandomSeed, s.offsetSeed);
        setCheckbox(kBothDirection, s.bothDirections);
        setPercent(kLayerOpacity, s.layerOpacity * 100);
        setSlider(kLayerRandomSeed, s.layerSeed);
        setPopup(kEdgeType, s.edge + 1);
    }

    void useLayer(std::shared_ptr<World> layer) { setLayer(kCustomLayer, std::move(layer), "custom"); }
};

TEST_F(GantrelRender, DeclaresItselfAsTheTableSays)
{
    EXPECT_FALSE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x88001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0);
    EXPECT_EQ(mEffect->outData().out_flags2, 8);
    EXPECT_TRUE(mEffect->warnings().empty());
    std::string about;
    EXPECT_EQ(mEffect->about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Olm Slicer v1.1\rOlm Slicer");
    // The logo panel is compiled in but not declared.
    EXPECT_EQ(mEffect->registerUICalls(), 0);
}

TEST_F(GantrelRender, ParameterListAsTheHostStoresIt)
{
    struct Row {
        int index, id;
        const char* name;
        PF_ParamType type;
    };
    const Row rows[] = {
        {1, 1, "Slices", PF_Param_SLIDER},
        {2, 2, "Angle", PF_Param_ANGLE},
        {3, 3, "Size Random", PF_Param_FIX_SLIDER},
        {4, 4, "Size Random Seed", PF_Param_SLIDER},
        {5, 5, "Offset Random", PF_Param_FLOAT_SLIDER},
        {6, 6, "Offset Random Seed", PF_Param_SLIDER},
        {7, 7, "Offset Both Direction", PF_Param_CHECKBOX},
        {8, 8, "Custom Layer", PF_Param_LAYER},
        {9, 11, "Layer Opacity", PF_Param_FIX_SLIDER},
        {10, 9, "Layer Random Seed", PF_Param_SLIDER},
        {11, 10, "Edge Type", PF_Param_POPUP},
    };
    EXPECT_EQ(mEffect->outData().num_params, 12);
    ASSERT_EQ(mEffect->params().size(), 12u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ParamRecord& record = mEffect->params()[size_t(row.index)];
        EXPECT_EQ(record.name(), row.name);
        EXPECT_EQ(record.def.param_type, row.type);
        EXPECT_EQ(record.def.uu.id, row.id);
        EXPECT_EQ(record.def.flags, 0);
        EXPECT_EQ(record.def.ui_flags, 0);
        EXPECT_EQ(record.def.ui_width, 0);
        EXPECT_EQ(record.def.ui_height, 0);
    }
    const PF_ParamDef& slices = mEffect->params()[kSlices].def;
    EXPECT_EQ(slices.u.sd.valid_min, 1);
    EXPECT_EQ(slices.u.sd.valid_max, 2000);
    EXPECT_EQ(slices.u.sd.slider_max, 100);
    EXPECT_EQ(slices.u.sd.dephault, 30);
    for (int seed : {kSizeRandomSeed, kOffsetRandomSeed, kLayerRandomSeed}) {
        const PF_ParamDef& def = mEffect->params()[size_t(seed)].def;
        EXPECT_EQ(def.u.sd.valid_max, 10000);
        EXPECT_EQ(def.u.sd.slider_max, 100);
        EXPECT_EQ(def.u.sd.dephault, 0);
    }
    const PF_ParamDef& size = mEffect->params()[kSizeRandom].def;
    EXPECT_EQ(size.u.fd.valid_max, 100 << 16);
    EXPECT_EQ(size.u.fd.dephault, 0);
    EXPECT_EQ(size.u.fd.precision, 1);
    EXPECT_EQ(size.u.fd.display_flags, PF_ValueDisplayFlag_PERCENT);
    const PF_ParamDef& opacity = mEffect->params()[kLayerOpacity].def;
    EXPECT_EQ(opacity.u.fd.dephault, 100 << 16);
    EXPECT_EQ(opacity.u.fd.precision, 1);
    const PF_ParamDef& offset = mEffect->params()[kOffsetRandom].def;
    EXPECT_EQ(offset.u.fs_d.valid_min, -1000.0f);
    EXPECT_EQ(offset.u.fs_d.valid_max, 1000.0f);
    EXPECT_EQ(offset.u.fs_d.slider_min, 0.0f);
    EXPECT_EQ(offset.u.fs_d.slider_max, 100.0f);
    EXPECT_EQ(offset.u.fs_d.precision, 0);
    EXPECT_EQ(offset.u.fs_d.display_flags, PF_ValueDisplayFlag_PERCENT);
    EXPECT_FLOAT_EQ(offset.u.fs_d.curve_tolerance, 0.05f);
    EXPECT_EQ(mEffect->params()[kBothDirection].def.u.bd.dephault, 1);
    EXPECT_EQ(mEffect->params()[kBothDirection].text, "");
    EXPECT_EQ(mEffect->params()[kCustomLayer].def.u.ld.dephault, PF_LayerDefault_NONE);
    EXPECT_EQ(mEffect->params()[kEdgeType].def.u.pd.dephault, 1);
    EXPECT_EQ(mEffect->params()[kEdgeType].text, "Normal|Repeat|Mirror|Clamp");
}

// With every default nothing slides: the frame comes back as it went in.
TEST_F(GantrelRender, DefaultsLeaveTheFrameAsItIs)
{
    World input = InputWorld();
    const Picture picture(input);
    World output = render(input);
    const TamrelTest::Difference d = TamrelTest::Compare(
        output, [&](int x, int y) { return TamrelTest::Premultiplied(picture.at(x, y)); });
    EXPECT_LE(d.max, 1.5);
    EXPECT_LE(d.mean, 0.2);
}

// Angle 0: four strips 16 pixels wide, counted from x = 0, each sliding
// along y by its own hash of (strip, seed + 2) times Offset Random times the
// frame width. A vertical ramp shows each slide as a change of green.
TEST_F(GantrelRender, StripsSlideByTheirHashAtKnownPixels)
{
    World input(kWidth, kHeight, Depth::Eight, 8);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            *input.pixel8(x, y) = PF_Pixel8{255, 0, A_u_char(y * 6), 0};
    const Picture picture(input);
    Settings s;
    s.slices = 4;
    s.offsetRandom = 0.125;
    s.edge = SlicerReference::kClamp;

    for (bool both : {true, false}) {
        SCOPED_TRACE(both ? "both directions" : "one direction");
        s.bothDirections = both;
        apply(s);
        World output = render(input);
        std::set<long> slides;
        for (int strip = 0; strip < 4; ++strip) {
            const int x = strip * 16 + 8, y = 20;
            const float hash = SlicerReference::Hash(float(strip), 2.0f);
            const double slide = (both ? hash * 2.0 - 1.0 : hash) * 0.125 * kWidth;
            slides.insert(std::lround(slide * 100));
            // Green rises by 6 levels per row: the slide read back.
            const double wantGreen = picture.bilinear((x + 0.5) / kWidth, (y + 0.5 + slide) / kHeight).g * 255;
            EXPECT_NEAR(output.pixel8(x, y)->green, wantGreen, 1.0) << "strip " << strip << " slide " << slide;
            EXPECT_EQ(output.pixel8(x, y)->alpha, 255);
        }
        EXPECT_EQ(slides.size(), 4u) << "every strip its own slide";
    }
}

struct SliceCase {
    const char* name;
    Settings settings;
    int layerKind;   // 0 none, 1 same size, 2 smaller (stretched), 3 half transparent
};

Settings Make(int slices, double angle, double offset, bool both, int edge, double sizeRandom = 0,
              int sizeSeed = 0, int offsetSeed = 0, double opacity = 1.0, int layerSeed = 0)
{
    Settings s;
    s.slices = slices;
    s.angle = angle;
    s.offsetRandom = offset;
    s.bothDirections = both;
    s.edge = edge;
    s.sizeRandom = sizeRandom;
    s.sizeSeed = sizeSeed;
    s.offsetSeed = offsetSeed;
    s.layerOpacity = opacity;
    s.layerSeed = layerSeed;
    return s;
}

void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }

class GantrelSlices : public GantrelRender, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(GantrelSlices, MatchTheStripMaths)
{
    const SliceCase& c = GetParam();
    World input = InputWorld();
    const Picture picture(input);
    std::shared_ptr<World> layer;
    if (c.layerKind == 1)
        layer = LayerWorld(kWidth, kHeight);
    else if (c.layerKind == 2)
        layer = LayerWorld(16, 10);
    else if (c.layerKind == 3)
        layer = LayerWorld(kWidth, kHeight, 128);
    useLayer(layer);
    const Picture layerPicture = layer ? Picture(*layer) : Picture();
    apply(c.settings);

    World output = render(input);

    const Picture* layerRef = layer ? &layerPicture : nullptr;
    const Difference d = Compare(output, picture, layerRef, c.settings);
    EXPECT_GE(d.compared, kWidth * kHeight * 9 / 10) << "too few pixels clear of rounding to check";
    EXPECT_LE(d.max, 3.0) << Describe(d, output, c.settings);
    EXPECT_LE(d.mean, 0.4) << Describe(d, output, c.settings);
}

using SlicerReference::kClamp;
using SlicerReference::kMirror;
using SlicerReference::kNormal;
using SlicerReference::kRepeat;

INSTANTIATE_TEST_SUITE_P(
    Table, GantrelSlices,
    ::testing::Values(
        SliceCase{"Angle0BothWaysClamp", Make(4, 0, 0.25, true, kClamp), 0},
        SliceCase{"Angle0OneWayRepeat", Make(4, 0, 0.25, false, kRepeat), 0},
        SliceCase{"Angle90FromTheFarEdgeMirror", Make(5, 90, 0.4, true, kMirror), 0},
        SliceCase{"Angle30RandomSizesNormalGaps", Make(7, 30, 0.3, true, kNormal, 0.6, 17, 5), 0},
        SliceCase{"Angle200NegativeOffsetRepeat", Make(10, 200, -0.5, true, kRepeat, 1.0, 3), 0},
        SliceCase{"MinusSixtyIsThreeHundred", Make(6, -60, 0.2, false, kMirror, 0.3, 9, 11), 0},
        SliceCase{"OneSliceSlidesEverything", Make(1, 0, 0.3, false, kClamp), 0},
        SliceCase{"OnePixelStrips", Make(2000, 45, 0.1, true, kClamp), 0},
        SliceCase{"CustomLayerOnHalfTheStrips", Make(8, 0, 0.1, true, kClamp, 0, 0, 0, 1.0, 0), 1},
        SliceCase{"CustomLayerAtHalfOpacity", Make(8, 120, 0.1, true, kRepeat, 0.4, 2, 0, 0.5, 33), 1},
        SliceCase{"SmallerCustomLayerIsStretched", Make(6, 0, 0.0, true, kNormal, 0, 0, 0, 1.0, 7), 2},
        SliceCase{"TranslucentCustomLayerInNormalGaps", Make(6, 10, 0.3, true, kNormal, 0, 0, 0, 0.8, 5), 3}),
    [](const ::testing::TestParamInfo<SliceCase>& info) { return info.param.name; });

// The custom layer really shows somewhere and not everywhere, so the table
// above tests the choice of strips.
TEST_F(GantrelRender, CustomLayerShowsOnSomeStripsOnly)
{
    Settings s = Make(8, 0, 0.0, true, kClamp, 0, 0, 0, 1.0, 0);
    int shown = 0;
    for (int strip = 0; strip < 8; ++strip)
        shown += SlicerReference::StripOf(strip * 8 + 4, 20, kWidth, kHeight, s).showsLayer ? 1 : 0;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 8);
}

// The strip count sizes the strip search: values outside 1..2000 (a host
// that does not enforce the range, an old project) are clamped.
TEST_F(GantrelRender, SliceCountOutsideItsRangeIsClamped)
{
    World input = InputWorld();
    const Picture picture(input);
    const struct {
        int given, used;
    } cases[] = {{0, 1}, {-7, 1}, {5000, 2000}, {2001, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.given));
        Settings s = Make(c.given, 20, 0.2, true, kClamp, 0.5, 4);
        apply(s);
        World output = render(input);
        s.slices = c.used;
        const Difference d = Compare(output, picture, nullptr, s);
        EXPECT_LE(d.max, 3.0) << Describe(d, output, s);
        EXPECT_LE(d.mean, 0.4);
    }
}

// An Edge Type the popup does not hold falls back to Normal.
TEST_F(GantrelRender, EdgeTypeOutsideThePopupIsNormal)
{
    World input = InputWorld();
    const Picture picture(input);
    Settings s = Make(4, 0, 0.3, true, kNormal);
    apply(s);
    setPopup(kEdgeType, 9);
    World output = render(input);
    const Difference d = Compare(output, picture, nullptr, s);
    EXPECT_LE(d.max, 3.0) << Describe(d, output, s);
}

// The smallest step below 0 degrees wraps to a whole turn in single
// precision; it still draws as angle 0, not with the corners left over from
// the frame before.
TEST_F(GantrelRender, AngleAHairBelowZeroDrawsAsZero)
{
    World input = InputWorld();
    const Picture picture(input);
    Settings s = Make(4, 90, 0.25, true, kClamp);
    apply(s);
    render(input);

    apply(Make(4, 0, 0.25, true, kClamp));
    setAngle(kAngle, -1.0 / 65536);   // -1/65536 degree, -1 as the host stores it
    World output = render(input);
    const Difference d = Compare(output, picture, nullptr, Make(4, 0, 0.25, true, kClamp));
    EXPECT_LE(d.max, 3.0) << Describe(d, output, Make(4, 0, 0.25, true, kClamp));
}

// A failed checkout does not stop the frame: that parameter keeps its last
// value, the others are read, and the host hears an error.
TEST_F(GantrelRender, FailedCheckoutDrawsWithWhatWasReadAndReportsIt)
{
    World input = InputWorld();
    const Picture picture(input);
    const Settings first = Make(5, 0, 0.2, true, kClamp);
    apply(first);
    render(input);

    Settings second = Make(5, 15, 0.4, true, kRepeat);
    apply(second);
    mEffect->failures().failCheckoutParamIndex = kOffsetRandom;
    mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
    World output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    Settings drawn = second;
    drawn.offsetRandom = first.offsetRandom;
    Difference d = Compare(output, picture, nullptr, drawn);
    EXPECT_LE(d.max, 3.0) << Describe(d, output, drawn);
    EXPECT_EQ(mEffect->counters().outstandingParams(), 0);

    // The custom layer cannot be read: the strips show the input alone.
    auto layer = LayerWorld(kWidth, kHeight);
    useLayer(layer);
    mEffect->failures().failCheckoutParamIndex = kCustomLayer;
    output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    d = Compare(output, picture, nullptr, second);
    EXPECT_LE(d.max, 3.0) << Describe(d, output, second);

    mEffect->failures().failCheckoutParamIndex = -1;
    output = render(input);
    const Picture layerPicture(*layer);
    d = Compare(output, picture, &layerPicture, second);
    EXPECT_LE(d.max, 3.0) << Describe(d, output, second);
}

TEST_F(GantrelRender, RefusedParameterEndsTheList)
{
    EffectInstance effect(library());
    effect.failures().refuseAddParamAt = 8;
    effect.failures().addParamError = PF_Err_OUT_OF_MEMORY;
    EXPECT_EQ(effect.paramsSetup(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(effect.params().size(), 8u);
}

} // namespace
