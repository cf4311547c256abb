// The echoed shape cut-out rendered through the stand-in host at 8 bits
// with padded rows, checked against the echo maths worked out on the CPU.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "LoadedContorn.h"
#include "support/PluginTest.h"

using namespace ContornTest;
using EchoCutReference::Settings;
using TamrelHost::World;
using TamrelTest::Colour;
using TamrelTest::Picture;

namespace {

// Both sides divide evenly by 2 and 3, the factors of the downsampling test, giving frames of 48 x
// 36 and 32 x 24.
const int kWidth = 96;
const int kHeight = 72;

class ContornRender : public TamrelTest::SharedPluginTest<LoadedContorn> {
protected:
    // Computes the expected colour of each pixel from the input and the settings and compares it
    // with the render. The mean limit is far tighter than the maximum: single pixels, such as
    // those on an edge, may stray a little, but a small shift across the whole picture fails.
    static void ExpectMatches(const World& output, const World& input, const Settings& s)
    {
        const Picture picture(input);
        const TamrelTest::Difference d = TamrelTest::Compare(
            output, [&](int x, int y) { return EchoCutReference::Expected(picture, x, y, s); });
        EXPECT_LE(d.max, 4.0) << "at " << d.worstX << "," << d.worstY;
        EXPECT_LE(d.mean, 0.3);
    }
};

// Sizes for a 96 x 72 frame, about its centre.
Settings Small(int shape = EchoCutReference::Circle)
{
    // Whatever is not set here, such as the echo count and the per-echo offsets, keeps the
    // defaults of Settings. The circle of radius 22 about (48, 36) spans rows 14 to 58, so it fits
    // in the frame with layer left around it.
    Settings s;
    s.shapeType = shape;
    s.size1 = 22;
    s.size2 = 9;
    s.centreX = 48;
    s.centreY = 36;
    s.shadowSize = 8;
    s.strokeSize = 3;
    s.shadowColor = Colour{0.1, 0.0, 0.3, 1.0};
    s.strokeColor = Colour{1.0, 0.9, 0.2, 1.0};
    return s;
}

// No settings are sent to the plugin, so this also ties the parameter defaults to those of
// Settings. Only the centre is filled in, because its default is half the layer: 320, 180.
TEST_F(ContornRender, DefaultsMatchTheMaths)
{
    // The defaults on a frame of the sample's size: a 300-pixel circle about
    // the centre, five echoes each 10 % smaller.
    World input = TamrelTest::MakeGradientWorld(640, 360);
    World output = render(input);
    Settings s;
    s.centreX = 320;
    s.centreY = 180;
    ExpectMatches(output, input, s);
}

// With a single instance the cut shows the layer again, so the shadow is the only thing that can
// differ from the input.
TEST_F(ContornRender, OneInstanceIsTheLayerWithAShadowInsideTheCut)
{
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight);
    Settings s = Small();
    s.instances = 1;
    plugin().set(s);
    World output = render(input);
    ExpectMatches(output, input, s);
    // Outside the shape and deep inside it (beyond the shadow) the layer shows.
    for (const auto& p : {std::make_pair(2, 2), std::make_pair(48, 36), std::make_pair(90, 70)})
        for (int c = 0; c < 4; ++c) {
            // Reads the pixel as four consecutive bytes from alpha on, in the order alpha, red,
            // green, blue.
            const A_u_char* got = &output.pixel8(p.first, p.second)->alpha;
            const A_u_char* want = &input.pixel8(p.first, p.second)->alpha;
            EXPECT_NEAR(got[c], want[c], 1) << p.first << "," << p.second << " channel " << c;
        }
    // Just inside the edge the shadow darkens it.
    const PF_Pixel8* inside = output.pixel8(48 + 20, 36);
    // The point lies 20 pixels from the centre of a circle of radius 22, so 2 pixels inside the
    // edge and well within the 8-pixel shadow. Blue is left out because the shadow colour itself
    // has some blue and darkens it less.
    EXPECT_LT(inside->red + inside->green, input.pixel8(48 + 20, 36)->red + input.pixel8(48 + 20, 36)->green - 20);
}

