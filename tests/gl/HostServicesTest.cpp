// Host services without OpenGL: the typed parameter readers, parameter
// visibility, direct checkouts and the smart-render rectangles.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Helper/Downsample.h"
#include "Helper/ParamCheckouts.h"
#include "Helper/ParamHelper.h"
#include "Helper/SmartRenderRects.h"
#include "support/FakeHost.h"

using namespace TamrelTest;
using Tamrel::UnitTest::Color;
using Tamrel::UnitTest::IsEmptyRect;
using Tamrel::UnitTest::DownsampleDivisor;
using Tamrel::UnitTest::ParamCheckouts;
using Tamrel::UnitTest::ParamHelper;
using Tamrel::UnitTest::UnionRect;
using Tamrel::UnitTest::Vec2;
using Tamrel::UnitTest::Vec3;

namespace {

// PF_Fixed holds 16 fraction bits, so 65536 is 1.0 and 32768 is one half: this is 50.5.
const PF_Fixed kFixed50_5 = 50 * 65536 + 32768;
// Minus one half, the value at which rounding down (-1) and truncating (0) give different
// integers.
const PF_Fixed kFixedMinusHalf = -32768;

// One reader on one parameter: whether it wrote, and what it wrote (or the
// untouched start value), as doubles.
struct ReaderCase {
    const char* name;
    PF_ParamDef param;
    // Returns the reader's own result and stores the value after the call, so both can be checked
    // even when the reader wrote nothing.
    std::function<bool(PF_InData*, std::vector<double>&)> read;
    // When this is false, expected holds the start value given to the reader, which proves that
    // the variable was left alone.
    bool wrote;
    std::vector<double> expected;
};

// Wraps a reader of a single value in the common signature of ReaderCase. The start value should
// differ from the expected result, as 9 does from 0 for the first popup choice, or a reader that
// writes nothing would look right. Booleans come out as 0 or 1.
template <typename T>
std::function<bool(PF_InData*, std::vector<double>&)> Scalar(bool (*reader)(PF_InData*, PF_OutData*, int, T&), T start)
{
    return [reader, start](PF_InData* in_data, std::vector<double>& out) {
        T value = start;
        // The output data is null, so the readers have to manage without it. The index is fixed at
        // 1, where the test puts the parameter under test.
        const bool wrote = reader(in_data, nullptr, 1, value);
        out = {static_cast<double>(value)};
        return wrote;
    };
}

std::function<bool(PF_InData*, std::vector<double>&)> ColorReader()
{
    return [](PF_InData* in_data, std::vector<double>& out) {
        // Mid grey with half alpha is the start value that a reader refusing the parameter has to
        // leave behind.
        Color value(0.5, 0.5, 0.5, 0.5);
        const bool wrote = ParamHelper::ReadColor(in_data, nullptr, 1, value);
        // Listed as red, green, blue, alpha, while ColorParam takes alpha first. Expected values
        // in the table follow this order.
        out = {value.r(), value.g(), value.b(), value.a()};
        return wrote;
    };
}

std::function<bool(PF_InData*, std::vector<double>&)> Vec2Reader()
{
    return [](PF_InData* in_data, std::vector<double>& out) {
        Vec2 value(-1, -1);
        const bool wrote = ParamHelper::ReadVec2(in_data, nullptr, 1, value);
        out = {value.x, value.y};
        return wrote;
    };
}

std::function<bool(PF_InData*, std::vector<double>&)> Vec3Reader()
{
    return [](PF_InData* in_data, std::vector<double>& out) {
        Vec3 value(-1, -1, -1);
        const bool wrote = ParamHelper::ReadVec3(in_data, nullptr, 1, value);
        out = {value.x, value.y, value.z};
        return wrote;
    };
}

class Readers : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Readers, ConvertTheHostsValue)
{
    const ReaderCase& c = GetParam();
    FakeHost host;
    // Index 0 is taken by the layer, so the parameter under test lands at index 1.
    host.setParams({LayerParam(nullptr), c.param});
    std::vector<double> values;
    EXPECT_EQ(c.read(host.inData(), values), c.wrote);
    // Has to stop the test on a mismatch, because the loop below indexes both vectors by the same
    // counter.
    ASSERT_EQ(values.size(), c.expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_DOUBLE_EQ(values[i], c.expected[i]) << i;
    // Exactly one checkout, matched by one check-in, is required of every reader in the table.
    EXPECT_EQ(host.checkedOut, std::vector<int>({1}));
    EXPECT_EQ(host.checkedIn, std::vector<int>({1}));   // also when the type did not fit
}

// Popup choices count from 1 in the host and from 0 after reading, and percentages are divided by
// 100: 50.5 becomes 0.505. Integers depend on the source: a fixed slider at -0.5 gives -1, a float
// slider at -0.5 gives 0, and 1e12 is held at 2147483647. The last three cases pair a reader with
// a type it does not accept.
INSTANTIATE_TEST_SUITE_P(
    Table, Readers,
    ::testing::Values(
        ReaderCase{"PopupFirstChoiceIsZero", PopupParam(1), Scalar<int>(ParamHelper::ReadPopUp, 9), true, {0}},
        ReaderCase{"PopupThirdChoice", PopupParam(3), Scalar<int>(ParamHelper::ReadPopUp, 9), true, {2}},
        ReaderCase{"CheckboxTwoIsOn", CheckboxParam(2), Scalar<bool>(ParamHelper::ReadBool, false), true, {1}},
        ReaderCase{"CheckboxZeroIsOff", CheckboxParam(0), Scalar<bool>(ParamHelper::ReadBool, true), true, {0}},
        ReaderCase{"ColourBytesAreAlphaRedGreenBlue", ColorParam(255, 255, 0, 128), ColorReader(), true,
                   {1.0, 0.0, 128.0 / 255.0, 1.0}},
        ReaderCase{"PointKeepsItsFraction", PointParam(kFixed50_5, -65536), Vec2Reader(), true, {50.5, -1.0}},
        ReaderCase{"Point3D", Point3DParam(1.25, -2.5, 1e6), Vec3Reader(), true, {1.25, -2.5, 1e6}},
        ReaderCase{"AngleKeepsItsFraction", AngleParam(-kFixed50_5), Scalar<double>(ParamHelper::ReadAngle, 0.0),
                   true, {-50.5}},
        ReaderCase{"FixedSliderAsFloat", FixSliderParam(kFixed50_5), Scalar<double>(ParamHelper::ReadFloat, 0.0),
                   true, {50.5}},
        ReaderCase{"FixedSliderAsPercent", FixSliderParam(kFixed50_5),
                   Scalar<double>(ParamHelper::ReadPercent, 0.0), true, {0.505}},
        ReaderCase{"FixedSliderAsInt", FixSliderParam(kFixed50_5), Scalar<int>(ParamHelper::ReadInt, 0), true,
                   {50}},
        ReaderCase{"NegativeFixedSliderIntIsTheFloor", FixSliderParam(kFixedMinusHalf),
                   Scalar<int>(ParamHelper::ReadInt, 0), true, {-1}},
        ReaderCase{"NegativeFloatSliderIntIsTruncated", FloatSliderParam(-0.5), Scalar<int>(ParamHelper::ReadInt, 5),
                   true, {0}},
        ReaderCase{"HugeFloatSliderIntIsHeld", FloatSliderParam(1e12), Scalar<int>(ParamHelper::ReadInt, 5), true,
                   {2147483647.0}},
        ReaderCase{"SliderAsFloat", SliderParam(-7), Scalar<double>(ParamHelper::ReadFloat, 0.0), true, {-7}},
        ReaderCase{"FloatSliderAsPercent", FloatSliderParam(12.5), Scalar<double>(ParamHelper::ReadPercent, 0.0),
                   true, {0.125}},
        ReaderCase{"FloatOnAPopupIsLeft", PopupParam(2), Scalar<double>(ParamHelper::ReadFloat, 4.5), false, {4.5}},
        ReaderCase{"ColourOnASliderIsLeft", SliderParam(1), ColorReader(), false, {0.5, 0.5, 0.5, 0.5}},
        ReaderCase{"PopupOnACheckboxIsLeft", CheckboxParam(1), Scalar<int>(ParamHelper::ReadPopUp, 9), false, {9}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(ReadersOnFailure, AFailedCheckoutLeavesTheValueAndChecksNothingIn)
{
    FakeHost host;
    host.setParams({LayerParam(nullptr), FloatSliderParam(50.0)});
    // Makes the checkout of parameter 1 fail with error 5.
    host.checkoutErrors[1] = 5;
    double value = 3.0;
    EXPECT_FALSE(ParamHelper::ReadPercent(host.inData(), nullptr, 1, value));
    EXPECT_EQ(value, 3.0);
    // A check-in may only answer a checkout that succeeded, so none is expected here.
    EXPECT_TRUE(host.checkedIn.empty());
}

// The value is already read when the check-in fails, so the reader still reports success and 11
// stays in place.
TEST(ReadersOnFailure, AFailedCheckinAfterAReadKeepsTheValue)
{
    FakeHost host;
    host.setParams({LayerParam(nullptr), SliderParam(11)});
    host.checkinErrors[1] = 5;
    int value = 0;
    EXPECT_TRUE(ParamHelper::ReadInt(host.inData(), nullptr, 1, value));
    EXPECT_EQ(value, 11);
}

TEST(ReadersOnFailure, TheFirstCheckoutErrorOfTheThreadIsKeptUntilCleared)
{
    FakeHost host;
    host.setParams({LayerParam(nullptr), PopupParam(2), SliderParam(4), SliderParam(6)});
    host.checkoutErrors[2] = 5;
    host.checkoutErrors[3] = 9;
    // The record belongs to the thread and outlives a single test, so an error left by an earlier
    // one on this thread has to be cleared first.
    ParamHelper::ClearFirstError();
    double value = 0.0;
    EXPECT_FALSE(ParamHelper::ReadFloat(host.inData(), nullptr, 1, value));   // another type: no error
    EXPECT_EQ(ParamHelper::FirstError(), PF_Err_NONE);
    EXPECT_FALSE(ParamHelper::ReadFloat(host.inData(), nullptr, 2, value));
    EXPECT_FALSE(ParamHelper::ReadFloat(host.inData(), nullptr, 3, value));
    // Parameter 2 failed with 5 and parameter 3 with 9 afterwards. The later error must not
    // replace the first.
    EXPECT_EQ(ParamHelper::FirstError(), 5);

    // Another thread keeps its own record.
    PF_Err seenElsewhere = -1;
    // Joined at once, so the write to seenElsewhere is finished before it is read.
    std::thread([&] { seenElsewhere = ParamHelper::FirstError(); }).join();
    EXPECT_EQ(seenElsewhere, PF_Err_NONE);

    ParamHelper::ClearFirstError();
    EXPECT_EQ(ParamHelper::FirstError(), PF_Err_NONE);
}

// A denominator of 0 and a null pointer both give 1.0, so callers can divide by the result without
// testing it. With 1/4 the divisor is 4.0.
TEST(Downsample, TheDivisorIsTheDenominatorOrOne)
{
    PF_InData in{};
    in.downsample_x = {1, 0};
    EXPECT_EQ(DownsampleDivisor(&in), 1.0);
    in.downsample_x = {1, 4};
    EXPECT_EQ(DownsampleDivisor(&in), 4.0);
    EXPECT_EQ(DownsampleDivisor(nullptr), 1.0);
}

// Sets up a layer at index 0 and three sliders at 1 to 3, so the indices in the tests match the
// slider values. The effect handle is just the fake host's address in the handle's type, which
// gives the tests a non-null value to pass.
class Visibility : public ::testing::Test {
protected:
    FakeHost host;
    GP_EffectRefH effect = reinterpret_cast<GP_EffectRefH>(&host);
    Visibility() { host.setParams({LayerParam(nullptr), SliderParam(1), SliderParam(2), SliderParam(3)}); }
};

TEST_F(Visibility, ChangesTheFlagOnlyWhenTheVisibilityDiffers)
{
    // Parameter 2 starts hidden and the others shown, so the four calls cover both directions,
    // each with and without a real change.
    host.hidden[2] = true;
    ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), 1, false);   // hide a shown one
    ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), 2, false);   // already hidden
    ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), 2, true);    // show it
    ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), 3, true);    // already shown
    // The recorded flag means hidden, the opposite of the visible argument: hiding parameter 1
    // with false is recorded as true.
    const std::vector<std::pair<int, bool>> changes = {{1, true}, {2, false}};
    EXPECT_EQ(host.flagChanges, changes);
    // All four calls obtain a stream and must dispose of it, including the two that change
    // nothing. The UI is likewise updated on every call.
    EXPECT_EQ(host.streamsDisposed, 4);
    EXPECT_EQ(host.updatedUI, std::vector<int>({1, 2, 2, 3}));
    EXPECT_TRUE(host.allSuitesReleased());
}

