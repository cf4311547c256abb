// Running out of memory below the frame, at whichever command: the host
// hears PF_Err_OUT_OF_MEMORY with a message it shows, also when there is no
// memory left to say more. The handlers refuse memory from the moment they
// run (FailingAllocations), so the report itself must need none.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "FakeBasicSuite.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "support/FailingAllocations.h"

using FrameTest::FakeBasicSuite;
using TestSupport::FailingAllocations;
using namespace Tamrel::UnitTest;

namespace {

int gCalls = 0;

// What a handler does when memory is gone: its next allocation fails.
void RunOutOfMemory()
{
    ++gCalls;
    FailingAllocations::failFromNow();
    ::operator delete(::operator new(64));
}

PF_Err Plain(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*)
{
    RunOutOfMemory();
    return PF_Err_NONE;
}

PF_Err WithExtra(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*)
{
    RunOutOfMemory();
    return PF_Err_NONE;
}

PluginHandlers Handlers()
{
    PluginHandlers h;
    h.paramsSetup = Plain;
    h.render = Plain;
    h.smartPreRender = WithExtra;
    h.smartRender = WithExtra;
    h.userChangedParam = WithExtra;
    h.updateParamsUI = WithExtra;
    h.event = WithExtra;
    h.createRenderer = RunOutOfMemory;   // global set-up
    h.deleteRenderer = RunOutOfMemory;   // global set-down, never set up
    return h;
}

const PluginDescription kDescription = MakeDescription(
    "OutOfMemory", 1, 0, 0, 0, kClassicCommands | kSmartCommands | kShowHideCommands | CommandBit(PF_Cmd_EVENT));

struct Command {
    const char* label;
    PF_Cmd cmd;
};

class FrameOutOfMemory : public ::testing::TestWithParam<Command> {};

TEST_P(FrameOutOfMemory, AnswersOutOfMemoryWithAMessageTheHostShows)
{
    FakeBasicSuite host;
    const PluginHandlers handlers = Handlers();
    gCalls = 0;
    PF_Err err = PF_Err_NONE;
    {
        FailingAllocations refusal;
        err = RunPluginFrame(kDescription, handlers, GetParam().cmd, host.inData(), host.outData(), nullptr, nullptr,
                             nullptr);
    }
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(err, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(std::string(host.outData()->return_msg), "out of memory");
    EXPECT_TRUE(host.outData()->out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
}

const Command kCommands[] = {
    {"GlobalSetup", PF_Cmd_GLOBAL_SETUP},
    {"GlobalSetdown", PF_Cmd_GLOBAL_SETDOWN},
    {"ParamsSetup", PF_Cmd_PARAMS_SETUP},
    {"Render", PF_Cmd_RENDER},
    {"SmartPreRender", PF_Cmd_SMART_PRE_RENDER},
    {"SmartRender", PF_Cmd_SMART_RENDER},
    {"UserChangedParam", PF_Cmd_USER_CHANGED_PARAM},
    {"UpdateParamsUI", PF_Cmd_UPDATE_PARAMS_UI},
    {"Event", PF_Cmd_EVENT},
};

INSTANTIATE_TEST_SUITE_P(Commands, FrameOutOfMemory, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) { return info.param.label; });

// The road names the frame's size when it runs out of memory; composing
// that text needs memory as well. With none left, the road still answers
// 4, with the plain text, and lets nothing out. Its first allocation (the
// held suites) fails before any GL work; a road that got past it would
// answer 516 for the world without pixels.
TEST(RoadOutOfMemory, NoMemoryForTheMessageStillAnswersOutOfMemory)
{
    FakeBasicSuite host;
    PF_LayerDef input{};
    input.width = 12;
    input.height = 8;
    PF_LayerDef output = input;
    RenderOptions options;
    options.holdGpSuites = true;
    const RenderStep none;
    PF_Err err = PF_Err_NONE;
    {
        FailingAllocations refusal;
        FailingAllocations::failFromNow();
        err = RenderRoad::RenderWorlds(options, host.inData(), host.outData(), nullptr, nullptr, &input, &output, none,
                                       none);
    }
    EXPECT_EQ(err, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(std::string(host.outData()->return_msg), "out of memory");
    EXPECT_TRUE(host.outData()->out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
}

} // namespace
