// The layer transition end to end through the stand-in host: the parameter
// list as the host stores it, a marked pixel moved by a known translation
// and scale, frames checked against the transition maths worked out on the
// CPU (transforms, wiggle, lens, layer modes, colour grade, cross-fade),
// and the failure rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "PassimoReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/PictureCompare.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using PassimoReference::Settings;
using TamrelTest::Colour;
using TamrelTest::Picture;

namespace {

// These are places in the effect's parameter list. The skipped numbers 4, 14, 15, 21, 22, 26 and
// 27 belong to group starts and ends, which take a place of their own, so adding a parameter or a
// group shifts every number after it and the rows of ParameterListAsTheHostStoresIt as well.
enum {
    kTargetLayer = 1, kLayerMode = 2, kProgress = 3, kCenter = 5, kOffsetX = 6, kOffsetY = 7, kOffsetMode = 8,
    kScaleX = 9, kScaleY = 10, kScaleMode = 11, kRotation = 12, kRotationMode = 13, kWigglePosition = 16,
    kWiggleRotation = 17, kWiggleScale = 18, kWiggleFrequency = 19, kUniformWiggle = 20, kDistortionScale = 23,
    kChromaticAberrationScale = 24, kDistortionMode = 25, kTintColor = 28, kTintStrength = 29, kHue = 30,
    kSaturation = 31, kBrightness = 32, kContrast = 33
};

// The marked block test has literal positions worked out for this size (middle at 32, 20 and an
// offset of 16 = 0.5 x 0.5 x 64), so its numbers must change along with these.
const int kWidth = 64;
const int kHeight = 40;

// The first wiggle keys from the digits of pi: key 0 reads "314159", key 1
// (sin 1 degree x 10000 = 174) reads "110555".
const double kKey0 = (0.314159 - 0.5) * 2;
// Both keys come out negative, about -0.3717 and -0.7789, so a position amplitude of 6 pixels
// gives wiggle values of about -2.23 and -4.67.
const double kKey1 = (0.110555 - 0.5) * 2;

// A second picture: colours running the other way, opaque.
std::shared_ptr<World> TargetWorld(int width, int height)
{
    auto world = std::make_shared<World>(width, height, Depth::Eight, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Positions are taken at pixel centres as fractions of the size, so a 16 x 10 picture
            // holds the same gradients as a 64 x 40 one and can stand for it when stretched. The
            // fractions stay between 0 and 1, which keeps red in 40 to 240, green in 50 to 230 and
            // blue in 90 to 190, within 8 bits.
            const double fx = (x + 0.5) / width, fy = (y + 0.5) / height;
            *world->pixel8(x, y) = PF_Pixel8{255, A_u_char(std::lround(40 + 200 * fy)),
                                             A_u_char(std::lround(230 - 180 * fx)), A_u_char(std::lround(90 + 100 * fx * fy))};
        }
    return world;
}

using TamrelTest::Difference;

// Premultiplied channel differences in 8-bit levels; pixels with a channel
// off by more than 4 levels count as outliers.
Difference Compare(const World& output, const Picture& start, const Picture* end, const Settings& s)
{
    // The threshold only sets what is counted as an outlier; max and mean still take in those
    // pixels. A null end is handed on to the reference as it is, and callers use it for a
    // transition into nothing.
    TamrelTest::DifferenceTally tally(4.0);
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x)
            tally.add(x, y, TamrelTest::RenderedPremultiplied(output, x, y),
                      PassimoReference::Expected(start, end, x, y, s));
    return tally.result();
}

std::string Describe(const Difference& d)
{
    std::ostringstream text;
    text << d << "; outliers " << d.outliers;
    return text.str();
}

// The fixture translates the reference's Settings, with fractions and modes counted from 0, into
// host values, with percent and popup entries counted from 1. A test can then give one Settings
// object both to the effect, through apply, and to the reference, through Compare.
class HarlowenRender : public TamrelTest::PluginTest {
protected:
    HarlowenRender() : PluginTest("Harlowen", 4) {}

    // A float slider in percent from a fraction.
    void setFraction(int index, double fraction) { setFloat(index, fraction * 100.0); }