TEST_F(Visibility, SeveralParametersAtOnce)
{
    // The two vectors are matched by position: parameter 1 takes the first value and parameter 3
    // the second. Parameter 2 is not listed and must stay shown.
    ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), std::vector<int>{1, 3},
                                       std::vector<bool>{false, false});
    EXPECT_TRUE(host.hidden[1]);
    EXPECT_FALSE(host.hidden[2]);
    EXPECT_TRUE(host.hidden[3]);
    EXPECT_EQ(host.updatedUI, std::vector<int>({1, 3}));

    // Remembered because the first call has already acquired suites; only the increase caused by
    // the empty lists counts.
    const size_t acquiredBefore = host.suitesAcquired.size();
    ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), std::vector<int>{}, std::vector<bool>{});
    EXPECT_EQ(host.suitesAcquired.size(), acquiredBefore + 4);   // acquired and released, nothing changed
    EXPECT_EQ(host.updatedUI.size(), 2u);
    EXPECT_TRUE(host.allSuitesReleased());
}

TEST_F(Visibility, WithoutAStreamNothingIsReadOrDisposed)
{
    host.failStreams = true;
    ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), 1, false);
    EXPECT_EQ(host.flagReads, 0);
    EXPECT_EQ(host.streamsDisposed, 0);
    // Disposal must be skipped altogether when no stream was obtained, not attempted with a null
    // one.
    EXPECT_EQ(host.nullStreamsDisposed, 0);
    EXPECT_TRUE(host.flagChanges.empty());
}

