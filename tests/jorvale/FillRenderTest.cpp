// The fill rendered through the stand-in host at 8 bits, checked against the
// fill's maths worked out on the CPU.
#include <gtest/gtest.h>

#include <cmath>

#include "LoadedJorvale.h"
#include "support/PictureCompare.h"
#include "support/PluginTest.h"

using namespace JorvaleTest;
using FillReference::Rgba;
using FillReference::Settings;
using FillReference::Stop;
using TamrelHost::World;
using TamrelTest::Difference;

namespace {

// A layer of varied colours: opaque in the upper half, alpha 128 in the
// third quarter and transparent in the last, rows padded.
World Layer(int width, int height)
{
    // The extra row bytes catch code that takes the row length to be width times pixel size.
    World world(width, height, TamrelHost::Depth::Eight, 12);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // At height 32 the bands are rows 0 to 15, 16 to 23 and 24 to 31. Transparent pixels
            // keep nonzero colour bytes, so a colour leaking out from under alpha 0 can be seen.
            const int alpha = y < height / 2 ? 255 : (y < height * 3 / 4 ? 128 : 0);
            *world.pixel8(x, y) = PF_Pixel8{A_u_char(alpha), A_u_char((37 * x + 11 * y) & 255),
                                            A_u_char((23 * x + 59 * y + 7) & 255), A_u_char((13 * x + 29 * y + 3) & 255)};
        }
    return world;
}

World Opaque(int width, int height, int r, int g, int b)
{
    return TamrelTest::MakeUniformWorld(width, height, PF_Pixel8{255, A_u_char(r), A_u_char(g), A_u_char(b)});
}

class FillRender : public TamrelTest::SharedPluginTest<LoadedJorvale> {
protected:
    // Stops 1 .. n as given (host "Color Stop Amount" n - 1).
    void setStops(const std::vector<Stop>& stops)
    {
        // The popup starts at two stops, so the list has to hold 2 to 11 entries.
        plugin().setPopup(kColorStopAmount, static_cast<int>(stops.size()) - 1);
        for (size_t i = 0; i < stops.size(); ++i) {
            const Stop& s = stops[i];
            // Groups count from 1, and opacity and position go in as percentages. Colours are
            // rounded to bytes, 0.35 becoming 89, while the reference keeps the fraction; the
            // comparison tolerances have to cover that.
            plugin().setStop(static_cast<int>(i) + 1, int(std::lround(s.color.r * 255)),
                             int(std::lround(s.color.g * 255)), int(std::lround(s.color.b * 255)), s.color.a * 100,
                             s.position * 100);
        }
    }

    Difference compare(const World& input, const World& output, const Settings& settings)
    {
        // The expected colour is computed from the input pixel at the same place. Both sides are
        // compared premultiplied, since straight colour at low alpha is too coarse to compare
        // directly.
        return TamrelTest::CompareStraightAsPremultiplied(output, [&](int x, int y) {
            return FillReference::Expected(settings, TamrelTest::StraightOf(*input.pixel8(x, y)), x, y);
        });
    }
};

const Rgba kRed{1, 0, 0, 1};
const Rgba kGreen{0, 1, 0, 1};
const Rgba kBlue{0, 0, 1, 1};

// Besides the comparison with the reference, this test checks three pixels' worth of hand-derived
// values, so an error shared by the shader and the reference does not go unnoticed.
TEST_F(FillRender, DefaultSolidColourCoversTheOpaqueLayer)
{
    World input = Layer(48, 32);
    World output = render(input);
    Settings settings;   // solid red, Normal
    const Difference d = compare(input, output, settings);
    EXPECT_LE(d.max, 2.0) << d.describe();
    EXPECT_LE(d.mean, 0.5) << d.describe();

    // Opaque: the paint itself. Alpha 128: alpha a(2 - a), colour two thirds
    // paint for a one half. Transparent: nothing at all.
    const PF_Pixel8 opaque = *output.pixel8(5, 3);
    EXPECT_EQ(opaque.alpha, 255);
    EXPECT_EQ(opaque.red, 255);
    EXPECT_EQ(opaque.green, 0);
    EXPECT_EQ(opaque.blue, 0);
    // Row 20 lies in the band with alpha 128.
    const PF_Pixel8 half = *output.pixel8(5, 20);
    const double a = 128 / 255.0;
    // The paint takes the layer's alpha a, and a over a gives a + a(1 - a) = a(2 - a), here 0.752
    // or about 192 of 255.
    EXPECT_NEAR(half.alpha, a * (2 - a) * 255, 1.0);
    const PF_Pixel8 base = *input.pixel8(5, 20);
    // The paint's share is its alpha over the result's: a / (a(2 - a)) = 1 / (2 - a), about 0.67.
    // Red mixes towards 255 by that share, while green only fades, as the paint has none.
    const double k = 1 / (2 - a);
    EXPECT_NEAR(half.red, (1 - k) * base.red + k * 255, 1.5);
    EXPECT_NEAR(half.green, (1 - k) * base.green, 1.5);
    for (int x = 0; x < 48; ++x) {
        // Row 30 is transparent. The bytes are summed so that leftover colour fails as well as
        // leftover alpha.
        const PF_Pixel8 gone = *output.pixel8(x, 30);
        EXPECT_EQ(gone.alpha + gone.red + gone.green + gone.blue, 0) << "x " << x;
    }
}

