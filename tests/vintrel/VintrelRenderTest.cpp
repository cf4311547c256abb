// The glitch end to end through the stand-in host, on the smart-render road
// at 8, 16 and 32 bits: Bad TV with its clock at 0 against the CPU maths,
// flat pictures through both looks, the block glitch measured against its
// model (BlockGlitchModel), the clock's steps, and the failure rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BlockGlitchModel.h"
#include "GlitchReference.h"
#include "TamrelHost/TamrelHost.h"
#include "support/PictureWorlds.h"
#include "support/PluginTest.h"

using namespace TamrelHost;
using PictureWorlds::Picture;
using TamrelTest::Rgb;
using BlockGlitchModel::Ramp;

namespace {

enum { kGlitchType = 1, kSpeed = 2 };
enum Look { kBlockGlitch = 1, kBadTV = 2 };   // popup values

// The block glitch's amounts as fractions of the frame.
const double kSliceOffsetMax = 0.1;     // AMT / 2
const double kChannelOffsetMax = 0.2 / 6.0;   // AMT / 6

const Depth kDepths[] = {Depth::Eight, Depth::Sixteen, Depth::Float};

std::string Name(Depth depth)
{
    return std::to_string(int(depth)) + "-bit";
}

// Colourful deterministic noise with some translucent pixels.
Picture NoisePicture(int width, int height)
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t h = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
            h ^= h >> 15;
            h *= 0x2c1b3c6du;
            h ^= h >> 12;
            p.rgb[p.index(x, y)] = {(h & 255) / 255.0, ((h >> 8) & 255) / 255.0, ((h >> 16) & 255) / 255.0};
            p.alpha[p.index(x, y)] = (x + y) % 3 == 0 ? 0.4 : 1.0;
        }
    return p;
}

Picture FlatPicture(int width, int height, Rgb colour, double alpha)
{
    Picture p(width, height);
    for (size_t i = 0; i < p.rgb.size(); ++i) {
        p.rgb[i] = colour;
        p.alpha[i] = alpha;
    }
    return p;
}

// Red and green in ramps along x, blue a wave along y of `blueRows` rows.
Picture RampsPicture(int width, int height, double blueRows)
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.rgb[p.index(x, y)] = {0.15 + 0.45 * x / (width - 1), 0.6 - 0.45 * x / (width - 1),
                                    0.35 + 0.2 * std::sin(6.283185307179586 * y / blueRows)};
    return p;
}

// Seconds in the middle of step t of the block glitch at Speed 1 (36 a second).
double StepTime(int t)
{
    return (t + 0.5) / 36.0;
}

class VintrelRender : public TamrelTest::PluginTest {
protected:
    VintrelRender() : PluginTest("Vintrel", 8) {}

    using InstanceControls::set;
    void set(Look look, double speed, double seconds)
    {
        setPopup(kGlitchType, look);
        setFloat(kSpeed, speed);
        mEffect->setTime(seconds);
    }

    // An 8-bit frame's render target rounds to 8 bits, and the output
    // again: a flat picture carries the same rounding in every pixel, so
    // there the mean is as large as the max.
    void expectMatches(const Picture& expected, const World& output, double meanSteps = 0.6)
    {
        const PictureWorlds::Difference d = PictureWorlds::Compare(expected, output);
        EXPECT_LE(d.max, 2.0) << d.describe();
        EXPECT_LE(d.mean, meanSteps) << d.describe();
    }
};

} // namespace

