// The frame's dispatch and error mapping, driven directly with handlers that
// need no OpenGL: whatever a handler throws reaches the host as 516 (but
// std::bad_alloc: FrameOutOfMemoryTest), a handler's own error passes
// through, and commands outside the set do nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "FakeBasicSuite.h"
#include "GL/PluginFrame.h"

using FrameTest::FakeBasicSuite;
using namespace Tamrel::UnitTest;

namespace {

// Tells a result that came from a handler from one the frame gave without calling it.
int gCalls = 0;
// While null, the handlers return 7 instead of throwing.
void (*gThrow)() = nullptr;

PF_Err ParamsSetupThatMayThrow(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*)
{
    // Counted before the throw, so a run that throws still shows up as one call.
    ++gCalls;
    if (gThrow)
        gThrow();
    return 7;   // a host error of the handler's own
}

// Forwards to the handler above, so the signature with the extra argument behaves the same and
// shares its counter.
PF_Err UserChangedThatMayThrow(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                               PF_LayerDef* output, void*)
{
    return ParamsSetupThatMayThrow(in_data, out_data, params, output);
}

PluginHandlers Handlers()
{
    PluginHandlers h;
    h.paramsSetup = ParamsSetupThatMayThrow;
    h.userChangedParam = UserChangedThatMayThrow;
    return h;
}

// The smart commands and the event bit are not added here; the plain test below sends those
// commands and expects nothing to happen.
const PluginDescription kDescription =
    MakeDescription("Dispatch", 1, 0, 0, 0, kClassicCommands | kShowHideCommands);

// The null parameters, output and extra are fine here because the handlers never read them.
PF_Err RunCommand(PF_Cmd cmd, FakeBasicSuite& host)
{
    return RunPluginFrame(kDescription, Handlers(), cmd, host.inData(), host.outData(), nullptr, nullptr,
                          nullptr);
}

struct Thrown {
    const char* label;
    void (*raise)();
};

class FrameDispatch : public ::testing::TestWithParam<Thrown> {
protected:
    // gThrow outlives a test, so it is cleared to keep later tests in the process from throwing.
    void TearDown() override { gThrow = nullptr; }
};

TEST_P(FrameDispatch, AnythingThrownBelowTheFrameAnswers516)
{
    FakeBasicSuite host;
    gThrow = GetParam().raise;
    const PF_Cmd commands[] = {PF_Cmd_PARAMS_SETUP, PF_Cmd_USER_CHANGED_PARAM};
    for (PF_Cmd cmd : commands) {
        SCOPED_TRACE(cmd);
        // Reset for each command, so the count of 1 below shows that this command reached its
        // handler once.
        gCalls = 0;
        EXPECT_EQ(RunCommand(cmd, host), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(gCalls, 1);
    }
    // Checked after both commands on the same host: neither may have written a message.
    EXPECT_EQ(std::string(host.outData()->return_msg), FakeBasicSuite::kUntouched);
}

// A thrown int is not taken as an error code: even 4, the out-of-memory value, has to come back as
// 516. The double is neither an int nor a std::exception, so handlers for those types would miss
// it.
const Thrown kThrown[] = {
    {"SuiteMissing", [] { throw 13; }},
    {"AllocationRefused", [] { throw 4; }},
    {"NegativeCode", [] { throw -1; }},
    {"StandardLibraryError", [] { throw std::runtime_error("lost"); }},
    {"SomethingElse", [] { throw 2.5; }},
};

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, FrameDispatch, ::testing::ValuesIn(kThrown),
                         [](const ::testing::TestParamInfo<Thrown>& info) { return info.param.label; });

TEST(FrameDispatchPlain, HandlersErrorPassesThroughAndOtherCommandsDoNothing)
{
    FakeBasicSuite host;
    gThrow = nullptr;
    gCalls = 0;
    EXPECT_EQ(RunCommand(PF_Cmd_PARAMS_SETUP, host), 7);
    EXPECT_EQ(gCalls, 1);
    // None of these has a handler set in Handlers(), and the bare numbers include a negative one.
    const PF_Cmd others[] = {2, 5, 10, PF_Cmd_EVENT, PF_Cmd_SMART_PRE_RENDER, PF_Cmd_SMART_RENDER, -1, 40};
    for (PF_Cmd cmd : others) {
        SCOPED_TRACE(cmd);
        EXPECT_EQ(RunCommand(cmd, host), PF_Err_NONE);
    }
    // Still 1 from the parameter set-up above, so no other command reached a handler.
    EXPECT_EQ(gCalls, 1);
    EXPECT_TRUE(host.acquired().empty());
    EXPECT_EQ(std::string(host.outData()->return_msg), FakeBasicSuite::kUntouched);
}

} // namespace
