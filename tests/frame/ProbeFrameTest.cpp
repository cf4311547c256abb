// The frame of the test plug-ins through the stand-in host: the OpenGL
// start-up blocks, the host's context and the suites on every way out of a
// command, set-up and set-down cycles within one load, and a machine on
// which no OpenGL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FrameTestSupport.h"

using namespace TamrelHost;
using FrameTest::CapturedStdout;
using FrameTest::ReadStartupBlocks;
using FrameTest::StartupBlocks;

namespace {

std::shared_ptr<PluginLibrary> OpenProbe(const std::string& name)
{
    return FrameTest::OpenIfBuilt(FrameTest::ProbeFolder(), name);
}

#define OPEN_PROBE_OR_SKIP(library, name)     \
    auto library = OpenProbe(name);           \
    if (!library)                             \
        GTEST_SKIP() << name << ".so is not built";

// The probes give their input back: an opaque picture within one step.
void ExpectIdentity(const World& input, const World& output, const char* where)
{
    EXPECT_LE(FrameTest::MaxDifference8(input, output), 1) << where;
}

} // namespace

TEST(StartupBlocks, OnePerContextAndNothingAfterwards)
{
    OPEN_PROBE_OR_SKIP(library, "Probe");
    EffectInstance instance(library);
    World input(24, 16, Depth::Eight, 8);
    FrameTest::FillOpaquePattern(input);
    World output(24, 16, Depth::Eight, 0);

    CapturedStdout setUp;
    ASSERT_EQ(instance.globalSetup(), PF_Err_NONE);
    const StartupBlocks dataBlock = ReadStartupBlocks(setUp.take());
    EXPECT_EQ(dataBlock.count, 1);   // the data context
    EXPECT_TRUE(dataBlock.onlyBlocks);
    ASSERT_EQ(instance.paramsSetup(), PF_Err_NONE);

    // The first thread that renders: one block, then silence.
    CapturedStdout first;
    ASSERT_EQ(instance.renderFrame(input, output), PF_Err_NONE);
    const StartupBlocks firstBlock = ReadStartupBlocks(first.take());
    EXPECT_EQ(firstBlock.count, 1);
    EXPECT_TRUE(firstBlock.onlyBlocks);
    EXPECT_EQ(firstBlock.first, dataBlock.first);
    CapturedStdout again;
    ASSERT_EQ(instance.renderFrame(input, output), PF_Err_NONE);
    EXPECT_EQ(again.take(), "");

    // A second thread: its own block on its first render only.
    std::string secondFirst, secondAgain;
    FrameTest::OnNewThread([&] {
        CapturedStdout one;
        EXPECT_EQ(instance.renderFrame(input, output), PF_Err_NONE);
        secondFirst = one.take();
        CapturedStdout two;
        EXPECT_EQ(instance.renderFrame(input, output), PF_Err_NONE);
        secondAgain = two.take();
    });
    const StartupBlocks secondBlock = ReadStartupBlocks(secondFirst);
    EXPECT_EQ(secondBlock.count, 1);
    EXPECT_TRUE(secondBlock.onlyBlocks) << secondFirst;
    EXPECT_EQ(secondAgain, "");

    CapturedStdout later;
    ASSERT_EQ(instance.renderFrame(input, output), PF_Err_NONE);
    ASSERT_EQ(instance.about(), PF_Err_NONE);
    ASSERT_EQ(instance.globalSetdown(), PF_Err_NONE);
    EXPECT_EQ(later.take(), "");
    ExpectIdentity(input, output, "last frame");
}

// One way out of a command, made by the host refusing something.
struct Exit {
    const char* label;
    const char* probe;
    void (*inject)(FailureInjection&);
    PF_Err expected;
    bool about;   // the About command rather than a frame
};

class ProbeExits : public ::testing::TestWithParam<Exit> {};