    // The settings in the host's units. Wiggle amplitudes are set apart
    // (the reference takes the wiggle values themselves).
    void apply(const Settings& s)
    {
        // Popup entries start at 1, so the reference's mode 2 becomes entry 3, Mirror. The other
        // mode popups below are shifted in the same way.
        setPopup(kLayerMode, s.layerMode + 1);
        setFraction(kProgress, s.progress);
        if (!s.centerIsMiddle)
            set("Center", std::to_string(s.centerX) + "," + std::to_string(s.centerY));
        // With centerIsMiddle set, Center is left as it stands and not put back to the middle: an
        // apply that follows one with another centre in the same test would still use that centre.
        setFraction(kOffsetX, s.offsetX);
        setFraction(kOffsetY, s.offsetY);
        setPopup(kOffsetMode, s.offsetMode + 1);
        setFraction(kScaleX, s.scaleX);
        setFraction(kScaleY, s.scaleY);
        setPopup(kScaleMode, s.scaleMode + 1);
        // Angles go over unscaled, unlike the percent sliders around them.
        setAngle(kRotation, s.rotation);
        setPopup(kRotationMode, s.rotationMode + 1);
        setFraction(kDistortionScale, s.distortion);
        setFraction(kChromaticAberrationScale, s.aberration);
        setPopup(kDistortionMode, s.distortionMode + 1);
        setColor(kTintColor, TamrelTest::Rgba{s.tintR, s.tintG, s.tintB, 1.0});
        setFraction(kTintStrength, s.tint);
        setFraction(kHue, s.hue);
        setFraction(kSaturation, s.saturation);
        setFraction(kBrightness, s.brightness);
        setFraction(kContrast, s.contrast);
    }

    // A null target means no layer, which is not the same as leaving the parameter alone: its
    // default is the layer itself. LayerModeOutsideThePopupIsMirror relies on that default and
    // compares with the input as its own end picture.
    void useTarget(std::shared_ptr<World> target) { setLayer(kTargetLayer, std::move(target), "target"); }
};

World InputWorld() { return TamrelTest::MakeGradientWorld(kWidth, kHeight, true); }

TEST_F(HarlowenRender, DeclaresItselfAsTheTableSays)
{
    EXPECT_FALSE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x88001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0);
    EXPECT_EQ(mEffect->outData().out_flags2, 0);
    EXPECT_TRUE(mEffect->warnings().empty());
    std::string about;
    EXPECT_EQ(mEffect->about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Olm Passimo v1.1\rOlm Passimo");
}