TEST_F(ContornRender, EchoCountAndOffsets)
{
    // Holes of radius 10 stepping 6 pixels right per echo (at x 30, 36, 42,
    // 48 on row 36); echo i shows the layer moved 6 i pixels right, so the
    // red channel (3 x + 10) tells which echo a pixel shows.
    World input(kWidth, kHeight, TamrelHost::Depth::Eight, 12);
    // The red ramp reaches 255 at x = 82. The pixels probed below end at x = 57, so each red value
    // there still names one source column.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            *input.pixel8(x, y) = PF_Pixel8{255, A_u_char(std::min(3 * x + 10, 255)), 128, 60};
    Settings s;
    s.size1 = 10;
    s.centreX = 30;
    s.centreY = 36;
    s.transparentBackground = true;
    // Without a shadow the red values are not darkened and can be read back as columns.
    s.shadowOpacity = 0;
    s.instances = 4;
    // A negative offset moves the echoes to the right. The scale steps are set to 0 as well, so
    // every hole keeps its radius of 10.
    s.positionXOffset = -6;
    s.scaleXOffset = s.scaleYOffset = 0;
    plugin().set(s);
    World output = render(input);
    ExpectMatches(output, input, s);

    // A pixel shows the first echo whose hole does not contain it.
    struct Probe {
        int x;
        int echo; // -1: inside every hole
    };
    // Pixel 33 is 3, 3 and 9 pixels from the first three hole centres but 15 from the fourth, so
    // it shows echo 3. Pixel 39 is 9, 3, 3 and 9 away, inside all four. Pixels 18 and 57 lie
    // outside the first hole, on either side of the row.
    const Probe probes[] = {{18, 0}, {23, 1}, {26, 2}, {33, 3}, {39, -1}, {57, 0}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.x);
        const PF_Pixel8* got = output.pixel8(p.x, 36);
        if (p.echo < 0) {
            EXPECT_EQ(got->alpha, 0);
            continue;
        }
        EXPECT_EQ(got->alpha, 255);
        // Echo 3 at x = 33 shows the layer's column 33 - 18 = 15, so red is 3 * 15 + 10 = 55.
        EXPECT_NEAR(got->red, 3 * (p.x - 6 * p.echo) + 10, 1);
    }

    // A fifth echo fills the pixel that was inside all four holes.
    s.instances = 5;
    plugin().set(s);
    World five = render(input);
    EXPECT_EQ(five.pixel8(39, 36)->alpha, 255);
    // The fifth hole is centred at x = 54, 15 pixels away, so the pixel lies outside it and shows
    // echo 4. That echo is moved by 24 pixels: column 15, red 55.
    EXPECT_NEAR(five.pixel8(39, 36)->red, 3 * (39 - 24) + 10, 1);
}

