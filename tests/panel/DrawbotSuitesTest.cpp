// Acquiring and releasing the four drawing suites together.
#include <gtest/gtest.h>

#include <cstdint>

#include "FakePanelHost.h"
#include "Helper/DrawbotSuites.h"

using Tamrel::UnitTest::AcquireDrawbotSuites;
using Tamrel::UnitTest::ReleaseDrawbotSuites;

namespace {

// In the host's log a plus marks an acquire and a minus a release, followed by suite name and
// version. The whole log is compared, so an extra call or a changed order fails; releases run in
// the same order as the acquires, not in reverse.
TEST(DrawbotSuitesTest, AcquiresAllFourInOrderAndReleasesThemInOrder)
{
    FakePanelHost host;
    DRAWBOT_Suites suites{};
    ASSERT_EQ(AcquireDrawbotSuites(host.in(), host.out(), &suites), 0);
    EXPECT_NE(suites.drawbot_suiteP, nullptr);
    EXPECT_NE(suites.supplier_suiteP, nullptr);
    EXPECT_NE(suites.surface_suiteP, nullptr);
    EXPECT_NE(suites.path_suiteP, nullptr);
    EXPECT_EQ(ReleaseDrawbotSuites(host.in(), host.out()), 0);
    const std::vector<std::string> expected = {
        "+DRAWBOT Draw Suite/1", "+DRAWBOT Supplier Suite/1", "+DRAWBOT Surface Suite/2", "+DRAWBOT Path Suite/1",
        "-DRAWBOT Draw Suite/1", "-DRAWBOT Supplier Suite/1", "-DRAWBOT Surface Suite/2", "-DRAWBOT Path Suite/1"};
    EXPECT_EQ(host.suiteLog(), expected);
    EXPECT_EQ(host.outstandingSuites(), 0);
    EXPECT_EQ(host.out()->out_flags, 0);
}

// The null check has to come before the first acquire: the empty suite log shows that nothing was
// taken which would need releasing.
TEST(DrawbotSuitesTest, NullRecordIsRefusedWith514)
{
    FakePanelHost host;
    EXPECT_EQ(AcquireDrawbotSuites(host.in(), host.out(), nullptr), 514);
    EXPECT_STREQ(host.out()->return_msg, "NULL suite pointer passed to FX_AcquireDrawbotSuites");
    EXPECT_TRUE(host.out()->out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_TRUE(host.suiteLog().empty());
}

// A failure partway is not rolled back. The Draw and Supplier suites stay acquired, so a caller
// that gets 516 still holds two references.
TEST(DrawbotSuitesTest, MissingSurfaceSuiteStopsThereAndKeepsTheEarlierOnes)
{
    FakePanelHost host;
    host.setMissing(kDRAWBOT_SurfaceSuite, 2);
    // Every field starts as a stale pointer, so each check sees what the call wrote.
    auto stale = [](std::uintptr_t address) { return reinterpret_cast<const void*>(address); };
    // The four addresses are distinct and only compared, never dereferenced.
    DRAWBOT_Suites suites{};
    suites.drawbot_suiteP = static_cast<const DRAWBOT_DrawbotSuite1*>(stale(0x1000));
    suites.supplier_suiteP = static_cast<const DRAWBOT_SupplierSuite1*>(stale(0x2000));
    suites.surface_suiteP = static_cast<const DRAWBOT_SurfaceSuite2*>(stale(0x3000));
    suites.path_suiteP = static_cast<const DRAWBOT_PathSuite1*>(stale(0x4000));
    EXPECT_EQ(AcquireDrawbotSuites(host.in(), host.out(), &suites), 516);
    EXPECT_STREQ(host.out()->return_msg, "Not able to acquire FX Suite-DRAWBOT Surface Suite-2");
    EXPECT_EQ(host.drawbot().outstanding(kDRAWBOT_DrawSuite, 1), 1);
    EXPECT_EQ(host.drawbot().outstanding(kDRAWBOT_SupplierSuite, 1), 1);
    EXPECT_EQ(host.drawbot().outstanding(kDRAWBOT_PathSuite, 1), 0);
    // These two calls acquire from the host themselves, so they come after the outstanding counts
    // have been read.
    EXPECT_EQ(suites.drawbot_suiteP, host.drawbot().acquireSuite(kDRAWBOT_DrawSuite, 1));
    EXPECT_EQ(suites.supplier_suiteP, host.drawbot().acquireSuite(kDRAWBOT_SupplierSuite, 1));
    // The suite that failed has its field set to null, but the one after it is never reached and
    // keeps 0x4000. After an error, a non-null field therefore does not prove that its suite was
    // acquired.
    EXPECT_EQ(suites.surface_suiteP, nullptr);
    EXPECT_EQ(suites.path_suiteP, stale(0x4000));
}

// The return value is 0 here as on success, so only the output flag and the message tell a caller
// that the release failed.
TEST(DrawbotSuitesTest, ReleaseWithoutBasicSuiteStillReturnsZeroAndSaysSo)
{
    FakePanelHost host;
    host.removeBasicSuite();
    EXPECT_EQ(ReleaseDrawbotSuites(host.in(), host.out()), 0);
    EXPECT_TRUE(host.out()->out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_STREQ(host.out()->return_msg, "Not able to release FX Suite.");
}

} // namespace