TEST_F(HarlowenRender, ParameterListAsTheHostStoresIt)
{
    // The four limits, the precision and the percent flag are read for float sliders alone; in
    // other rows they are zeros that nothing checks. Defaults that differ by type are checked
    // after the loop.
    struct Row {
        int index;
        const char* name;
        PF_ParamType type;
        double validMin, validMax, sliderMin, sliderMax;
        int precision;
        bool percent;
    };
    const Row rows[] = {
        {1, "Target Layer", PF_Param_LAYER, 0, 0, 0, 0, 0, false},
        {2, "Layer Mode", PF_Param_POPUP, 0, 0, 0, 0, 0, false},
        {3, "Progress", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 1, true},
        {4, "Transform", PF_Param_GROUP_START, 0, 0, 0, 0, 0, false},
        {5, "Center", PF_Param_POINT, 0, 0, 0, 0, 0, false},
        {6, "Offset X", PF_Param_FLOAT_SLIDER, -400, 400, -400, 400, 1, true},
        {7, "Offset Y", PF_Param_FLOAT_SLIDER, -400, 400, -400, 400, 1, true},
        {8, "Offset Mode", PF_Param_POPUP, 0, 0, 0, 0, 0, false},
        {9, "Scale X", PF_Param_FLOAT_SLIDER, -400, 400, -400, 400, 1, true},
        {10, "Scale Y", PF_Param_FLOAT_SLIDER, -400, 400, -400, 400, 1, true},
        {11, "Scale Mode", PF_Param_POPUP, 0, 0, 0, 0, 0, false},
        {12, "Rotation", PF_Param_ANGLE, 0, 0, 0, 0, 0, false},
        {13, "Rotation Mode", PF_Param_POPUP, 0, 0, 0, 0, 0, false},
        {14, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, false},
        {15, "Wiggle", PF_Param_GROUP_START, 0, 0, 0, 0, 0, false},
        {16, "Wiggle Position", PF_Param_FLOAT_SLIDER, 0, 1000, 0, 300, 1, false},
        {17, "Wiggle Rotation", PF_Param_ANGLE, 0, 0, 0, 0, 0, false},
        {18, "Wiggle Scale", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 1, true},
        {19, "Wiggle Frequency", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 0, false},
        {20, "Uniform Wiggle", PF_Param_CHECKBOX, 0, 0, 0, 0, 0, false},
        {21, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, false},
        {22, "Lens Distortion", PF_Param_GROUP_START, 0, 0, 0, 0, 0, false},
        {23, "Distortion Scale", PF_Param_FLOAT_SLIDER, -100, 100, -100, 100, 1, true},
        {24, "Chromatic Aberration Scale", PF_Param_FLOAT_SLIDER, -100, 100, -100, 100, 1, true},
        {25, "Distortion Mode", PF_Param_POPUP, 0, 0, 0, 0, 0, false},
        {26, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, false},
        {27, "Color", PF_Param_GROUP_START, 0, 0, 0, 0, 0, false},
        {28, "Tint Color", PF_Param_COLOR, 0, 0, 0, 0, 0, false},
        {29, "Tint Strength", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 0, true},
        {30, "Hue", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 0, true},
        {31, "Saturation", PF_Param_FLOAT_SLIDER, -100, 100, -100, 100, 0, true},
        {32, "Brightness", PF_Param_FLOAT_SLIDER, 0, 100, 0, 100, 0, true},
        {33, "Contrast", PF_Param_FLOAT_SLIDER, -100, 100, -100, 100, 0, true},
        {34, "", PF_Param_GROUP_END, 0, 0, 0, 0, 0, false},
    };
    // The 34 rows start at index 1; the 35th entry is index 0, the input layer that After Effects
    // puts before an effect's own parameters.
    EXPECT_EQ(mEffect->outData().num_params, 35);
    ASSERT_EQ(mEffect->params().size(), 35u);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + " " + row.name);
        const ParamRecord& record = mEffect->params()[size_t(row.index)];
        const PF_ParamDef& def = record.def;
        EXPECT_EQ(record.name(), row.name);
        EXPECT_EQ(def.param_type, row.type);
        // Ids follow the index. After Effects matches the values stored in a project to parameters
        // by id, so renumbering would attach old values to the wrong parameter.
        EXPECT_EQ(def.uu.id, row.index);
        EXPECT_EQ(def.flags, 0);
        EXPECT_EQ(def.ui_flags, 0);
        if (row.type == PF_Param_FLOAT_SLIDER) {
            EXPECT_EQ(def.u.fs_d.valid_min, float(row.validMin));
            EXPECT_EQ(def.u.fs_d.valid_max, float(row.validMax));
            EXPECT_EQ(def.u.fs_d.slider_min, float(row.sliderMin));
            EXPECT_EQ(def.u.fs_d.slider_max, float(row.sliderMax));
            EXPECT_EQ(def.u.fs_d.dephault, 0.0f);
            EXPECT_EQ(def.u.fs_d.precision, row.precision);
            EXPECT_EQ(def.u.fs_d.display_flags, row.percent ? PF_ValueDisplayFlag_PERCENT : 0);
            EXPECT_FLOAT_EQ(def.u.fs_d.curve_tolerance, 0.05f);
        }
    }
    EXPECT_EQ(mEffect->params()[kTargetLayer].def.u.ld.dephault, PF_LayerDefault_MYSELF);
    // Entry 3 of the popup text checked below is Mirror, which is also the mode that an
    // out-of-range value falls back to.
    EXPECT_EQ(mEffect->params()[kLayerMode].def.u.pd.dephault, 3);
    EXPECT_EQ(mEffect->params()[kLayerMode].text, "Normal|Repeat|Mirror");
    for (int mode : {kOffsetMode, kScaleMode, kRotationMode, kDistortionMode}) {
        EXPECT_EQ(mEffect->params()[size_t(mode)].def.u.pd.dephault, 1);
        EXPECT_EQ(mEffect->params()[size_t(mode)].text, "Ping Pong|Static End");
    }
    // Point defaults are 16.16 fixed-point percentages of the layer's size, so 50 << 16 is 50 %,
    // the middle, at any frame size.
    EXPECT_EQ(mEffect->params()[kCenter].def.u.td.x_dephault, 50 << 16);
    EXPECT_EQ(mEffect->params()[kCenter].def.u.td.y_dephault, 50 << 16);
    EXPECT_EQ(mEffect->params()[kCenter].def.u.td.restrict_bounds, 0);
    const PF_Pixel tint = mEffect->params()[kTintColor].def.u.cd.dephault;
    EXPECT_EQ(tint.alpha, 255);
    EXPECT_EQ(tint.red, 255);
    EXPECT_EQ(tint.green, 0);
    EXPECT_EQ(tint.blue, 100);
    EXPECT_EQ(mEffect->params()[kUniformWiggle].def.u.bd.dephault, 0);
    EXPECT_EQ(mEffect->params()[kUniformWiggle].text, "");
}