// One call hides and the other shows, so code that assumed either state when the flags cannot be
// read would change at least one parameter. The streams themselves were obtained and still have to
// be disposed of, one per call.
TEST_F(Visibility, WithoutTheFlagsTheVisibilityIsLeftAlone)
{
    host.failStreamFlags = true;
    ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), 1, false);
    ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), 2, true);
    EXPECT_TRUE(host.flagChanges.empty());
    EXPECT_EQ(host.streamsDisposed, 2);
}

// The error travels as a thrown int, so the handler must catch that type. Suites acquired before
// the missing one have to be released while the exception unwinds.
TEST_F(Visibility, AMissingSuiteThrows13AndReleasesWhatWasHeld)
{
    host.missingSuites.insert(kGPStreamSuite);
    try {
        ParamHelper::ChangeParamVisibility(host.inData(), effect, host.params(), 1, false);
        ADD_FAILURE() << "no throw";
    } catch (int err) {
        EXPECT_EQ(err, 13);
    }
    EXPECT_TRUE(host.allSuitesReleased());
    EXPECT_TRUE(host.flagChanges.empty());
}

// Once a ParamCheckouts object has met an error, it returns zero values without asking the host
// again. The two recorded lists prove this: parameters 3 and 4 appear in neither.
TEST(DirectCheckouts, TheFirstErrorStopsLaterCheckoutsAndIsKept)
{
    FakeHost host;
    host.setParams({LayerParam(nullptr), SliderParam(4), FixSliderParam(kFixed50_5), PopupParam(2),
                    ColorParam(255, 1, 2, 3)});
    host.checkinErrors[2] = 21;   // the check-in of parameter 2 fails
    ParamCheckouts checkouts(host.inData());
    EXPECT_EQ(checkouts.number(1), 4.0);
    EXPECT_EQ(checkouts.number(2), 50.5);   // read before its check-in failed
    EXPECT_EQ(checkouts.number(3), 0.0);    // not checked out
    EXPECT_EQ(checkouts.color(4).red, 0);
    EXPECT_EQ(checkouts.error(), 21);
    EXPECT_EQ(host.checkedOut, std::vector<int>({1, 2}));
    // Parameter 2 is listed although its check-in failed, because the attempt was made. It is not
    // tried again.
    EXPECT_EQ(host.checkedIn, std::vector<int>({1, 2}));
}