// One row of the settings table. A translucent input also checks how the echoes blend through the
// layer's own alpha.
struct SettingsCase {
    const char* name;
    Settings settings;
    bool translucentInput;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

// Three echoes at scales 1, 0.75 and 0.5, far enough apart for each outline to appear on its own.
// The row's sizes replace those of Small; shapes given a second size of 0 leave it unused or
// without extent.
Settings Shape(int type, double rotation, double size1, double size2)
{
    Settings s = Small(type);
    s.rotation = rotation;
    s.size1 = size1;
    s.size2 = size2;
    s.instances = 3;
    s.scaleXOffset = s.scaleYOffset = 0.25;
    return s;
}

Settings FillInside()
{
    Settings s = Small();
    s.fillOutside = false;
    return s;
}

// An opacity below 1 makes the stroke mix with what lies under it, so a stroke that merely
// overwrites the pixel would fail.
Settings Stroke()
{
    Settings s = Small(EchoCutReference::Hexagon);
    s.edgeIsShadow = false;
    s.strokeOpacity = 0.8;
    return s;
}

Settings TransparentEchoes()
{
    Settings s = Small(EchoCutReference::Rectangle);
    s.transparentBackground = true;
    s.instances = 4;
    // Steps that put no pixel exactly on an echo's edge, where the shadow
    // switches on at once (seen through the translucent layer).
    s.scaleXOffset = 0.2;
    // The two axes step differently: the last echo is at 0.4 across and 0.61 down, so swapped axes
    // would show.
    s.scaleYOffset = 0.13;
    return s;
}

// Gives every per-echo offset a value other than 0 at once, with opposite signs on the two axes.
// By echo 5 the scale is 1.25 across and 0.75 down, and the turn amounts to 75 degrees.
Settings MovedTurnedGrowing()
{
    Settings s = Small(EchoCutReference::Triangle);
    s.instances = 6;
    s.positionXOffset = 7;
    s.positionYOffset = -4;
    s.scaleXOffset = -0.05;
    s.scaleYOffset = 0.05;
    s.rotationOffset = 15;
    s.size1Offset = -2.5;
    s.size2Offset = 1.5;
    s.opacityOffset = 0.15;
    return s;
}

Settings SingularAndMirroredEchoes()
{
    // With 10 % steps echo 10 has scale 0 (drawn untransformed) and the
    // later ones are mirrored.
    Settings s = Small(EchoCutReference::Octagon);
    // Fourteen instances are echoes 0 to 13, so echoes 11 to 13 have scales of -0.1 to -0.3.
    s.size1 = 8;
    s.instances = 14;
    return s;
}

// Used both as a table row and by the test that probes its alpha directly. An offset of 1.0 is the
// full 100 %.
Settings OnlyEchoZero()
{
    Settings s = Small();
    s.transparentBackground = true;
    s.opacityOffset = 1.0;
    return s;
}

Settings NoShadowWidth()
{
    // A shadow of no width casts nothing.
    Settings s = Small(EchoCutReference::Cross);
    s.shadowSize = 0;
    return s;
}

// The stroke's counterpart to the shadow of no width, on a ring so that an inner edge is covered
// too.
Settings StrokeOfNoWidth()
{
    Settings s = Small(EchoCutReference::Ring);
    s.edgeIsShadow = false;
    s.strokeSize = 0;
    return s;
}

// The fixture already derives from gtest's Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ContornSettings : public ContornRender, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ContornSettings, MatchTheMaths)
{
    const SettingsCase& c = GetParam();
    // The settings reach both the plugin and the reference from the same row, so a new case needs
    // nothing but a table entry.
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight, c.translucentInput);
    plugin().set(c.settings);
    World output = render(input);
    ExpectMatches(output, input, c.settings);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContornSettings,
    ::testing::Values(SettingsCase{"Circle", Shape(EchoCutReference::Circle, 0, 20, 5), false},
                      SettingsCase{"Ring", Shape(EchoCutReference::Ring, 0, 25, 12), false},
                      SettingsCase{"Cross", Shape(EchoCutReference::Cross, 10, 12, 14), false},
                      SettingsCase{"Triangle", Shape(EchoCutReference::Triangle, 0, 20, 0), false},
                      SettingsCase{"Rectangle", Shape(EchoCutReference::Rectangle, 30, 25, 12), false},
                      SettingsCase{"Hexagon", Shape(EchoCutReference::Hexagon, 0, 20, 0), false},
                      SettingsCase{"Octagon", Shape(EchoCutReference::Octagon, 5, 20, 0), false},
                      SettingsCase{"TShape", Shape(EchoCutReference::TShape, 0, 10, 9), false},
                      SettingsCase{"Chevron", Shape(EchoCutReference::Chevron, -20, 12, 0), false},
                      SettingsCase{"FillInside", FillInside(), false},
                      SettingsCase{"Stroke", Stroke(), false},
                      SettingsCase{"TransparentEchoes", TransparentEchoes(), true},
                      SettingsCase{"MovedTurnedGrowing", MovedTurnedGrowing(), true},
                      SettingsCase{"SingularAndMirroredEchoes", SingularAndMirroredEchoes(), false},
                      SettingsCase{"OnlyEchoZero", OnlyEchoZero(), false},
                      SettingsCase{"ShadowOfNoWidth", NoShadowWidth(), false},
                      SettingsCase{"StrokeOfNoWidth", StrokeOfNoWidth(), false}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

// The table compares this setting with the reference; here two alphas are stated outright, so a
// mistake shared by the plugin and the reference would still show.
TEST_F(ContornRender, OpacityOffset100LeavesOnlyEchoZero)
{
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight);
    plugin().set(OnlyEchoZero());
    World output = render(input);
    // Deep inside the cut nothing is left, and outside it the layer shows.
    EXPECT_EQ(output.pixel8(48, 36)->alpha, 0);
    // The corner is about 57 pixels from the centre, far outside the circle of radius 22.
    EXPECT_EQ(output.pixel8(2, 2)->alpha, 255);
}

TEST_F(ContornRender, ShapeChangesRebuildTheProgram)
{
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight);
    // The circle comes back after the chevron, so a program kept from the shape before, or wrongly
    // reused for an earlier one, would draw the wrong outline.
    for (int shape : {EchoCutReference::Circle, EchoCutReference::Chevron, EchoCutReference::Circle,
                      EchoCutReference::Ring}) {
        SCOPED_TRACE(shape);
        const Settings s = Shape(shape, 0, 14, 6);
        plugin().set(s);
        World output = render(input);
        ExpectMatches(output, input, s);
    }
}

