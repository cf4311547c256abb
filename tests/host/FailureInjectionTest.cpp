// The test knobs make the failures they promise.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "TamrelHost/SampleFrame.h"

using namespace TamrelHost;

namespace {

// The library comes first because members are built in order and destroyed in reverse: instance is
// constructed from fake.library and is gone before fake is.
struct Fixture {
    HostTest::FakeEffect fake;
    EffectInstance instance{fake.library};
    World input = makeSampleFrame(16, 8, Depth::Eight);
    World output{16, 8, Depth::Eight};

    // An ASSERT that fails in here leaves only setUp, not the test that called it, so a failed
    // globalSetup skips paramsSetup and the test still goes on.
    void setUp()
    {
        ASSERT_EQ(instance.globalSetup(), PF_Err_NONE);
        ASSERT_EQ(instance.paramsSetup(), PF_Err_NONE);
    }
};

} // namespace

TEST(FailureInjection, MissingAndNullSuites)
{
    Fixture f;
    f.instance.failures().missingSuite("PF ANSI Suite", 1);
    EXPECT_EQ(f.instance.about(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(f.instance.counters().refused[SuiteKey("PF ANSI Suite", 1)], 1);
    // Cleared so that the next refusal can come from nullSuite alone. The counters keep running,
    // which is why refused goes from 1 to 2.
    f.instance.failures().missingSuites.clear();
    f.instance.failures().nullSuite("PF ANSI Suite", 1);
    EXPECT_EQ(f.instance.about(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(f.instance.counters().refused[SuiteKey("PF ANSI Suite", 1)], 2);
    // A null suite must not count as taken, because the effect returns without releasing it.
    EXPECT_EQ(f.instance.counters().outstandingSuites(), 0);
    // Other suites are untouched.
    const void* suite = nullptr;
    EXPECT_EQ(f.instance.inData().pica_basicP->AcquireSuite("PF World Suite", 2, &suite), 0);
    EXPECT_NE(suite, nullptr);
}

TEST(FailureInjection, AddParamRefusedAtTheThirdParameter)
{
    Fixture f;
    ASSERT_EQ(f.instance.globalSetup(), PF_Err_NONE);
    f.instance.failures().refuseAddParamAt = 3;
    f.instance.failures().addParamError = PF_Err_OUT_OF_MEMORY;
    // The effect adds nothing more after its first error, so the refusal of the third parameter is
    // also what paramsSetup returns.
    EXPECT_EQ(f.instance.paramsSetup(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(f.instance.params().size(), 3u);   // the input layer and two
}

TEST(FailureInjection, CheckoutFailsForAnIndexOrAtTheNthCall)
{
    Fixture f;
    f.setUp();
    f.instance.failures().failCheckoutParamIndex = 2;
    f.instance.failures().checkoutParamIndexError = 7;
    // The effect reads on past the refused parameter 2, so parameter 3 is still taken and the 7 is
    // returned at the end.
    EXPECT_EQ(f.instance.renderFrame(f.input, f.output), 7);
    EXPECT_EQ(f.instance.counters().params[2].taken, 0);
    EXPECT_EQ(f.instance.counters().params[3].taken, 1);
    EXPECT_EQ(f.instance.counters().outstandingParams(), 0);

    f.instance.failures().failCheckoutParamIndex = -1;
    f.instance.resetCounters();
    f.instance.failures().failCheckoutParamCall = 3;
    f.instance.failures().checkoutParamCallError = 9;
    EXPECT_EQ(f.instance.renderFrame(f.input, f.output), 9);
    EXPECT_EQ(f.instance.counters().params[2].taken, 1);
    EXPECT_EQ(f.instance.counters().params[3].taken, 0);
    // Parameters 1 to 16 are each asked for once after the reset, and the refused third call, for
    // parameter 3, is counted too.
    EXPECT_EQ(f.instance.counters().checkoutParamCalls, kFakeParamCount - 1);
}

TEST(FailureInjection, SmartRenderCheckoutsFailWithTheGivenError)
{
    struct Case { PF_Err FailureInjection::*knob; PF_Err error; };
    const Case cases[] = {
        {&FailureInjection::checkoutLayerError, 517},
        {&FailureInjection::checkoutLayerPixelsError, 518},
        {&FailureInjection::checkoutOutputError, 4},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Set before setUp, since the effect reports smart rendering only in its answer to global
        // setup.
        f.fake.control->smart = true;
        f.setUp();
        f.instance.failures().*c.knob = c.error;
        EXPECT_EQ(f.instance.renderFrame(f.input, f.output), c.error);
    }
}

TEST(FailureInjection, HandleAllocationRefused)
{
    Fixture f;
    f.instance.failures().failHandleAllocation = true;
    EXPECT_EQ(f.instance.inData().utils->host_new_handle(16), nullptr);
    f.instance.failures().failHandleAllocation = false;
    PF_Handle handle = f.instance.inData().utils->host_new_handle(16);
    ASSERT_NE(handle, nullptr);
    f.instance.inData().utils->host_dispose_handle(handle);
    EXPECT_EQ(f.instance.counters().handles.outstanding(), 0);
}
