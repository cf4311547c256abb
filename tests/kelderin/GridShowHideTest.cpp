// The pattern grid's show/hide handlers through the stand-in host: which
// parameters end up hidden (the host's HIDDEN stream flag) and which redraws
// the host is asked for.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "LoadedKelderin.h"
#include "support/ShowHideTest.h"

using namespace KelderinTest;

namespace {

class GridShowHide : public TamrelTest::ShowHideTest<LoadedKelderin, kNumParams> {};

TEST_F(GridShowHide, UpdateAppliesContentAffectAndClipRules)
{
    const struct {
        int contentType, affectMode, contentMode;
        std::set<int> hidden;
    } cases[] = {
        {1, 1, 1, {5, 14, 7}},  {11, 1, 1, {4, 14, 7}}, {6, 2, 1, {5, 11, 13, 7}},
        {11, 2, 4, {4, 11, 13}}, {3, 1, 3, {5, 14, 7}},  {1, 1, 4, {5, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("content " + std::to_string(c.contentType) + ", affect " + std::to_string(c.affectMode) +
                     ", mode " + std::to_string(c.contentMode));
        plugin().setPopup(kContentType, c.contentType);
        plugin().setPopup(kAffectMode, c.affectMode);
        plugin().setPopup(kContentMode, c.contentMode);
        ASSERT_EQ(effect().updateParamsUI(), PF_Err_NONE);
        EXPECT_EQ(hidden(), c.hidden);
    }
    expectBalanced();
}

TEST_F(GridShowHide, UpdateRedrawsInRuleOrder)
{
    ASSERT_EQ(effect().updateParamsUI(), PF_Err_NONE);
    EXPECT_EQ(asked(), (std::vector<int>{5, 4, 11, 13, 14, 7}));
}

TEST_F(GridShowHide, EachChangedPopupAppliesOnlyItsRule)
{
    plugin().setPopup(kContentType, 11);
    plugin().setPopup(kAffectMode, 2);
    plugin().setPopup(kContentMode, 4);

    ASSERT_EQ(effect().userChangedParam(kContentType), PF_Err_NONE);
    EXPECT_EQ(hidden(), (std::set<int>{4}));
    ASSERT_EQ(effect().userChangedParam(kAffectMode), PF_Err_NONE);
    EXPECT_EQ(hidden(), (std::set<int>{4, 11, 13}));
    ASSERT_EQ(effect().userChangedParam(kContentMode), PF_Err_NONE);
    EXPECT_EQ(hidden(), (std::set<int>{4, 11, 13}));
    plugin().setPopup(kContentMode, 2);
    ASSERT_EQ(effect().userChangedParam(kContentMode), PF_Err_NONE);
    EXPECT_EQ(hidden(), (std::set<int>{4, 11, 13, 7}));
    EXPECT_EQ(asked(), (std::vector<int>{5, 4, 11, 13, 14, 7, 7}));
    expectBalanced();
}

TEST_F(GridShowHide, OtherParametersReturnBeforeAnySuite)
{
    for (int index : {1, 2, 4, 7, 8, 12, 40}) {
        ASSERT_EQ(effect().userChangedParam(index), PF_Err_NONE);
    }
    EXPECT_TRUE(hidden().empty());
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(effect().counters().effects.taken, 0);
    EXPECT_TRUE(effect().counters().suites.empty());
}

TEST_F(GridShowHide, MissingSuiteIsAnsweredWith516)
{
    effect().failures().missingSuite("GP PF Interface Suite", 1);
    EXPECT_EQ(effect().updateParamsUI(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(effect().userChangedParam(kAffectMode), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(hidden().empty());
    expectBalanced();
}

} // namespace