// Parameter 2 would fail with 9, but it is never asked for once parameter 1 has failed, so the
// error kept is 8.
TEST(DirectCheckouts, AFailedCheckoutIsNotCheckedIn)
{
    FakeHost host;
    host.setParams({LayerParam(nullptr), SliderParam(4), SliderParam(5)});
    host.checkoutErrors[1] = 8;
    host.checkoutErrors[2] = 9;
    ParamCheckouts checkouts(host.inData());
    bool sawZeroed = false;
    // The callback runs even though the checkout failed, and receives a zeroed definition. Callers
    // therefore have to cope with zeros and consult error() afterwards.
    checkouts.withCheckedOut(1, [&](const PF_ParamDef& def) { sawZeroed = def.param_type == 0 && def.u.sd.value == 0; });
    EXPECT_TRUE(sawZeroed);
    EXPECT_EQ(checkouts.number(2), 0.0);
    EXPECT_EQ(checkouts.error(), 8);
    EXPECT_EQ(host.checkedOut, std::vector<int>({1}));
    EXPECT_TRUE(host.checkedIn.empty());
}

// number() converts according to the parameter's type: the fixed angle becomes -50.5 and a ticked
// checkbox 1.0. The colour's bytes go in as alpha, red, green, blue, so 10 comes back as alpha and
// 40 as blue.
TEST(DirectCheckouts, ValuesByType)
{
    FakeHost host;
    host.setParams({LayerParam(nullptr), AngleParam(-kFixed50_5), CheckboxParam(1), FloatSliderParam(0.25),
                    ColorParam(10, 20, 30, 40)});
    ParamCheckouts checkouts(host.inData());
    EXPECT_EQ(checkouts.number(1), -50.5);
    EXPECT_EQ(checkouts.number(2), 1.0);
    EXPECT_EQ(checkouts.number(3), 0.25);
    const PF_Pixel c = checkouts.color(4);
    EXPECT_EQ(c.alpha, 10);
    EXPECT_EQ(c.blue, 40);
    EXPECT_EQ(checkouts.error(), PF_Err_NONE);
}