TEST_F(FillRender, EveryFillTypeAndBlendModeMatchesItsMaths)
{
    const struct {
        int mode;
        const char* name;
    } modes[] = {{FillReference::kNormal, "Normal"}, {FillReference::kMultiply, "Multiply"},
                 {FillReference::kAdd, "Add"},       {FillReference::kScreen, "Screen"},
                 {FillReference::kOverlay, "Overlay"}, {FillReference::kReplace, "Replace"}};
    // The stops leave a margin at either end, so the ramp's constant parts are covered too, and
    // the second is partly transparent.
    const std::vector<Stop> stops = {{0.1, Rgba{0.8, 0.35, 0.6, 1}}, {0.8, Rgba{0.1, 0.9, 0.3, 0.6}}};
    World input = Layer(48, 32);
    // One frame after another on the same instance: each change of fill
    // type or blend mode has to bring its own program.
    for (int fillType = FillReference::kSolid; fillType <= FillReference::kSweep; ++fillType)
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(m.name) + ", fill type " + std::to_string(fillType));
            // The host's popups count from 1 and the reference's enums from 0, hence the + 1 here
            // and for the blend mode.
            plugin().setPopup(kFillType, fillType + 1);
            plugin().setColor(kSolidColor, 200, 90, 160);
            plugin().setPopup(kBlendMode, m.mode + 1);
            // The controls of all the fill types are set on each pass, although a fill uses just
            // its own. A shader that reads another type's values then gives a wrong picture.
            plugin().set(kGradientStart, "4,30");
            plugin().set(kGradientEnd, "40,2");
            plugin().set(kRadialCenter, "20,10");
            plugin().effect().param(kRadialRadius).value.u.fs_d.value = 30;
            plugin().set(kSweepCenter, "30,12");
            setStops(stops);
            World output = render(input);

            // These values mirror the controls above one for one; a change on one side needs the
            // same change on the other.
            Settings settings;
            settings.fillType = fillType;
            settings.blendMode = m.mode;
            settings.solid = Color8(200, 90, 160);
            settings.startX = 4, settings.startY = 30, settings.endX = 40, settings.endY = 2;
            settings.centerX = 20, settings.centerY = 10, settings.radius = 30;
            settings.sweepX = 30, settings.sweepY = 12;
            settings.stops = stops;
            const Difference d = compare(input, output, settings);
            // A little wider than in the single-case tests, as the blend modes can enlarge small
            // errors in the paint.
            EXPECT_LE(d.max, 2.5) << d.describe();
            EXPECT_LE(d.mean, 0.5) << d.describe();
            for (int x = 0; x < 48; x += 7) {
                // Row 28 is in the transparent band, which no mode may paint, Replace included.
                const PF_Pixel8 gone = *output.pixel8(x, 28);
                EXPECT_EQ(gone.alpha + gone.red + gone.green + gone.blue, 0) << "transparent stays, x " << x;
            }
        }
}

TEST_F(FillRender, AddSaturatesAndReplaceIgnoresTheLayerColour)
{
    World input = Opaque(16, 8, 120, 200, 10);
    plugin().setColor(kSolidColor, 200, 100, 30);
    plugin().setPopup(kBlendMode, FillReference::kAdd + 1);
    World added = render(input);
    // Red 120 + 200 and green 200 + 100 both pass 255 and have to stop there instead of wrapping
    // round. Blue 10 + 30 stays in range and shows the plain sum.
    EXPECT_EQ(added.pixel8(3, 3)->red, 255);
    EXPECT_EQ(added.pixel8(3, 3)->green, 255);
    EXPECT_NEAR(added.pixel8(3, 3)->blue, 40, 1);

    plugin().setPopup(kBlendMode, FillReference::kReplace + 1);
    World replaced = render(input);
    // The layer is opaque, so the paint's bytes have to come back exactly, with nothing of 120,
    // 200, 10 left.
    EXPECT_EQ(replaced.pixel8(3, 3)->red, 200);
    EXPECT_EQ(replaced.pixel8(3, 3)->green, 100);
    EXPECT_EQ(replaced.pixel8(3, 3)->blue, 30);
    EXPECT_EQ(replaced.pixel8(3, 3)->alpha, 255);
}