TEST_F(VintrelRender, DeclaresItselfAndRegistersWithTheHost)
{
    std::string about;
    ASSERT_EQ(mEffect->about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Jitterra v1.0\rJitterra");
    EXPECT_TRUE(mEffect->usesSmartRender());
    EXPECT_EQ(mEffect->outData().my_version, 0x80001u);
    EXPECT_EQ(mEffect->outData().out_flags, 0x2008002);
    EXPECT_EQ(mEffect->outData().out_flags2, 0x1400);
    EXPECT_TRUE(mEffect->warnings().empty());
    ASSERT_EQ(mEffect->registeredNames().size(), 1u);
    EXPECT_EQ(mEffect->registeredNames()[0], "Jitterra");

    ASSERT_EQ(mEffect->params().size(), 3u);
    EXPECT_EQ(mEffect->outData().num_params, 3);
    const ParamRecord& type = mEffect->params()[1];
    EXPECT_EQ(type.name(), "Glitch Type");
    EXPECT_EQ(type.def.param_type, PF_Param_POPUP);
    EXPECT_EQ(type.def.uu.id, 1);
    EXPECT_EQ(type.def.flags, 0);
    EXPECT_EQ(type.def.ui_flags, 0);
    EXPECT_EQ(type.def.u.pd.num_choices, 2);
    EXPECT_EQ(type.def.u.pd.dephault, 1);
    EXPECT_EQ(type.text, "Block Glitch|Bad TV");
    const ParamRecord& speed = mEffect->params()[2];
    EXPECT_EQ(speed.name(), "Speed");
    EXPECT_EQ(speed.def.param_type, PF_Param_FLOAT_SLIDER);
    EXPECT_EQ(speed.def.uu.id, 2);
    EXPECT_EQ(speed.def.flags, 0);
    EXPECT_EQ(speed.def.u.fs_d.valid_min, 0.0f);
    EXPECT_EQ(speed.def.u.fs_d.valid_max, 3.0f);
    EXPECT_EQ(speed.def.u.fs_d.slider_min, 0.0f);
    EXPECT_EQ(speed.def.u.fs_d.slider_max, 3.0f);
    EXPECT_EQ(speed.def.u.fs_d.dephault, 1.0f);
    EXPECT_EQ(speed.def.u.fs_d.precision, 1);
    EXPECT_FLOAT_EQ(speed.def.u.fs_d.curve_tolerance, 0.05f);
}

// The deep-colour bits are OR-ed into what the host hands in.
TEST_F(VintrelRender, SetUpAddsItsFlagsToTheHostsValue)
{
    EffectInstance other(library());
    other.outData().out_flags = 0x40;
    ASSERT_EQ(other.globalSetup(), PF_Err_NONE);
    EXPECT_EQ(other.outData().out_flags, 0x2008042);
    EXPECT_EQ(other.globalSetdown(), PF_Err_NONE);
}

TEST_F(VintrelRender, SetDownDisposesTheHostsHandles)
{
    PF_InData& in = mEffect->inData();
    in.sequence_data = in.utils->host_new_handle(16);
    in.global_data = in.utils->host_new_handle(32);
    ASSERT_NE(in.sequence_data, nullptr);
    mEffect->outData().sequence_data = in.sequence_data;
    mEffect->outData().global_data = in.global_data;
    const PF_Handle global = in.global_data;
    mEffect->resetCounters();
    ASSERT_EQ(mEffect->globalSetdown(), PF_Err_NONE);
    EXPECT_EQ(mEffect->counters().handles.returned, 2);
    EXPECT_EQ(mEffect->outData().sequence_data, nullptr);
    EXPECT_EQ(mEffect->outData().global_data, global);   // left as it was
    in.sequence_data = nullptr;
    in.global_data = nullptr;
    mEffect.reset();
}

// The input goes up in its own pixel format: the host is asked for it on
// every frame, through "PF World Suite" 2, given back afterwards.
TEST_F(VintrelRender, AsksThePixelFormatOfEveryFrame)
{
    for (Depth depth : kDepths) {
        SCOPED_TRACE(Name(depth));
        World input = PictureWorlds::Make(NoisePicture(8, 4), depth);
        mEffect->resetCounters();
        render(input);
        const SuiteKey world{"PF World Suite", 2};
        EXPECT_EQ(mEffect->counters().suites[world].taken, 1);
        EXPECT_EQ(mEffect->counters().outstandingSuites(), 0);
    }
}

// A flat picture reads the same colour wherever a look reads it: the block
// glitch keeps it; Bad TV gives each channel times itself times 1.5, alpha
// times 1.5, premultiplied and clamped, at every depth and time.
TEST_F(VintrelRender, FlatPicturesAtEveryDepth)
{
    struct Colour {
        Rgb rgb;
        double alpha;
    } colours[] = {{{0.6, 0.3, 0.8}, 1.0}, {{0.9, 0.5, 0.1}, 0.4}, {{0.2, 0.7, 0.45}, 0.6}};
    for (Depth depth : kDepths)
        for (const Colour& colour : colours)
            for (double seconds : {0.0, 0.37, 2.5}) {
                SCOPED_TRACE(Name(depth) + " at " + std::to_string(seconds) + " s, alpha " +
                             std::to_string(colour.alpha));
                const Picture flat = FlatPicture(24, 16, colour.rgb, colour.alpha);
                World input = PictureWorlds::Make(flat, depth);
                const Picture read = PictureWorlds::Read(input);
                set(kBlockGlitch, 1, seconds);
                expectMatches(read, render(input), 1.5);
                set(kBadTV, 1, seconds);
                expectMatches(GlitchReference::BadTVAtStart(read), render(input), 1.5);
            }
}

// With the clock at 0 (layer time 0, Speed 0, or no time scale) Bad TV reads
// every channel at the pixel itself: each channel times itself times 1.5,
// the same picture at 8, 16 and 32 bits.
TEST_F(VintrelRender, BadTVAtTheClocksStartFollowsTheMaths)
{
    struct Clock {
        const char* what;
        double speed, seconds;
        bool noTimeScale;
    } clocks[] = {{"layer time 0", 2.5, 0, false}, {"Speed 0", 0, 3.7, false}, {"no time scale", 1, 3.7, true}};
    for (Depth depth : kDepths)
        for (const Clock& clock : clocks) {
            SCOPED_TRACE(Name(depth) + ", " + clock.what);
            World input = PictureWorlds::Make(NoisePicture(40, 24), depth);
            set(kBadTV, clock.speed, clock.seconds);
            if (clock.noTimeScale)
                mEffect->inData().time_scale = 0;
            World output = render(input);
            mEffect->inData().time_scale = kTimeScale;
            expectMatches(GlitchReference::BadTVAtStart(PictureWorlds::Read(input)), output);
        }
}

// Bad TV at a running clock, against its maths on the CPU row by row: rows
// whose height modulo the scan-line period r lies above r / 8 wobble
// (shifted sideways by w = sin(py / r * iTime) * r * 2 and down by w / 2,
// red and blue read w * r * 0.005 to either side), the others are shifted
// by -4r and r / 2 with red and blue read r * 0.05 to either side. The
// period comes from a hash of the clock whose last digits depend on the
// GPU's sine, so each row must match one of the two branches, and the
// branches found must follow the rule for one period close to the hash's.
TEST_F(VintrelRender, BadTVRowsFollowTheWobbleAndShiftMaths)
{
    // Tall enough for the wobble to reach several pixels at this early clock.
    const int width = 64, height = 2048;
    const Picture picture = RampsPicture(width, height, 24.0);
    World input = PictureWorlds::Make(picture, Depth::Float);

    const A_u_long timeScale = 800;
    const float iTime = 1.0f / float(timeScale) * 1.0f;
    const double period = GlitchReference::BadTVPeriod(iTime);
    ASSERT_GT(period, 3.0);   // a period of several pixels: the branches lie far apart
    set(kBadTV, 1.0, 0.0);
    mEffect->setTimeValue(1);
    mEffect->inData().time_scale = timeScale;
    World output = render(input);
    mEffect->inData().time_scale = kTimeScale;
    const Picture got = PictureWorlds::Read(output);

    const Picture wobbled = GlitchReference::BadTV(picture, iTime, period, true);
    const Picture shifted = GlitchReference::BadTV(picture, iTime, period, false);
    auto rowLevels = [&](const Picture& want, int y) {
        double worst = 0;
        for (int x = 0; x < width; ++x) {
            const size_t i = got.index(x, y);
            worst = std::max({worst, std::fabs(got.rgb[i].r - want.rgb[i].r), std::fabs(got.rgb[i].g - want.rgb[i].g),
                              std::fabs(got.rgb[i].b - want.rgb[i].b), std::fabs(got.alpha[i] - want.alpha[i])});
        }
        return worst * 255.0;
    };
    std::vector<int> branch(size_t(height), -1);   // 1 wobble, 0 shifted, -1 neither
    int wobbleRows = 0, shiftedRows = 0;
    double largestWobble = 0;
    for (int y = 0; y < height; ++y) {
        const double toWobbled = rowLevels(wobbled, y), toShifted = rowLevels(shifted, y);
        EXPECT_LE(std::min(toWobbled, toShifted), 2.0) << "row " << y;
        if (std::min(toWobbled, toShifted) > 2.0)
            continue;
        branch[size_t(y)] = toWobbled < toShifted ? 1 : 0;
        if (branch[size_t(y)] == 1) {
            ++wobbleRows;
            largestWobble = std::max(largestWobble, std::fabs(GlitchReference::BadTVWobble(y + 0.5, period, iTime)));
        } else {
            ++shiftedRows;
        }
    }
    // About one row in eight is shifted, and the wobble is one of pixels.
    EXPECT_GT(shiftedRows, height / 16);
    EXPECT_GT(wobbleRows, height / 2);
    EXPECT_GT(largestWobble, 3.0);

    // The rows found follow mod(py, r) > r / 8 for one r near the hash's.
    int fewestMisses = height;
    for (double r = period - 0.02; r <= period + 0.02; r += 1e-6) {
        int misses = 0;
        for (int y = 0; y < height && misses < fewestMisses; ++y)
            if (branch[size_t(y)] >= 0 && GlitchReference::BadTVWobbles(y + 0.5, r) != (branch[size_t(y)] == 1))
                ++misses;
        fewestMisses = std::min(fewestMisses, misses);
    }
    EXPECT_LE(fewestMisses, 2);
}

// A reduced frame works the scan lines and the wobble out in the layer's
// full-resolution pixels: on a smooth picture each of its pixels shows the
// full frame's pixel at its middle (the same branch, shift and split, read
// from the layer reduced alike), at a half and a third.
TEST_F(VintrelRender, BadTVReducedShowsTheFullFramesRows)
{
    const Picture picture = RampsPicture(66, 600, 96.0);
    World input = PictureWorlds::Make(picture, Depth::Eight);
    for (double seconds : {0.5, 0.7, 1.5}) {
        set(kBadTV, 1.0, seconds);
        mEffect->setDownsample(1);
        const Picture full = PictureWorlds::Read(render(input));
        for (int factor : {2, 3}) {
            SCOPED_TRACE(testing::Message() << seconds << " s at 1/" << factor);
            mEffect->setDownsample(factor);
            World reducedInput = input.downsampled(factor);
            const World reduced = render(reducedInput);
            Picture middle(reduced.width(), reduced.height());
            for (int y = 0; y < reduced.height(); ++y)
                for (int x = 0; x < reduced.width(); ++x) {
                    const size_t from = full.index((2 * x + 1) * factor / 2, (2 * y + 1) * factor / 2);
                    middle.rgb[middle.index(x, y)] = full.rgb[from];
                    middle.alpha[middle.index(x, y)] = full.alpha[from];
                }
            const PictureWorlds::Difference d = PictureWorlds::Compare(middle, reduced);
            EXPECT_LE(d.mean, 0.6) << d.describe();
        }
    }
}

// On a picture that varies along y only, the sideways slices change
// nothing; one channel (or none, for an offset below a pixel) is read a
// few rows away, the same for the whole frame and at most a thirtieth of
// the height; the frame then follows from that offset.
TEST_F(VintrelRender, BlockGlitchDisplacesOneChannelVertically)
{
    const Ramp ramps[3] = {{0.1, 0.8 / 199}, {0.9, -0.8 / 199}, {0.3, 0.4 / 199}};
    const Picture picture = BlockGlitchModel::RampPicture(48, 200, false, ramps);
    World input = PictureWorlds::Make(picture, Depth::Float);
    int displacedFrames = 0;
    for (int t : {0, 1, 2, 5, 17, 40, 123, 999}) {
        SCOPED_TRACE("step " + std::to_string(t));
        set(kBlockGlitch, 1, StepTime(t));
        World output = render(input);
        const BlockGlitchModel::ChannelOffsets offsets =
            BlockGlitchModel::MeasureChannels(PictureWorlds::Read(output), ramps);
        int displaced = 0;
        for (double dy : offsets.dy) {
            EXPECT_LE(std::fabs(dy), kChannelOffsetMax * 200 + 0.3);
            if (std::fabs(dy) > 0.3)
                ++displaced;
        }
        EXPECT_LE(displaced, 1);
        displacedFrames += displaced;
        expectMatches(BlockGlitchModel::PredictChannels(48, 200, ramps, offsets), output);
    }
    EXPECT_GE(displacedFrames, 4);
}

// On a picture that varies along x only, every row reads the layer shifted
// sideways by 0 or by its slice's offset (at most a tenth of the width, at
// most two slices, each at most a quarter of the height high), except one
// channel read from one offset for the whole frame. That offset and the
// channel come from one random number: red below 0.33, green below 0.66,
// blue above.
TEST_F(VintrelRender, BlockGlitchShiftsRowsAndOneChannel)
{
    const int width = 200, height = 120;
    const Ramp ramps[3] = {{0.1, 0.8 / (width - 1)}, {0.9, -0.8 / (width - 1)}, {0.3, 0.4 / (width - 1)}};
    const Picture picture = BlockGlitchModel::RampPicture(width, height, true, ramps);
    World input = PictureWorlds::Make(picture, Depth::Float);
    std::set<int> displacedChannels;
    int framesWithSlices = 0;
    for (int t : {0, 1, 2, 5, 17, 40, 123, 999}) {
        SCOPED_TRACE("step " + std::to_string(t));
        set(kBlockGlitch, 1, StepTime(t));
        World output = render(input);
        const BlockGlitchModel::RowShifts shifts = BlockGlitchModel::MeasureRows(PictureWorlds::Read(output), ramps);
        EXPECT_LE(shifts.worstDisagreement, 0.3);

        // The channel's offset and the channel agree.
        const double rnd = (shifts.dx / width + kChannelOffsetMax) / (2 * kChannelOffsetMax);
        const double slack = 0.3 / width / (2 * kChannelOffsetMax);
        EXPECT_GE(rnd, -slack);
        EXPECT_LE(rnd, 1 + slack);
        if (std::fabs(shifts.dx) > 0.3) {
            const double lo[3] = {0, 0.33, 0.66}, hi[3] = {0.33, 0.66, 1};
            EXPECT_GE(rnd, lo[shifts.displaced] - slack) << "channel " << shifts.displaced;
            EXPECT_LE(rnd, hi[shifts.displaced] + slack) << "channel " << shifts.displaced;
            displacedChannels.insert(shifts.displaced);
        }

        // Rows are shifted by one of at most two slice offsets.
        std::vector<double> offsets;
        std::vector<int> rows;
        for (double s : shifts.rowShift) {
            EXPECT_LE(std::fabs(s), kSliceOffsetMax * width + 0.3);
            if (std::fabs(s) <= 0.3)
                continue;
            size_t i = 0;
            while (i < offsets.size() && std::fabs(offsets[i] - s) > 0.3)
                ++i;
            if (i == offsets.size()) {
                offsets.push_back(s);
                rows.push_back(0);
            }
            ++rows[i];
        }
        EXPECT_LE(offsets.size(), 2u);
        for (int n : rows)
            EXPECT_LE(n, height / 4 + 1);
        if (!offsets.empty())
            ++framesWithSlices;

        expectMatches(BlockGlitchModel::PredictRows(width, height, ramps, shifts), output);
    }
    EXPECT_GE(framesWithSlices, 2);
    EXPECT_GE(displacedChannels.size(), 2u);
}

// The pattern depends only on the layer time, Speed and the pixel.
TEST_F(VintrelRender, FramesAreRepeatableAndFollowTheClock)
{
    World input = PictureWorlds::Make(NoisePicture(48, 32), Depth::Eight);
    for (Look look : {kBlockGlitch, kBadTV}) {
        SCOPED_TRACE(look == kBlockGlitch ? "Block Glitch" : "Bad TV");
        set(look, 1.0, 1.3);
        World first = render(input);
        World again = render(input);
        EXPECT_TRUE(TamrelTest::SamePixels(first, again));

        // Layer time 0 at any Speed is Speed 0 at any time.
        set(look, 0.0, 4.2);
        World still = render(input);
        set(look, 2.7, 0.0);
        World start = render(input);
        EXPECT_TRUE(TamrelTest::SamePixels(still, start));
        EXPECT_FALSE(TamrelTest::SamePixels(first, start));
    }

    // The block glitch steps 36 times a second at Speed 1 (72 at Speed 2):
    // frames within one step are the same, and steps differ.
    set(kBlockGlitch, 1.0, 10.1 / 36);
    World a = render(input);
    set(kBlockGlitch, 1.0, 10.9 / 36);
    World b = render(input);
    set(kBlockGlitch, 2.0, 10.4 / 72);
    World c = render(input);
    EXPECT_TRUE(TamrelTest::SamePixels(a, b));
    EXPECT_TRUE(TamrelTest::SamePixels(a, c));
    int differentSteps = 0;
    for (int t : {11, 12, 13}) {
        set(kBlockGlitch, 1.0, StepTime(t));
        if (!TamrelTest::SamePixels(a, render(input)))
            ++differentSteps;
    }
    EXPECT_GE(differentSteps, 2);
}

// A failed read of "Glitch Type" reads -1, which is Bad TV, and Speed is
// then not checked out (0): the frame is Bad TV at the clock's start. A
// failed Speed keeps the look at Speed 0. Either way the frame is written
// and the host hears the error.
TEST_F(VintrelRender, FailedCheckoutDrawsWithTheValuesReadAndReturnsTheError)
{
    World input = PictureWorlds::Make(NoisePicture(32, 20), Depth::Sixteen);
    const Picture read = PictureWorlds::Read(input);

    set(kBlockGlitch, 1.5, 2.0);
    mEffect->resetCounters();
    mEffect->failures().failCheckoutParamIndex = kGlitchType;
    mEffect->failures().checkoutParamIndexError = PF_Err_INTERNAL_STRUCT_DAMAGED;
    World output = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    expectMatches(GlitchReference::BadTVAtStart(read), output);
    EXPECT_EQ(mEffect->counters().params[kSpeed].taken, 0);
    EXPECT_EQ(mEffect->counters().outstandingParams(), 0);

    mEffect->failures().failCheckoutParamIndex = kSpeed;
    World failedSpeed = render(input, PF_Err_INTERNAL_STRUCT_DAMAGED);
    mEffect->failures().failCheckoutParamIndex = -1;
    set(kBlockGlitch, 0.0, 2.0);
    World speedZero = render(input);
    EXPECT_TRUE(TamrelTest::SamePixels(failedSpeed, speedZero));
    EXPECT_EQ(mEffect->counters().outstandingParams(), 0);
    EXPECT_EQ(mEffect->counters().unmatchedCheckins, 0);
}

TEST_F(VintrelRender, SmartRectanglesAndFailedCheckouts)
{
    World input = PictureWorlds::Make(NoisePicture(20, 10), Depth::Float);
    PF_PreRenderOutput result{};
    ASSERT_EQ(mEffect->smartPreRender(input, result), PF_Err_NONE);
    EXPECT_EQ(result.result_rect.right, 20);
    EXPECT_EQ(result.result_rect.bottom, 10);
    EXPECT_EQ(result.max_result_rect.bottom, 10);

    mEffect->failures().checkoutLayerError = PF_Err_OUT_OF_MEMORY;
    PF_PreRenderOutput untouched{};
    untouched.result_rect = {2, 3, 4, 5};
    EXPECT_EQ(mEffect->smartPreRender(input, untouched), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(untouched.result_rect.left, 2);
    EXPECT_EQ(untouched.result_rect.bottom, 5);
    mEffect->failures().checkoutLayerError = PF_Err_NONE;

    World output(20, 10, Depth::Float);
    output.pixelFloat(3, 3)->alpha = 0.25f;
    PF_PreRenderOutput before{};
    ASSERT_EQ(mEffect->smartPreRender(input, before), PF_Err_NONE);
    mEffect->failures().checkoutOutputError = PF_Err_OUT_OF_MEMORY;
    mEffect->resetCounters();
    EXPECT_EQ(mEffect->smartRender(input, output), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(output.pixelFloat(3, 3)->alpha, 0.25f);
    EXPECT_EQ(mEffect->counters().checkoutParamCalls, 0);
}

// Each host thread renders in its own context with its own vertex array:
// frames from another thread are the same pictures, for both looks.
TEST_F(VintrelRender, FramesOnAnotherHostThreadMatch)
{
    World input = PictureWorlds::Make(NoisePicture(40, 24), Depth::Sixteen);
    for (Look look : {kBlockGlitch, kBadTV}) {
        SCOPED_TRACE(look == kBlockGlitch ? "Block Glitch" : "Bad TV");
        set(look, 1.0, 0.75);
        World here = render(input);
        World there(input.width(), input.height(), input.depth(), 8);
        EXPECT_EQ(renderFrameOnAnotherThread(input, there), PF_Err_NONE);
        EXPECT_TRUE(TamrelTest::SamePixels(here, there));
        EXPECT_TRUE(TamrelTest::SamePixels(here, render(input)));
    }
}