TEST_P(ProbeExits, GiveBackTheHostContextAndEverySuiteAndTheNextFrameIsRight)
{
    const Exit& exit = GetParam();
    OPEN_PROBE_OR_SKIP(library, exit.probe);
    EffectInstance instance(library);
    if (!instance.keepHostContext(true))
        GTEST_SKIP() << "no EGL context for the host";
    ASSERT_EQ(instance.globalSetup(), PF_Err_NONE);
    ASSERT_EQ(instance.paramsSetup(), PF_Err_NONE);
    World input(20, 12, Depth::Eight, 4);
    FrameTest::FillOpaquePattern(input);
    World output(20, 12, Depth::Eight, 0);

    // On the thread's first command and on later ones.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first frame" : "after a frame");
        exit.inject(instance.failures());
        const PF_Err err = exit.about ? instance.about() : instance.renderFrame(input, output);
        EXPECT_EQ(err, exit.expected);
        EXPECT_TRUE(instance.hostContextKept());
        EXPECT_FALSE(instance.lastCommandThrew());
        EXPECT_EQ(instance.counters().outstandingSuites(), 0);
        EXPECT_EQ(instance.counters().outstandingParams(), 0);
        EXPECT_EQ(instance.counters().handles.outstanding(), 0);
        instance.failures() = FailureInjection();
        ASSERT_EQ(instance.renderFrame(input, output), PF_Err_NONE);
        ExpectIdentity(input, output, "the frame after");
    }
    ASSERT_EQ(instance.globalSetdown(), PF_Err_NONE);
    EXPECT_EQ(instance.hostContextLosses(), 0);
}

const Exit kExits[] = {
    {"AboutWithoutAnsi", "Probe", [](FailureInjection& f) { f.missingSuite(kPFANSISuite, 1); },
     PF_Err_BAD_CALLBACK_PARAM, true},
    {"AboutWithANullAnsi", "Probe", [](FailureInjection& f) { f.nullSuite(kPFANSISuite, 1); },
     PF_Err_BAD_CALLBACK_PARAM, true},
    {"ClassicWithoutPixelAccess", "Probe", [](FailureInjection& f) { f.failPixelData = true; },
     PF_Err_BAD_CALLBACK_PARAM, false},
    {"OlderWithoutPixelAccess", "ProbeOlder", [](FailureInjection& f) { f.failPixelData = true; },
     PF_Err_BAD_CALLBACK_PARAM, false},
    {"DeepWithoutWorldSuite", "ProbeDeep", [](FailureInjection& f) { f.missingSuite(kPFWorldSuite, 2); },
     PF_Err_BAD_CALLBACK_PARAM, false},
    // The third of three held suites missing: the first two are released
    // while the code unwinds.
    {"SmartWithoutItemSuite", "ProbeSmart", [](FailureInjection& f) { f.missingSuite(kGPItemSuite, 10); },
     PF_Err_BAD_CALLBACK_PARAM, false},
    {"SmartWithoutPixelAccess", "ProbeSmart", [](FailureInjection& f) { f.failPixelData = true; },
     PF_Err_BAD_CALLBACK_PARAM, false},
    {"SmartLayerCheckoutRefused", "ProbeSmart", [](FailureInjection& f) { f.checkoutLayerPixelsError = 518; },
     518, false},
};

INSTANTIATE_TEST_SUITE_P(Injected, ProbeExits, ::testing::ValuesIn(kExits),
                         [](const ::testing::TestParamInfo<Exit>& info) { return info.param.label; });

class ProbeCycles : public ::testing::TestWithParam<const char*> {};

// Set-up, frame, set-down and again within one load: each cycle renders
// the input back on the thread that rendered before and on a new one.
TEST_P(ProbeCycles, EveryCycleRendersOnOldAndNewThreads)
{
    OPEN_PROBE_OR_SKIP(library, GetParam());
    EffectInstance instance(library);
    const bool guarded = instance.keepHostContext(true);
    World input(33, 21, Depth::Eight, 12);
    FrameTest::FillOpaquePattern(input);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_EQ(instance.globalSetup(), PF_Err_NONE);
        ASSERT_EQ(instance.paramsSetup(), PF_Err_NONE);
        World here(33, 21, Depth::Eight, 0), there(33, 21, Depth::Eight, 0), back(33, 21, Depth::Eight, 0);
        // A new thread first in the last cycle, this thread first otherwise.
        PF_Err threadErr = -1;
        if (cycle == 2)
            FrameTest::OnNewThread([&] { threadErr = instance.renderFrame(input, there); });
        ASSERT_EQ(instance.renderFrame(input, here), PF_Err_NONE);
        if (cycle != 2)
            FrameTest::OnNewThread([&] { threadErr = instance.renderFrame(input, there); });
        EXPECT_EQ(threadErr, PF_Err_NONE);
        ASSERT_EQ(instance.renderFrame(input, back), PF_Err_NONE);
        ExpectIdentity(input, here, "this thread");
        ExpectIdentity(input, there, "a new thread");
        ExpectIdentity(input, back, "this thread again");
        ASSERT_EQ(instance.globalSetdown(), PF_Err_NONE);
    }
    EXPECT_EQ(instance.counters().outstandingSuites(), 0);
    if (guarded) {
        EXPECT_EQ(instance.hostContextLosses(), 0);
    }
}