TEST_F(FillRender, LinearGradientRunsFromStartToEnd)
{
    World input = Opaque(96, 8, 90, 90, 90);
    plugin().setPopup(kFillType, FillReference::kLinear + 1);
    plugin().set(kGradientStart, "24,4");
    plugin().set(kGradientEnd, "72,4");
    setStops({{0.0, kRed}, {1.0, kBlue}});
    World output = render(input);

    Settings settings;
    settings.fillType = FillReference::kLinear;
    settings.startX = 24, settings.startY = 4, settings.endX = 72, settings.endY = 4;
    // The stops repeat those given to the plugin, since the settings object is not filled from it.
    settings.stops = {{0.0, kRed}, {1.0, kBlue}};
    const Difference d = compare(input, output, settings);
    EXPECT_LE(d.max, 2.0) << d.describe();
    EXPECT_LE(d.mean, 0.5) << d.describe();
    // Before the start the first colour holds, beyond the end the last; the
    // middle is half way.
    for (int x : {0, 10, 23}) {
        EXPECT_EQ(output.pixel8(x, 2)->red, 255) << x;
        EXPECT_EQ(output.pixel8(x, 2)->blue, 0) << x;
    }
    // The centre of pixel 72 is at 72.5, just past the end at 72, and that of pixel 23 is at 23.5,
    // just before the start at 24. Both have to show a pure stop colour.
    for (int x : {72, 80, 95}) {
        EXPECT_EQ(output.pixel8(x, 2)->red, 0) << x;
        EXPECT_EQ(output.pixel8(x, 2)->blue, 255) << x;
    }
    // The parameter here is 23.5 / 48 = 0.49. The ramp is a smooth step, not a line, but near the
    // middle the two almost meet: about 131.5 against 130.2, well within 12.
    EXPECT_NEAR(output.pixel8(47, 2)->red, 255 * (1 - FillReference::GradientParameter(settings, 47, 2)), 12);
}

// Combines what the simpler tests keep apart: a slanted axis, a partly transparent middle stop,
// the Screen mode and a layer with three alpha bands.
TEST_F(FillRender, DiagonalGradientOfThreeStopsOverTheLayer)
{
    World input = Layer(64, 48);
    plugin().setPopup(kFillType, FillReference::kLinear + 1);
    plugin().set(kGradientStart, "8,40");
    plugin().set(kGradientEnd, "56,4");
    // None of the stops sits at 0 or 1, so the first and last colours also have to hold outside
    // the range of the stops.
    const std::vector<Stop> stops = {{0.2, Rgba{1, 0.5, 0, 1}}, {0.6, Rgba{0, 1, 0, 0.4}}, {0.9, Rgba{0.2, 0, 1, 1}}};
    setStops(stops);
    plugin().setPopup(kBlendMode, FillReference::kScreen + 1);
    World output = render(input);

    Settings settings;
    settings.fillType = FillReference::kLinear;
    settings.blendMode = FillReference::kScreen;
    settings.startX = 8, settings.startY = 40, settings.endX = 56, settings.endY = 4;
    settings.stops = stops;
    const Difference d = compare(input, output, settings);
    EXPECT_LE(d.max, 2.0) << d.describe();
    EXPECT_LE(d.mean, 0.5) << d.describe();
}

// A gradient without length has no direction to project on. The reference divides by the squared
// length and needs two separate points, so the pixels are checked against the first colour
// directly.
TEST_F(FillRender, StartOnTheEndGivesTheFirstColour)
{
    World input = Opaque(16, 8, 90, 90, 90);
    plugin().setPopup(kFillType, FillReference::kLinear + 1);
    plugin().set(kGradientStart, "8,4");
    plugin().set(kGradientEnd, "8,4");
    setStops({{0.0, kGreen}, {1.0, kBlue}});
    World output = render(input);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const PF_Pixel8 p = *output.pixel8(x, y);
            EXPECT_TRUE(p.alpha == 255 && p.red == 0 && p.green == 255 && p.blue == 0) << x << ", " << y;
        }
}