struct UnionCase {
    const char* name;
    // Coordinates are listed as left, top, right, bottom.
    PF_LRect src, dst, expected;
};

class Union : public ::testing::TestWithParam<UnionCase> {};

TEST_P(Union, GrowsTheDestination)
{
    // A copy is needed because UnionRect writes its result into dst, while GetParam() returns a
    // constant reference.
    UnionCase c = GetParam();
    UnionRect(&c.src, &c.dst);
    EXPECT_EQ(c.dst.left, c.expected.left);
    EXPECT_EQ(c.dst.top, c.expected.top);
    EXPECT_EQ(c.dst.right, c.expected.right);
    EXPECT_EQ(c.dst.bottom, c.expected.bottom);
}

// An empty destination is replaced by the source even when the source is empty too, so {5, 5, 5,
// 9} is copied as it stands. Otherwise an empty source changes nothing. With both filled, the
// outer edges win: {5, 5, 20, 8} and {0, 0, 10, 10} give left 0, top 0, right 20, bottom 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, Union,
    ::testing::Values(UnionCase{"EmptyDestinationTakesTheSource", {10, 20, 30, 40}, {0, 0, 0, 0}, {10, 20, 30, 40}},
                      UnionCase{"BothEmptyCopiesTheSource", {5, 5, 5, 9}, {0, 0, 0, 0}, {5, 5, 5, 9}},
                      UnionCase{"EmptySourceLeavesTheDestination", {5, 5, 5, 9}, {0, 0, 10, 10}, {0, 0, 10, 10}},
                      UnionCase{"BoundingRectangle", {5, 5, 20, 8}, {0, 0, 10, 10}, {0, 0, 20, 10}},
                      UnionCase{"NegativeCoordinates", {-30, -20, -10, -5}, {0, 0, 10, 10}, {-30, -20, 10, 10}}),
    [](const ::testing::TestParamInfo<UnionCase>& info) { return std::string(info.param.name); });

// One collapsed or reversed axis is enough to make a rectangle empty: flat has 3 = 3 across,
// upsideDown has its top at 8 and its bottom at 2. Right and bottom lie just past the last pixel,
// so {0, 0, 1, 1} holds one pixel and is not empty.
TEST(EmptyRect, LeftEqualRightOrTopBelowBottomIsEmpty)
{
    const PF_LRect flat = {3, 0, 3, 10};
    const PF_LRect upsideDown = {0, 8, 10, 2};
    const PF_LRect onePixel = {0, 0, 1, 1};
    EXPECT_TRUE(IsEmptyRect(&flat));
    EXPECT_TRUE(IsEmptyRect(&upsideDown));
    EXPECT_FALSE(IsEmptyRect(&onePixel));
}

} // namespace