// Progress 0 with every mode Ping Pong: the start layer alone, in place.
TEST_F(HarlowenRender, DefaultsShowTheLayerAsItIs)
{
    World input = InputWorld();
    const Picture picture(input);
    World output = render(input);
    // The comparison is made on premultiplied colours, so rounding in the colour of a nearly
    // transparent pixel weighs no more than it shows. The maximum of 1.5 leaves room for 8-bit
    // rounding and little else.
    const TamrelTest::Difference d = TamrelTest::Compare(
        output, [&](int x, int y) { return TamrelTest::Premultiplied(picture.at(x, y)); });
    EXPECT_LE(d.max, 1.5);
    EXPECT_LE(d.mean, 0.2);
}

// A white 4 x 4 block on transparent black, no target layer, Layer Mode
// Normal, Progress 50 % with Static End: the start layer is half-way to its
// offset (0.5 x 50 % x 64 = 16 pixels right) at half strength; a scale of
// +100 % half-way (x 1.5 about the centre) moves the block's centre from 8
// to 12 pixels right of the frame's middle.
TEST_F(HarlowenRender, MarkedBlockMovesWhereTheTransformPutsIt)
{
    // The block covers x 38 to 41 and y 14 to 17, so its centre is (40, 16): 8 pixels right of the
    // frame's middle and 4 above it.
    World input(kWidth, kHeight, Depth::Eight, 8);
    for (int y = 14; y < 18; ++y)
        for (int x = 38; x < 42; ++x)
            *input.pixel8(x, y) = PF_Pixel8{255, 255, 255, 255};
    useTarget(nullptr);
    // Finds the centre of the picture weighted by alpha, using pixel centres, and the total alpha
    // counted in opaque pixels. Weighting lets a blurred or half-covered edge still give a centre
    // exact to a fraction of a pixel. An empty frame gives -1 for both coordinates, so the
    // position checks fail instead of dividing by zero.
    auto blockCentre = [](const World& out, double& cx, double& cy, double& coverage) {
        double sum = 0, sx = 0, sy = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double a = out.pixel8(x, y)->alpha / 255.0;
                sum += a;
                sx += a * (x + 0.5);
                sy += a * (y + 0.5);
            }
        coverage = sum;
        cx = sum > 0 ? sx / sum : -1;
        cy = sum > 0 ? sy / sum : -1;
    };

    Settings moved;
    moved.layerMode = PassimoReference::kNormal;
    moved.progress = 0.5;
    moved.offsetX = 0.5;
    // The mode matters to the distance: Static End at progress 0.5 has moved the start layer by
    // half the offset, 16 pixels, whereas the Ping Pong weight peaks there at 1 - |1 - 2 x 0.5| =
    // 1 and would move it by 32.
    moved.offsetMode = PassimoReference::kStaticEnd;
    apply(moved);
    World output = render(input);
    double cx, cy, coverage;
    blockCentre(output, cx, cy, coverage);
    EXPECT_NEAR(cx, 40 + 16, 0.05);
    EXPECT_NEAR(cy, 16, 0.05);
    EXPECT_NEAR(coverage, 16 * 0.5, 0.2);   // the cross-fade halves its alpha
    EXPECT_EQ(output.pixel8(39, 15)->alpha, 0) << "nothing left where it was";
    // This is the block's pixel (39, 15) moved by 16. Half of 255 is 127.5, which rounds to 128.
    EXPECT_EQ(output.pixel8(55, 15)->alpha, 128);
    // The cross-fade mixes straight colours: towards transparent black the
    // colour darkens as the alpha falls.
    EXPECT_NEAR(output.pixel8(55, 15)->red, 128, 1);

    // A fresh Settings also clears the offset of the first half, because apply writes the offset
    // sliders again along with the scale.
    Settings scaled;
    scaled.layerMode = PassimoReference::kNormal;
    scaled.progress = 0.5;
    scaled.scaleX = 1.0;
    scaled.scaleY = 1.0;
    scaled.scaleMode = PassimoReference::kStaticEnd;
    apply(scaled);
    output = render(input);
    blockCentre(output, cx, cy, coverage);
    EXPECT_NEAR(cx, 32 + 8 * 1.5, 0.05);
    EXPECT_NEAR(cy, 20 - 4 * 1.5, 0.05);
    // Both sides grow by 1.5, so 16 pixels become 36, and the cross-fade halves their alpha to a
    // coverage of 18. The centre ends at (44, 14).
    EXPECT_NEAR(coverage, 16 * 1.5 * 1.5 * 0.5, 0.3);
}