// One radial set-up as the user enters it: the radius in full-resolution pixels, the angle in
// degrees and the focal distance in percent of the radius.
struct RadialCase {
    const char* name;
    double radiusParam;
    int downsample;
    double focalAngle;
    double focalPercent;
};

TEST_F(FillRender, RadialGradientFromTheFocalPointToTheCircle)
{
    // The third case puts the focal point at 100 percent, where the offset drops from 25 to 24.
    // The fourth enters radius 50 at half resolution, which again gives 25 pixels in the frame.
    const RadialCase cases[] = {
        {"centred", 25, 1, 0, 0},
        {"focal 40 % at 30 degrees", 25, 1, 30, 40},
        {"focal on the circle is kept one pixel inside", 25, 1, 200, 100},
        {"radius follows the downsample divisor", 50, 2, -60, 70},
    };
    World input = Layer(80, 60);
    const std::vector<Stop> stops = {{0.0, kRed}, {0.5, Rgba{0, 1, 0, 0.5}}, {1.0, kBlue}};
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one instance, so the controls and the divisor of the case before are
        // cleared first.
        plugin().reset();
        plugin().effect().setDownsample(c.downsample);
        plugin().setPopup(kFillType, FillReference::kRadial + 1);
        // The centre at full resolution; the frame sees (40, 30).
        plugin().set(kRadialCenter, std::to_string(40 * c.downsample) + "," + std::to_string(30 * c.downsample));
        plugin().effect().param(kRadialRadius).value.u.fs_d.value = c.radiusParam;
        plugin().set(kFocalOffsetAngle, std::to_string(c.focalAngle));
        plugin().effect().param(kFocalOffsetDistance).value.u.fs_d.value = c.focalPercent;
        setStops(stops);
        World output = render(input);

        Settings settings;
        settings.fillType = FillReference::kRadial;
        // The reference works in frame pixels: the centre stays at (40, 30) in each case, and the
        // radius is divided by the same divisor that multiplied the centre given to the host.
        settings.centerX = 40, settings.centerY = 30, settings.radius = c.radiusParam / c.downsample;
        settings.focalAngle = c.focalAngle, settings.focalDistance = c.focalPercent / 100;
        settings.stops = stops;
        const Difference d = compare(input, output, settings);
        EXPECT_LE(d.max, 3.0) << d.describe();
        EXPECT_LE(d.mean, 0.5) << d.describe();
    }
}

TEST_F(FillRender, RadiusZeroPaintsTheLastColourWithoutGarbage)
{
    World input = Opaque(32, 32, 90, 90, 90);
    plugin().setPopup(kFillType, FillReference::kRadial + 1);
    plugin().set(kRadialCenter, "16,16");
    // With radius 0 no pixel centre lies inside the circle, so the distance to it is no usable
    // divisor. What is required is a definite picture: the last colour, with no stray values from
    // the division.
    plugin().effect().param(kRadialRadius).value.u.fs_d.value = 0;
    setStops({{0.0, kRed}, {1.0, kBlue}});
    World output = render(input);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Leaves out the 5 x 5 square from 13 to 17. By the reference's rule an offset equal
            // to the radius, here 0, becomes -1, which moves the focal point from (16, 16) to (15,
            // 16).
            if (std::abs(x - 15) <= 2 && std::abs(y - 15) <= 2)
                continue;   // around the focal point the ramp still runs
            const PF_Pixel8 p = *output.pixel8(x, y);
            EXPECT_TRUE(p.alpha == 255 && p.red == 0 && p.green == 0 && p.blue == 255) << x << ", " << y;
        }
}

// Fixes the direction and the starting line of the sweep. As y points down, the turn from +x
// towards +y is clockwise on the screen.
TEST_F(FillRender, SweepTurnsFromPlusXTowardsPlusY)
{
    World input = Layer(64, 64);
    plugin().setPopup(kFillType, FillReference::kSweep + 1);
    plugin().set(kSweepCenter, "32,20");
    setStops({{0.0, kRed}, {1.0, kBlue}});
    World output = render(input);

    Settings settings;
    settings.fillType = FillReference::kSweep;
    settings.sweepX = 32, settings.sweepY = 20;
    settings.stops = {{0.0, kRed}, {1.0, kBlue}};
    const Difference d = compare(input, output, settings);
    EXPECT_LE(d.max, 2.0) << d.describe();
    EXPECT_LE(d.mean, 0.3) << d.describe();
    // Just below the +x axis: the first colour; straight down: a quarter turn.
    EXPECT_GE(output.pixel8(60, 20)->red, 253);
    // The smooth step at a quarter turn, t * t * (3 - 2t) = 0.156, so blue should be about 40.
    const double quarter = 0.25 * 0.25 * (3 - 2 * 0.25);
    // The sweep centre x = 32 falls between columns 31 and 32, so their centres lie half a pixel
    // to either side of straight down. That moves blue by about 2, which the tolerance covers.
    EXPECT_NEAR(output.pixel8(31, 30)->blue, 255 * quarter, 4);
    EXPECT_NEAR(output.pixel8(32, 30)->blue, 255 * quarter, 4);
}