TEST_F(ContornRender, DownsamplingScalesTheSizesAndTheCentreAlike)
{
    // The settings at full resolution are `factor` times the frame's; the
    // centre stays on the whole layer pixel it names at full resolution.
    const struct {
        // In the second case the centre 61.5 is first cut to the whole pixel 61 and only then
        // divided by 3, giving 20.33 rather than 20.5.
        int factor;
        double centreX, centreY;   // full-resolution pixels
        double frameX, frameY;     // what the frame draws with
    } cases[] = {{2, 40, 30, 20, 15}, {3, 61.5, 44, 61.0 / 3, 44.0 / 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        effect().setDownsample(c.factor);
        World input = TamrelTest::MakeGradientWorld(kWidth / c.factor, kHeight / c.factor);
        Settings s = MovedTurnedGrowing();
        s.size1 = 10;
        s.size2 = 4;
        s.shadowSize = 4;
        s.size1Offset = -1;
        s.size2Offset = 0.5;
        s.positionXOffset = 3;
        s.positionYOffset = -2;
        // Has to come before the two lines below, which replace the centre with the exact
        // full-resolution position of the case.
        plugin().set(s, c.factor);
        // Point values are 16.16 fixed point, so 61.5 is stored as 4030464 and its fraction really
        // reaches the plugin.
        effect().param(FinalRender::kShapeCenter).value.u.td.x_value = PF_Fixed(std::lround(c.centreX * 65536));
        effect().param(FinalRender::kShapeCenter).value.u.td.y_value = PF_Fixed(std::lround(c.centreY * 65536));
        World output = render(input);
        // From here on the settings describe the reduced frame, which is what the reference draws.
        s.centreX = c.frameX;
        s.centreY = c.frameY;
        ExpectMatches(output, input, s);
    }
}

// ---- a failed checkout -------------------------------------------------------

// The order the renderer reads its parameters in.
const int kReadOrder[] = {FinalRender::kShapeType, FinalRender::kShapeSize1, FinalRender::kShapeSize2,
    FinalRender::kShadowSize, FinalRender::kStrokeSize, FinalRender::kShapeCenter, FinalRender::kShapeRotation,
    FinalRender::kFillType, FinalRender::kTransparentBackground, FinalRender::kEdgeType, FinalRender::kShadowColor,
    FinalRender::kStrokeColor, FinalRender::kShadowOpacity, FinalRender::kStrokeOpacity, FinalRender::kScaleXOffset,
    FinalRender::kScaleYOffset, FinalRender::kOpacityOffset, FinalRender::kInstances, FinalRender::kShapeSize1Offset,
    FinalRender::kShapeSize2Offset, FinalRender::kPositionXOffset, FinalRender::kPositionYOffset,
    FinalRender::kRotationOffset};

// What is drawn when `index` cannot be checked out: it and everything read
// after it count as 0 (the shape type as the first shape, the count as 1).
Settings AfterFailure(Settings s, int failing)
{
    // Once the failing index is met the flag stays set, so that entry and all later ones fall
    // through to the switch. For the edge type the nine entries before it keep their values, and
    // everything from the edge type to the rotation offset is cleared.
    bool failed = false;
    for (int index : kReadOrder) {
        failed = failed || index == failing;
        if (!failed)
            continue;
        switch (index) {
        case FinalRender::kShapeType: s.shapeType = EchoCutReference::Circle; break;
        case FinalRender::kShapeSize1: s.size1 = 0; break;
        case FinalRender::kShapeSize2: s.size2 = 0; break;
        case FinalRender::kShadowSize: s.shadowSize = 0; break;
        case FinalRender::kStrokeSize: s.strokeSize = 0; break;
        case FinalRender::kShapeCenter: s.centreX = s.centreY = 0; break;
        case FinalRender::kShapeRotation: s.rotation = 0; break;
        // A popup value of 0 is not choice 1, Fill Outside, so the frame is filled inside. The
        // edge type falls to the stroke in the same way.
        case FinalRender::kFillType: s.fillOutside = false; break;
        case FinalRender::kTransparentBackground: s.transparentBackground = false; break;
        case FinalRender::kEdgeType: s.edgeIsShadow = false; break;
        // Alpha is cleared along with the colour, unlike the opaque black default.
        case FinalRender::kShadowColor: s.shadowColor = Colour{0, 0, 0, 0}; break;
        case FinalRender::kStrokeColor: s.strokeColor = Colour{0, 0, 0, 0}; break;
        case FinalRender::kShadowOpacity: s.shadowOpacity = 0; break;
        case FinalRender::kStrokeOpacity: s.strokeOpacity = 0; break;
        case FinalRender::kScaleXOffset: s.scaleXOffset = 0; break;
        case FinalRender::kScaleYOffset: s.scaleYOffset = 0; break;
        case FinalRender::kOpacityOffset: s.opacityOffset = 0; break;
        case FinalRender::kInstances: s.instances = 1; break;
        case FinalRender::kShapeSize1Offset: s.size1Offset = 0; break;
        case FinalRender::kShapeSize2Offset: s.size2Offset = 0; break;
        case FinalRender::kPositionXOffset: s.positionXOffset = 0; break;
        case FinalRender::kPositionYOffset: s.positionYOffset = 0; break;
        case FinalRender::kRotationOffset: s.rotationOffset = 0; break;
        }
    }
    return s;
}

struct FailureCase {
    const char* name;
    int failingIndex;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter interface to the same fixture, as the settings table does.
class ContornFailure : public ContornRender, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ContornFailure, FrameDrawnWithWhatWasReadAndErrorReturned)
{
    const FailureCase& c = GetParam();
    World input = TamrelTest::MakeGradientWorld(kWidth, kHeight);
    Settings s = MovedTurnedGrowing();
    // A turned hexagon with echoes differs visibly from the fallbacks, which are a circle, no
    // rotation and one instance. Settings already equal to the fallbacks would let a value that
    // was wrongly kept go unnoticed.
    s.shapeType = EchoCutReference::Hexagon;
    s.rotation = 12;
    plugin().set(s);
    effect().failures().failCheckoutParamIndex = c.failingIndex;
    effect().failures().checkoutParamIndexError = PF_Err_OUT_OF_MEMORY;

    // The error is passed as the expected result: the frame must be drawn and the host's error
    // returned as well.
    World output = render(input, PF_Err_OUT_OF_MEMORY);
    ExpectMatches(output, input, AfterFailure(s, c.failingIndex));

    // Nothing after the failure is checked out; all that was is checked in.
    TamrelHost::HostCounters& counters = effect().counters();
    // The flag is raised only after the check, so the failing parameter itself is not required to
    // have a count of 0.
    bool after = false;
    for (int index : kReadOrder) {
        if (after) {
            EXPECT_EQ(counters.params[index].taken, 0) << index;
        }
        after = after || index == c.failingIndex;
    }
    EXPECT_EQ(counters.outstandingParams(), 0);

    // The next frame reads everything again.
    effect().failures() = TamrelHost::FailureInjection();
    // The parameter values were not touched in between, so the full settings must show again with
    // nothing left over from the failed frame.
    World again = render(input);
    ExpectMatches(again, input, s);
}

// The failures are spread along the read order: the first parameter, the fourth, the tenth and the
// eighteenth of 23. With the first, nothing is read and every setting falls back; with the
// instances, only the five offsets after them are lost too.
INSTANTIATE_TEST_SUITE_P(Table, ContornFailure,
                         ::testing::Values(FailureCase{"ShapeType", FinalRender::kShapeType},
                                           FailureCase{"ShadowSize", FinalRender::kShadowSize},
                                           FailureCase{"EdgeType", FinalRender::kEdgeType},
                                           FailureCase{"Instances", FinalRender::kInstances}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

} // namespace