// The wiggle fields are amplitudes as the host's parameters take them, with the scale as a
// fraction. They are kept out of settings because the reference wants finished wiggle values,
// which the test works out by multiplying these with the keys.
struct TransitionCase {
    const char* name;
    Settings settings;
    int target;   // 0 the layer itself, 1 another picture, 2 a smaller picture (stretched), 3 none
    double wigglePosition = 0, wiggleScale = 0, wiggleRotation = 0;
    bool uniformWiggle = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TransitionCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used and not TestWithParam because HarlowenRender already brings in the
// Test base, and a second one would be ambiguous.
class HarlowenTransitions : public HarlowenRender, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(HarlowenTransitions, MatchTheTransitionMaths)
{
    const TransitionCase& c = GetParam();
    World input = InputWorld();
    const Picture picture(input);
    std::shared_ptr<World> target;
    if (c.target == 1)
        target = TargetWorld(kWidth, kHeight);
    else if (c.target == 2)
        target = TargetWorld(16, 10);
    // Target 0 picks the layer itself explicitly. Target 3 leaves the pointer null, and useTarget
    // then sets no layer.
    if (c.target == 0) {
        LayerChoice self;
        self.kind = LayerChoice::Self;
        mEffect->setLayer(kTargetLayer, self);
    } else {
        useTarget(target);
    }
    apply(c.settings);
    setFloat(kWigglePosition, c.wigglePosition);
    setFraction(kWiggleScale, c.wiggleScale);
    setAngle(kWiggleRotation, c.wiggleRotation);
    setCheckbox(kUniformWiggle, c.uniformWiggle);
    mEffect->setTime(1.25);   // any time: the frequency is 0

    World output = render(input);