// At the centre itself both arguments of the arc tangent are 0, for which GLSL defines no result.
// The pixel still has to take the start of the ramp.
TEST_F(FillRender, SweepCentredOnAPixelCentreGivesItTheFirstColour)
{
    World input = Opaque(16, 16, 90, 90, 90);
    plugin().setPopup(kFillType, FillReference::kSweep + 1);
    // Pixel (8, 8) has its centre at (8.5, 8.5), so it hits the singular point exactly.
    plugin().set(kSweepCenter, "8.5,8.5");
    setStops({{0.0, kGreen}, {1.0, kBlue}});
    World output = render(input);
    const PF_Pixel8 centre = *output.pixel8(8, 8);
    EXPECT_EQ(centre.alpha, 255);
    EXPECT_EQ(centre.green, 255);
    EXPECT_EQ(centre.blue, 0);
}

TEST_F(FillRender, LaterStopAtTheSamePlaceWins)
{
    World input = Opaque(64, 4, 90, 90, 90);
    plugin().setPopup(kFillType, FillReference::kLinear + 1);
    plugin().set(kGradientStart, "0,2");
    plugin().set(kGradientEnd, "64,2");
    // Green and blue share position 1, a segment of no width. Green must neither show nor tint the
    // ramp from red to blue.
    setStops({{0.0, kRed}, {1.0, kGreen}, {1.0, kBlue}});
    World output = render(input);
    Settings settings;
    settings.fillType = FillReference::kLinear;
    settings.startX = 0, settings.startY = 2, settings.endX = 64, settings.endY = 2;
    // The expected ramp leaves green out altogether, as if the stop had not been set.
    settings.stops = {{0.0, kRed}, {1.0, kBlue}};
    const Difference d = compare(input, output, settings);
    EXPECT_LE(d.max, 2.0) << d.describe();
    EXPECT_EQ(output.pixel8(63, 1)->green, 0);
    // The last pixel's centre is at 63.5 / 64 = 0.992, where the smooth step is so close to 1 that
    // blue is at most one code short.
    EXPECT_GE(output.pixel8(63, 1)->blue, 254);
}

TEST_F(FillRender, StrayPopupValuesStayInsideTheirLists)
{
    // Values the host never offers: fill type 9, blend mode 40 and 200
    // stops. They are held to the last choice (sweep, Replace, 11 stops:
    // all red by default), and nothing outside the uniform arrays is read.
    World input = Opaque(16, 16, 90, 200, 90);
    plugin().setPopup(kFillType, 9);
    plugin().setPopup(kBlendMode, 40);
    // The amount is set on its own, without setStops(), so that the stops keep their default red
    // and the whole sweep has one known colour.
    plugin().setPopup(kColorStopAmount, 200);
    World output = render(input);
    for (int y = 0; y < 16; y += 3)
        for (int x = 0; x < 16; x += 3) {
            // The layer's green of 200 would show through under most other blend modes, so pure
            // red confirms Replace as well as the stop colours.
            const PF_Pixel8 p = *output.pixel8(x, y);
            EXPECT_TRUE(p.alpha == 255 && p.red == 255 && p.green == 0 && p.blue == 0) << x << ", " << y;
        }
}

TEST_F(FillRender, FailedReadStillDrawsAndIsReported)
{
    World input = Opaque(16, 8, 10, 20, 30);
    // The solid colour is the one read that fails; the fill type stays at its default, so the
    // frame depends on exactly this value.
    plugin().effect().failures().failCheckoutParamIndex = kSolidColor;
    // The second argument is the error the render is expected to report. The picture must be
    // complete all the same.
    World output = render(input, PF_Err_BAD_CALLBACK_PARAM);
    const PF_Pixel8 p = *output.pixel8(4, 4);
    EXPECT_EQ(p.alpha, 255);
    EXPECT_EQ(p.red, 255);   // the solid colour's fallback, opaque white
    EXPECT_EQ(p.green, 255);
    EXPECT_EQ(p.blue, 255);
    // The failing path also has to check in whatever it has checked out.
    EXPECT_EQ(plugin().effect().counters().outstandingParams(), 0);
}

} // namespace
