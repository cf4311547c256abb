// The fill's show/hide handlers through the stand-in host: which parameters
// end up hidden (the host's HIDDEN stream flag) for each "Fill Type" and
// "Color Stop Amount", and which redraws the host is asked for.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "LoadedJorvale.h"
#include "support/ShowHideTest.h"

using namespace JorvaleTest;

namespace {

class FillShowHide : public TamrelTest::ShowHideTest<LoadedJorvale, kNumParams> {};

// What the effect controls hide for a fill type (host value) and a number of
// stops shown, from the table of the fill.
std::set<int> ExpectedHidden(int fillType, int stops)
{
    std::set<int> shownGeometry;
    switch (fillType) {
    case 1: shownGeometry = {2}; break;
    case 2: shownGeometry = {3, 4, 11}; break;
    case 3: shownGeometry = {5, 6, 7, 8, 11}; break;
    default: shownGeometry = {9, 11}; break;
    }
    std::set<int> result;
    for (int index : {2, 3, 4, 5, 6, 7, 8, 9, 11})
        if (!shownGeometry.count(index))
            result.insert(index);
    const int shownGroups = fillType == 1 ? 0 : stops;
    for (int k = shownGroups + 1; k <= 11; ++k)
        for (int i = 0; i < 5; ++i)
            result.insert(StopGroup(k) + i);
    return result;
}

TEST_F(FillShowHide, UpdateShowsTheGeometryAndStopsOfEachFillType)
{
    const struct {
        int fillType;
        int stopAmount;   // host value: stops - 1
    } cases[] = {{1, 1}, {1, 10}, {2, 1}, {2, 5}, {3, 3}, {3, 10}, {4, 1}, {4, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE("fill type " + std::to_string(c.fillType) + ", stop amount " + std::to_string(c.stopAmount));
        plugin().setPopup(kFillType, c.fillType);
        plugin().setPopup(kColorStopAmount, c.stopAmount);
        ASSERT_EQ(effect().updateParamsUI(), PF_Err_NONE);
        EXPECT_EQ(hidden(), ExpectedHidden(c.fillType, c.stopAmount + 1));
    }
    expectBalanced();
}

TEST_F(FillShowHide, UpdateAsksForARedrawOfEveryParameterItDecides)
{
    plugin().setPopup(kFillType, 3);
    plugin().setPopup(kColorStopAmount, 2);
    ASSERT_EQ(effect().updateParamsUI(), PF_Err_NONE);
    std::vector<int> expected = {2, 3, 4, 5, 6, 7, 8, 9, 11};
    for (int index = 12; index <= 66; ++index)
        expected.push_back(index);
    EXPECT_EQ(asked(), expected);

    // Once more with nothing to change: no flag is set again, but every
    // parameter is still redrawn.
    const size_t before = updateCalls();
    effect().clearCallLog();
    ASSERT_EQ(effect().updateParamsUI(), PF_Err_NONE);
    EXPECT_EQ(updateCalls() - before, expected.size());
    for (const std::string& line : effect().callLog())
        EXPECT_EQ(line.find("GP_SetDynamicStreamFlag"), std::string::npos) << line;
    expectBalanced();
}

TEST_F(FillShowHide, ChangingTheStopAmountShowsThatManyGroups)
{
    plugin().setPopup(kFillType, 2);
    ASSERT_EQ(effect().updateParamsUI(), PF_Err_NONE);
    for (int amount : {1, 4, 10, 3}) {
        plugin().setPopup(kColorStopAmount, amount);
        ASSERT_EQ(effect().userChangedParam(kColorStopAmount), PF_Err_NONE);
        EXPECT_EQ(hidden(), ExpectedHidden(2, amount + 1)) << "amount " << amount;
    }
    expectBalanced();
}

TEST_F(FillShowHide, ChangingTheStopAmountLeavesTheGeometryAlone)
{
    // Everything shown; a stop change touches only the stop groups.
    plugin().setPopup(kColorStopAmount, 2);
    ASSERT_EQ(effect().userChangedParam(kColorStopAmount), PF_Err_NONE);
    for (int index : {2, 3, 4, 5, 6, 7, 8, 9, 11})
        EXPECT_FALSE(effect().isHidden(index)) << index;
    for (int index : asked())
        EXPECT_GE(index, 12);
}

TEST_F(FillShowHide, ChangingTheFillTypeSwitchesGeometryAndStops)
{
    plugin().setPopup(kColorStopAmount, 3);
    for (int fillType : {2, 1, 3, 4, 1}) {
        plugin().setPopup(kFillType, fillType);
        ASSERT_EQ(effect().userChangedParam(kFillType), PF_Err_NONE);
        EXPECT_EQ(hidden(), ExpectedHidden(fillType, 4)) << "fill type " << fillType;
    }
    expectBalanced();
}

TEST_F(FillShowHide, OtherParametersAndStrayValuesChangeNothing)
{
    plugin().setPopup(kFillType, 2);
    ASSERT_EQ(effect().userChangedParam(kRadialRadius), PF_Err_NONE);
    ASSERT_EQ(effect().userChangedParam(kBlendMode), PF_Err_NONE);
    plugin().setPopup(kFillType, 7);
    ASSERT_EQ(effect().userChangedParam(kFillType), PF_Err_NONE);
    EXPECT_TRUE(hidden().empty());
    EXPECT_TRUE(asked().empty());
    expectBalanced();
}

TEST_F(FillShowHide, MissingSuiteIsAnsweredWith516)
{
    effect().failures().missingSuite("GP Effect Suite", 2);
    EXPECT_EQ(effect().updateParamsUI(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(hidden().empty());
    effect().failures() = TamrelHost::FailureInjection();
    effect().failures().missingSuite("GP Stream Suite", 7);
    EXPECT_EQ(effect().userChangedParam(kFillType), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(hidden().empty());
    expectBalanced();
}

} // namespace