    Settings s = c.settings;
    // At frequency 0 the clock stands at 0, so the values are the first keys: X takes key 0 and Y
    // takes key 1, or key 0 as well when uniform. Rotation is a single value of its own and takes
    // key 0 either way. An amplitude of 10 turns it by about -3.72.
    s.wiggleX = kKey0 * c.wigglePosition;
    s.wiggleY = (c.uniformWiggle ? kKey0 : kKey1) * c.wigglePosition;
    s.wiggleScaleX = kKey0 * c.wiggleScale;
    s.wiggleScaleY = (c.uniformWiggle ? kKey0 : kKey1) * c.wiggleScale;
    s.wiggleRotation = kKey0 * c.wiggleRotation;
    const Picture targetPicture = target ? Picture(*target) : Picture();
    // The end picture must match the target given to the host: the input again for the layer
    // itself, null for none. The pictures are locals that outlive the comparison, so the pointer
    // stays valid.
    const Picture* end = c.target == 0 ? &picture : (target ? &targetPicture : nullptr);
    const Difference d = Compare(output, picture, end, s);
    EXPECT_LE(d.max, 6.0) << Describe(d);
    // Integer division allows 25 of the 2560 pixels to be off by more than 4 levels, and the check
    // above holds even those to 6. A shifted or wrongly mixed picture moves far more pixels than
    // that.
    EXPECT_LE(d.outliers, kWidth * kHeight / 100) << Describe(d);
    EXPECT_LE(d.mean, 0.4) << Describe(d);
}

Settings Base(double progress, int layerMode = PassimoReference::kMirror)
{
    Settings s;
    s.progress = progress;
    s.layerMode = layerMode;
    return s;
}

// Takes the settings by value and returns the changed copy, so a case can be written as one
// expression. The change is a plain function pointer, so the lambdas passed here cannot capture
// anything.
Settings With(Settings s, void (*change)(Settings&))
{
    change(s);
    return s;
}

using PassimoReference::kMirror;
using PassimoReference::kNormal;
using PassimoReference::kRepeat;
using PassimoReference::kStaticEnd;

// Case names become part of the test names, so they must be unique and hold letters and digits
// only. Cases that stop after the target have no wiggle.
INSTANTIATE_TEST_SUITE_P(
    Table, HarlowenTransitions,
    ::testing::Values(
        TransitionCase{"HalfWayIntoItselfIsTheLayer", Base(0.5), 0},
        TransitionCase{"CrossFadeToAnotherLayer", Base(0.3), 1},
        TransitionCase{"OffsetStaticEndNormal",
                       With(Base(0.4, kNormal), [](Settings& s) { s.offsetX = 0.3; s.offsetY = -0.2; s.offsetMode = kStaticEnd; }), 1},
        TransitionCase{"OffsetPingPongRepeat",
                       With(Base(0.25, kRepeat), [](Settings& s) { s.offsetX = -0.3; s.offsetY = 0.45; }), 1},
        TransitionCase{"ScaleAboutACentreOffTheMiddle",
                       With(Base(0.6, kNormal), [](Settings& s) {
                           // centerIsMiddle must be cleared here, or apply would never send the
                           // centre to the host.
                           s.centerIsMiddle = false; s.centerX = 10; s.centerY = 30;
                           // At progress 0.6 the start layer's factors are 1 + 0.6 x 0.5 = 1.3
                           // across and 1 - 0.6 x 0.3 = 0.82 down, so one axis grows while the
                           // other shrinks.
                           s.scaleX = 0.5; s.scaleY = -0.3; s.scaleMode = kStaticEnd; }), 1},
        TransitionCase{"RotationMirror",
                       With(Base(0.3, kMirror), [](Settings& s) { s.rotation = 30; }), 1},
        TransitionCase{"EverythingStaticEnd",
                       With(Base(0.7, kMirror), [](Settings& s) {
                           s.offsetX = 0.2; s.offsetMode = kStaticEnd; s.scaleX = 0.5; s.scaleY = 0.5;
                           s.scaleMode = kStaticEnd; s.rotation = -40; s.rotationMode = kStaticEnd; }), 1},
        TransitionCase{"BarrelLensWithAberration",
                       With(Base(0.5, kMirror), [](Settings& s) { s.distortion = -0.6; s.aberration = 0.2; }), 1},
        TransitionCase{"PincushionLensStaticEnd",
                       With(Base(0.7, kNormal), [](Settings& s) { s.distortion = 0.5; s.distortionMode = kStaticEnd; s.aberration = -0.1; }), 1},
        TransitionCase{"ColourGrade",
                       With(Base(0.5), [](Settings& s) {
                           // With the layer as its own target and no transform, both sides of the
                           // cross-fade hold the same picture, so what changes it is the grade.
                           s.tint = 0.6; s.hue = 0.3; s.saturation = 0.5; s.brightness = 0.1; s.contrast = 0.4; }), 0},
        TransitionCase{"GradeTowardsGreyAndFlat",
                       With(Base(0.4), [](Settings& s) {
                           s.tintR = 0.2; s.tintG = 0.8; s.tintB = 1.0; s.tint = 0.3; s.hue = 0.8;
                           s.saturation = -0.8; s.contrast = -0.5; }), 1},
        TransitionCase{"SmallerTargetIsStretched", Base(0.6), 2},
        TransitionCase{"NoTargetFadesTheLayerOut",
                       With(Base(0.35, kNormal), [](Settings& s) { s.offsetX = 0.1; s.offsetMode = kStaticEnd; }), 3},
        TransitionCase{"UniformWiggleAtFrequencyZero", Base(0.5), 1, 6.0, 0.1, 10.0, true},
        TransitionCase{"SeparateWiggleAtFrequencyZero", Base(0.5, kNormal), 1, 6.0, 0.1, 10.0, false},
        TransitionCase{"ScaleMinus100CannotBeDividedOut",
                       With(Base(0.5, kNormal), [](Settings& s) {
                           // A scale of -100 % ends at a factor of 1 - 1 = 0, which has no
                           // inverse, while at progress 0.5 the start layer's factor is still 0.5.
                           s.scaleX = -1.0; s.scaleMode = kStaticEnd; s.offsetMode = kStaticEnd; }), 1}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return info.param.name; });

// At 1/2 resolution the wiggle's amplitude is half as many pixels.
TEST_F(HarlowenRender, WigglePositionFollowsTheResolution)
{
    mEffect->setDownsample(2);
    World input = TamrelTest::MakeGradientWorld(kWidth / 2, kHeight / 2, true);
    const Picture picture(input);
    auto target = TargetWorld(kWidth / 2, kHeight / 2);
    const Picture targetPicture(*target);
    useTarget(target);
    // The default centre comes in the frame's pixels, at its middle.
    Settings s = Base(0.5, kNormal);
    apply(s);
    setFloat(kWigglePosition, 12);
    World output = render(input);
    // The slider's 12 is in full-resolution pixels and the frame is at half size, so the reference
    // gets 6 and the wiggle values are about -2.23 and -4.67 frame pixels.
    s.wiggleX = kKey0 * 6;
    s.wiggleY = kKey1 * 6;
    const Difference d = Compare(output, picture, &targetPicture, s);
    EXPECT_LE(d.max, 6.0) << Describe(d);
    EXPECT_LE(d.mean, 0.4);
}

// Wiggle key m: the six digits of pi at decimal place trunc(sin(m deg) x
// 10000) (places 0, 174, 348, 523, 697, 871, 1045 and 1218 for m = 0 to 7),
// as a fraction from -1 to 1.
double WiggleKey(int m)
{
    // Places 523 and 1218 read "021394" and "010471". Their leading zeros are dropped because C++
    // would take such literals as octal; dividing by 1e6 puts the zeros back. There is no range
    // check, so m must stay within 0 to 7.
    static const double kDigits[] = {314159, 110555, 436789, 21394, 923542, 587533, 301952, 10471};
    return (kDigits[m] / 1e6 - 0.5) * 2;
}

// Wiggle value i of `count` at x = time x frequency x weight: key(count n + i)
// at the whole step n = floor(x), moving linearly towards key(count (n + 1) + i).
double WiggleAt(double x, int count, int i)
{
    const int n = int(std::floor(x));
    const double fraction = x - n;
    // Returning here also keeps the lookup inside the table: at x = 3 with two values per step,
    // the next step would ask for keys 8 and 9, which it does not hold.
    if (fraction == 0)
        return WiggleKey(count * n + i);
    // For x = 2.5 and two values, value 0 lies half-way between keys 4 and 6: (0.8471 - 0.3961) /
    // 2 = 0.2255. Value 1 lies between keys 5 and 7.
    return WiggleKey(count * (n + 1) + i) * fraction + WiggleKey(count * n + i) * (1 - fraction);
}

// With a frequency the wiggle moves with the layer time: the clock runs at
// time x Wiggle Frequency x the component's mode weight, and each value
// moves between the keys of the whole steps either side.
TEST_F(HarlowenRender, WiggleMovesWithTheLayerTime)
{
    // The times are chosen so that no case needs a key above 7: the first reaches x = 2.5 and the
    // second x = 3. A longer time or a higher frequency needs more entries in kDigits.
    const struct {
        const char* name;
        double progress, seconds;
        bool uniform;
    } cases[] = {
        {"between two steps", 0.5, 1.25, false},
        {"on a whole step", 0.5, 1.5, false},
        {"uniform", 0.5, 1.25, true},
        {"half weight slows the clock", 0.25, 1.25, false},
    };
    const double frequency = 2, position = 10, scale = 0.2, rotation = 15;
    World input = InputWorld();
    const Picture picture(input);
    auto target = TargetWorld(kWidth, kHeight);
    const Picture targetPicture(*target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useTarget(target);
        Settings s = Base(c.progress, kNormal);
        apply(s);
        setFloat(kWigglePosition, position);
        setFraction(kWiggleScale, scale);
        setAngle(kWiggleRotation, rotation);
        setFloat(kWiggleFrequency, frequency);
        setCheckbox(kUniformWiggle, c.uniform);
        mEffect->setTime(c.seconds);
        World output = render(input);

        // Gives 1 at progress 0.5 and 0.5 at progress 0.25, where the clock reads 1.25 x 2 x 0.5 =
        // 1.25 instead of 2.5.
        const double weight = 1.0 - std::fabs(1.0 - 2.0 * c.progress);   // Ping Pong
        const double x = c.seconds * frequency * weight;
        // Separate wiggle uses up two keys per step, even ones for X and odd ones for Y. Uniform
        // uses one, so the same x reads other keys: steps 2 and 3 are keys 2 and 3, not 4 to 7.
        const int count = c.uniform ? 1 : 2;
        s.wiggleX = position * WiggleAt(x, count, 0);
        s.wiggleY = position * WiggleAt(x, count, c.uniform ? 0 : 1);
        s.wiggleScaleX = scale * WiggleAt(x, count, 0);
        s.wiggleScaleY = scale * WiggleAt(x, count, c.uniform ? 0 : 1);
        // Rotation steps through the keys one at a time even when X and Y use two. At x = 2.5 it
        // lies between keys 2 and 3, about -0.5418, which makes -8.13 for an amplitude of 15.
        s.wiggleRotation = rotation * WiggleAt(x, 1, 0);
        const Difference d = Compare(output, picture, &targetPicture, s);
        EXPECT_LE(d.max, 6.0) << Describe(d);
        EXPECT_LE(d.outliers, kWidth * kHeight / 100) << Describe(d);
        EXPECT_LE(d.mean, 0.4) << Describe(d);
    }
}

// Progress 100 % into no layer: only the end layer shows, and it is empty.
TEST_F(HarlowenRender, FullProgressIntoNoLayerIsTransparent)
{
    World input = InputWorld();
    // The target has to be removed explicitly, as the default target is the layer itself and would
    // fill the frame.
    useTarget(nullptr);
    setFraction(kProgress, 1.0);
    World output = render(input);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(output.pixel8(x, y)->alpha, 0) << x << ", " << y;
}

// Greys have no hue to turn (atan(0, 0) has no defined result): a hue turn
// leaves them grey, whatever the driver's atan does.
TEST_F(HarlowenRender, HueTurnLeavesGreysGrey)
{
    World input = TamrelTest::MakeUniformWorld(kWidth, kHeight, PF_Pixel8{255, 120, 120, 120});
    input.pixel8(3, 3)->red = 0;   // one coloured pixel, so the turn is not a no-op everywhere
    setFraction(kProgress, 0.5);
    setFraction(kHue, 0.5);
    World output = render(input);
    // Starts at 10 to stay clear of the coloured pixel at (3, 3), which the hue turn is free to
    // change.
    for (int y = 10; y < kHeight; ++y)
        for (int x = 10; x < kWidth; ++x) {
            const PF_Pixel8& p = *output.pixel8(x, y);
            ASSERT_NEAR(p.red, 120, 1) << x << ", " << y;
            ASSERT_NEAR(p.green, 120, 1);
            ASSERT_NEAR(p.blue, 120, 1);
            ASSERT_EQ(p.alpha, 255);
        }
}

// A Layer Mode the popup does not hold falls back to Mirror, its default.
TEST_F(HarlowenRender, LayerModeOutsideThePopupIsMirror)
{
    World input = InputWorld();
    const Picture picture(input);
    Settings s = Base(0.3, kMirror);
    // The offsets bring places beyond the picture's edge into view, where Normal, Repeat and
    // Mirror differ; without them a wrong fallback would not show.
    s.offsetX = 0.4;
    s.offsetY = 0.3;
    apply(s);
    // Must follow apply, which writes Layer Mode itself. The reference keeps Mirror.
    setPopup(kLayerMode, 7);
    World output = render(input);
    const Difference d = Compare(output, picture, &picture, s);
    EXPECT_LE(d.max, 6.0) << Describe(d);
    EXPECT_LE(d.mean, 0.4);
}

// A failed checkout does not stop the frame: that parameter keeps its last
// value, the others are read, and the host hears an error.
TEST_F(HarlowenRender, FailedCheckoutDrawsWithWhatWasReadAndReportsIt)
{
    World input = InputWorld();
    const Picture picture(input);
    auto target = TargetWorld(kWidth, kHeight);
    const Picture targetPicture(*target);
    useTarget(target);
    Settings first = Base(0.3, kNormal);
    first.offsetX = 0.2;
    apply(first);
    // This frame gives the effect a progress of 0.3 to remember. The failing frame below is then
    // expected to use it with the new offset and rotation, and not the 0.6 set since.
    render(input);

    Settings second = Base(0.6, kNormal);
    second.offsetX = 0.1;
    second.rotation = 25;
    apply(second);
    mEffect->failures().failCheckoutParamIndex = kProgress;
    mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
    World output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    Settings drawn = second;
    drawn.progress = first.progress;
    Difference d = Compare(output, picture, &targetPicture, drawn);
    EXPECT_LE(d.max, 6.0) << Describe(d);
    EXPECT_EQ(mEffect->counters().outstandingParams(), 0);

    // The target layer cannot be read: the end layer is transparent.
    mEffect->failures().failCheckoutParamIndex = kTargetLayer;
    // The error code set earlier still applies. Progress can be read again, so the expected
    // settings are second unchanged, with progress 0.6, and the end layer alone is lost.
    output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    d = Compare(output, picture, nullptr, second);
    EXPECT_LE(d.max, 6.0) << Describe(d);

    // An index of -1 matches no parameter and ends the failures. The frame after must show the
    // target again, so nothing of the failed checkout may stick.
    mEffect->failures().failCheckoutParamIndex = -1;
    output = render(input);
    d = Compare(output, picture, &targetPicture, second);
    EXPECT_LE(d.max, 6.0) << Describe(d);
}

TEST_F(HarlowenRender, RefusedParameterEndsTheList)
{
    // A separate instance is needed because the refusal has to be in place before the parameters
    // are added.
    EffectInstance effect(library());
    effect.failures().refuseAddParamAt = 20;
    effect.failures().addParamError = PF_Err_OUT_OF_MEMORY;
    EXPECT_EQ(effect.paramsSetup(), PF_Err_OUT_OF_MEMORY);
    // Indices 0 to 19 are in the list, and the refused entry is number 20, Uniform Wiggle. Setup
    // has to stop there and return the error: carrying on would add later parameters at the wrong
    // indices.
    EXPECT_EQ(effect.params().size(), 20u);
}

} // namespace