// A host with no context of its own that sends set-up, frames and set-down
// from different threads: no context of the plug-in may stay bound to a
// thread where another thread needs it next.
TEST_P(ProbeCycles, CommandsFromChangingThreadsWithoutAHostContext)
{
    OPEN_PROBE_OR_SKIP(library, GetParam());
    EffectInstance instance(library);
    World input(17, 9, Depth::Eight, 0);
    FrameTest::FillOpaquePattern(input);
    PF_Err setUp = -1, params = -1, frame = -1, setDown = -1;
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        World output(17, 9, Depth::Eight, 0), later(17, 9, Depth::Eight, 0);
        FrameTest::OnNewThread([&] { setUp = instance.globalSetup(); });
        FrameTest::OnNewThread([&] { params = instance.paramsSetup(); });
        FrameTest::OnNewThread([&] { frame = instance.renderFrame(input, output); });
        ASSERT_EQ(setUp, PF_Err_NONE);
        ASSERT_EQ(params, PF_Err_NONE);
        ASSERT_EQ(frame, PF_Err_NONE);
        ASSERT_EQ(instance.renderFrame(input, later), PF_Err_NONE);
        FrameTest::OnNewThread([&] { setDown = instance.globalSetdown(); });
        ASSERT_EQ(setDown, PF_Err_NONE);
        ExpectIdentity(input, output, "a frame on a new thread");
        ExpectIdentity(input, later, "a frame on this thread");
    }
    EXPECT_EQ(instance.counters().outstandingSuites(), 0);
}

INSTANTIATE_TEST_SUITE_P(Probes, ProbeCycles, ::testing::Values("Probe", "ProbeOlder", "ProbeDeep", "ProbeSmart"));

namespace {

// Runs in a child process where the driver offers no OpenGL version the
// plug-ins ask for, so no context can be made. Returns what went wrong.
std::string CommandsWithoutAnyContext()
{
    std::string problems;
    auto expect = [&problems](bool ok, const std::string& what) {
        if (!ok)
            problems += what + "\n";
    };
    for (const char* name : {"Probe", "ProbeSmart"}) {
        auto library = OpenProbe(name);
        if (!library)
            continue;
        EffectInstance instance(library);
        World input(8, 8, Depth::Eight, 0);
        FrameTest::FillOpaquePattern(input);
        World output(8, 8, Depth::Eight, 0);
        const std::string n = name;
        expect(instance.globalSetup() == PF_Err_BAD_CALLBACK_PARAM, n + ": set-up does not answer 516");
        expect(instance.about() == PF_Err_NONE, n + ": About fails");
        expect(instance.paramsSetup() == PF_Err_NONE, n + ": parameter set-up fails");
        expect(instance.renderFrame(input, output) == PF_Err_BAD_CALLBACK_PARAM, n + ": a frame does not answer 516");
        PF_Err threadErr = PF_Err_NONE;
        FrameTest::OnNewThread([&] { threadErr = instance.renderFrame(input, output); });
        expect(threadErr == PF_Err_BAD_CALLBACK_PARAM, n + ": a frame on another thread does not answer 516");
        expect(instance.globalSetdown() == PF_Err_NONE, n + ": set-down fails");
        expect(!instance.lastCommandThrew(), n + ": an exception escaped");
        expect(instance.counters().outstandingSuites() == 0, n + ": suites held");
    }
    return problems;
}

} // namespace

TEST(NoOpenGL, CommandsThatNeedAContextAnswer516)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Mesa then offers at most OpenGL 3.1, below the 3.3 core profile every
    // context asks for; only the child process sees the setting.
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "3.1", 1);
            const std::string problems = CommandsWithoutAnyContext();
            std::fprintf(stderr, "%s", problems.c_str());
            std::fflush(stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
