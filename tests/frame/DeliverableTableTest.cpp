// Every deliverable against its row of the table of versions, flags, About
// names and commands: what global set-up reports, what its resource
// description says, which commands it handles and that every other command
// touches nothing. Every row's plug-in must be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "TamrelHost/DrawbotHost.h"
#include "TamrelHost/PanelCanvas.h"
#include "TamrelHost/PanelEvent.h"
#include "TamrelHost/SampleFrame.h"

using namespace TamrelHost;
using FrameTest::CapturedStdout;

namespace {

// Command numbers a deliverable answers, looked up through Handles. A row points to one of these
// lists, and CommandsOutsideItsSetReturn0AndTouchNothing treats the other numbers from 0 to 31 as
// foreign, so a newly handled command must be added here.
const std::vector<int> kClassic = {0, 1, 3, 4, 11};
const std::vector<int> kClassicShowHide = {0, 1, 3, 4, 11, 13, 14};
const std::vector<int> kClassicPanel = {0, 1, 3, 4, 11, 13, 14, 15};
const std::vector<int> kSmart = {0, 1, 3, 4, 23, 24};

struct Row {
    const char* deliverable;
    const char* about;
    int major;
    int minor;
    // Packed from major and minor as major << 19 | minor << 15 | 1: version 1.1 gives 0x80000 +
    // 0x8000 + 1 = 0x88001.
    A_u_long myVersion;
    A_long outFlags;
    bool orOutFlags;       // OR-ed into the host's value rather than assigned
    A_long outFlags2;
    const std::vector<int>* commands;
    const char* registration;   // name registered with the utility suite, or null
    bool disposesHandles;       // set-down disposes the host's sequence and global data
};

// The first column is the name of the library file, the end of the match name and the name of the
// test instance, so it must be unique. About names need not be: two rows share "Olm Glow" and two
// "Olm Kubrin".
const Row kRows[] = {
    {"Alvora", "Olm Chroma Key", 1, 0, 0x80001, 0, false, 0, &kClassic, nullptr, false},
    {"Bramwick", "Olm 3D Bevel", 1, 0, 0x80001, 0x8000, false, 8, &kClassicPanel, nullptr, false},
    {"Cindral", "Olm Neon", 1, 0, 0x80001, 0x8000, false, 8, &kClassicPanel, nullptr, false},
    {"Dovecrest", "Olm Cubbit", 1, 0, 0x80001, 0, false, 2, &kClassic, nullptr, false},
    {"Elvanne", "Olm Glow", 1, 1, 0x88001, 0, false, 8, &kClassic, nullptr, false},
    {"Farrowby", "Olm Tubral", 1, 2, 0x90001, 0, false, 2, &kClassic, nullptr, false},
    {"Gantrel", "Olm Slicer", 1, 1, 0x88001, 0, false, 8, &kClassic, nullptr, false},
    {"Harlowen", "Olm Passimo", 1, 1, 0x88001, 0, false, 0, &kClassic, nullptr, false},
    {"Istrel", "Olm Glow", 1, 1, 0x88001, 0, false, 8, &kClassic, nullptr, false},
    {"Jorvale", "Olm Fill", 1, 0, 0x80001, 0, false, 8, &kClassicShowHide, nullptr, false},
    {"Kelderin", "Olm Motiflux", 1, 0, 0x80001, 0, false, 0, &kClassicShowHide, nullptr, false},
    {"Lummoth", "Olm Displacement Map", 1, 0, 0x80001, 0, false, 0, &kClassic, nullptr, false},
    {"Marbrine", "Olm Linear Wipe", 1, 0, 0x80001, 0, false, 8, &kClassic, nullptr, false},
    {"Norrable", "Olm Half Tone", 1, 0, 0x80001, 0, false, 0, &kClassic, nullptr, false},
    {"Ospreth", "Olm Kubrin", 1, 0, 0x80001, 0, false, 0, &kClassic, nullptr, false},
    {"Contorn", "Olm Contorn", 1, 0, 0x80001, 0, false, 0, &kClassicShowHide, nullptr, false},
    {"Quorrin", "Olm Kubrin", 1, 0, 0x80001, 0, false, 0, &kClassic, nullptr, false},
    {"Tilvane", "Tilvane", 1, 0, 0x80001, 0x2008002, true, 0, &kClassic, "Quillmere", true},
    {"Prismet", "Prismet", 1, 0, 0x80001, 0, false, 0, &kClassic, nullptr, false},
    {"Dermalis", "Dermalis", 1, 0, 0x80001, 0, false, 0x400, &kSmart, nullptr, false},
    {"Gradelle", "Olm Gradelle", 1, 0, 0x80001, 0, false, 0, &kClassic, nullptr, false},
    {"Vintrel", "Jitterra", 1, 0, 0x80001, 0x2008002, true, 0x1400, &kSmart, "Jitterra", true},
    {"Tintorra", "Olm Tintorra", 1, 0, 0x80001, 0, false, 0x400, &kSmart, nullptr, false},
    {"Smoothel", "Smoothel", 1, 0, 0x80001, 0, false, 0x400, &kSmart, nullptr, false},
};

bool Handles(const Row& row, int cmd)
{
    return std::find(row.commands->begin(), row.commands->end(), cmd) != row.commands->end();
}

int CountLogLines(const EffectInstance& instance, const std::string& prefix)
{
    int count = 0;
    // rfind with position 0 looks for the prefix at the start of the line only; the comparison
    // adds 1 or 0.
    for (const std::string& line : instance.callLog())
        count += line.rfind(prefix, 0) == 0;
    return count;
}

// The first parameter that shows a custom panel, or -1.
int PanelParamIndex(const EffectInstance& instance)
{
    for (const ParamRecord& param : instance.params())
        if (param.index > 0 && (param.def.ui_flags & PF_PUI_CONTROL))
            return param.index;
    return -1;
}

// Counts the host's ANSI text calls while a command runs (the host's own
// records neither of them).
int gTextCalls = 0;
// Stands in for the host's sprintf. It writes an empty string, so a caller that reads the buffer
// afterwards finds a terminated one, and ignores the format and its arguments.
int CountingSprintf(A_char* out, const A_char*, ...)
{
    ++gTextCalls;
    out[0] = '\0';
    return 0;
}
A_char* CountingStrcpy(A_char* out, const A_char*)
{
    ++gTextCalls;
    out[0] = '\0';
    return out;
}

class DeliverableTable : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use mLibrary without checking it.
        mLibrary = FrameTest::OpenIfBuilt(FrameTest::PluginFolder(), GetParam().deliverable);
        // Every deliverable is part of the build: a missing one is a fault.
        ASSERT_TRUE(mLibrary) << GetParam().deliverable << ".so is missing from " << FrameTest::PluginFolder();
    }

    // Each call gives a separate effect instance on the shared library, so counters and injected
    // failures do not carry over from one to the next.
    std::unique_ptr<EffectInstance> newInstance() { return std::unique_ptr<EffectInstance>(new EffectInstance(mLibrary)); }

    std::shared_ptr<PluginLibrary> mLibrary;
};

TEST_P(DeliverableTable, SetUpReportsItsVersionAndFlagsAndTheDescriptionAgrees)
{
    const Row& row = GetParam();
    auto instance = newInstance();
    // The host passes 0: what set-up reports is the plain value.
    ASSERT_EQ(instance->globalSetup(), PF_Err_NONE);
    EXPECT_EQ(instance->outData().my_version, row.myVersion);
    EXPECT_EQ(instance->outData().out_flags, row.outFlags);
    EXPECT_EQ(instance->outData().out_flags2, row.outFlags2);
    EXPECT_TRUE(instance->warnings().empty()) << instance->warnings().front();
    if (row.registration) {
        EXPECT_EQ(instance->registeredNames(), std::vector<std::string>{row.registration});
    } else {
        EXPECT_TRUE(instance->registeredNames().empty());
    }
    EXPECT_EQ(instance->globalSetdown(), PF_Err_NONE);

    // A host value already in out_flags is kept only where the row ORs.
    const A_long hostBits = 0x40 | 0x1;
    // The preset is 0x41. A row that assigns must lose it: Bramwick reports 0x8000 again. A row
    // that ORs keeps it: Tilvane reports 0x2008002 | 0x41 = 0x2008043. The first set-up started
    // from 0 and could not tell the two apart.
    instance->outData().out_flags = hostBits;
    ASSERT_EQ(instance->globalSetup(), PF_Err_NONE);
    EXPECT_EQ(instance->outData().out_flags, row.orOutFlags ? (hostBits | row.outFlags) : row.outFlags);
    EXPECT_EQ(instance->globalSetdown(), PF_Err_NONE);

    ASSERT_TRUE(mLibrary->hasDescription());
    const PluginDescription& description = mLibrary->description();
    // The resource description repeats what set-up reports, and the host reads it before running
    // any code of the plug-in, so both must change together.
    EXPECT_EQ(description.version, row.myVersion);
    EXPECT_EQ(description.outFlags, static_cast<uint32_t>(row.outFlags));
    EXPECT_EQ(description.outFlags2, static_cast<uint32_t>(row.outFlags2));
    EXPECT_EQ(description.category, "Tamrel");
    EXPECT_EQ(description.matchName, std::string("Tamrel ") + row.deliverable);
    EXPECT_EQ(description.entryPoint, "EntryPointFunc");
    EXPECT_FALSE(description.name.empty());
}

TEST_P(DeliverableTable, SetDownDisposesTheHostsDataHandlesOnlyWhereItShould)
{
    const Row& row = GetParam();
    auto instance = newInstance();
    ASSERT_EQ(instance->globalSetup(), PF_Err_NONE);
    PF_UtilCallbacks& utils = *instance->inData().utils;
    // Taken through the instance's own callbacks, so its counters see them: two handles are
    // outstanding before set-down. They go into both in_data and out_data.
    PF_Handle sequence = utils.host_new_handle(16);
    PF_Handle global = utils.host_new_handle(16);
    instance->inData().sequence_data = sequence;
    instance->inData().global_data = global;
    instance->outData().sequence_data = sequence;
    instance->outData().global_data = global;
    ASSERT_EQ(instance->globalSetdown(), PF_Err_NONE);
    if (row.disposesHandles) {
        // Both handles are gone, but only the sequence pointer in out_data is cleared. global_data
        // keeps its old value there, which no longer refers to a live handle.
        EXPECT_EQ(instance->counters().handles.outstanding(), 0);
        EXPECT_EQ(instance->outData().sequence_data, nullptr);
        EXPECT_EQ(instance->outData().global_data, global);   // left to the host
    } else {
        EXPECT_EQ(instance->counters().handles.outstanding(), 2);
        EXPECT_EQ(instance->outData().sequence_data, sequence);
        // This row left the handles alone, so the test has to dispose of them itself.
        utils.host_dispose_handle(sequence);
        utils.host_dispose_handle(global);
    }
    // By now the handles are disposed of in either branch, so in_data must not keep pointing to
    // them.
    instance->inData().sequence_data = nullptr;
    instance->inData().global_data = nullptr;
}

TEST_P(DeliverableTable, AboutShowsNameAndVersion)
{
    const Row& row = GetParam();
    auto instance = newInstance();
    std::string text;
    ASSERT_EQ(instance->about(&text), PF_Err_NONE);
    const std::string name = row.about;
    // For Elvanne this is "Olm Glow v1.1", a carriage return and "Olm Glow".
    EXPECT_EQ(text, name + " v" + std::to_string(row.major) + "." + std::to_string(row.minor) + "\r" + name);
    EXPECT_EQ(PF_Err(row.myVersion), PF_Err((row.major << 19) | (row.minor << 15) | 1));
    EXPECT_EQ(instance->counters().outstandingSuites(), 0);
}

TEST_P(DeliverableTable, AboutWithoutTheAnsiSuiteAnswers516AndLeavesTheMessage)
{
    auto instance = newInstance();
    // Text put in beforehand shows whether the effect writes a message it could not format.
    // Without the suite it must leave the text alone, not ask the host to display it, and request
    // the suite just once.
    std::snprintf(instance->outData().return_msg, sizeof(instance->outData().return_msg), "%s", "host text");
    instance->failures().missingSuite(kPFANSISuite, kPFANSISuiteVersion1);
    std::string text;
    EXPECT_EQ(instance->about(&text), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(text, "host text");
    EXPECT_EQ(instance->outData().out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE, 0);
    EXPECT_EQ(instance->counters().refused[SuiteKey(kPFANSISuite, 1)], 1);
    EXPECT_EQ(instance->counters().outstandingSuites(), 0);
    EXPECT_FALSE(instance->lastCommandThrew());
}

TEST_P(DeliverableTable, ParameterSetUpRefusedAtTheThirdParameterStopsThere)
{
    {
        auto plain = newInstance();
        ASSERT_EQ(plain->paramsSetup(), PF_Err_NONE);
        // params() counts the input layer as well, so three parameters of the effect make four
        // entries. With fewer, the third add_param would never happen.
        if (plain->params().size() < 4)
            GTEST_SKIP() << "fewer than three parameters";
    }
    auto instance = newInstance();
    instance->failures().refuseAddParamAt = 3;
    instance->failures().addParamError = PF_Err_OUT_OF_MEMORY;
    // The effect must hand on the host's own error code, not replace it with one of its own.
    EXPECT_EQ(instance->paramsSetup(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(instance->params().size(), 3u);             // the input layer and two
    EXPECT_EQ(CountLogLines(*instance, "add_param #"), 3); // nothing tried after the refusal
    EXPECT_EQ(instance->registerUICalls(), 0);
    EXPECT_EQ(instance->counters().outstandingSuites(), 0);
}

TEST_P(DeliverableTable, HandlesItsCommands)
{
    const Row& row = GetParam();
    auto instance = newInstance();
    // False when no host context could be made; the check for context losses at the end is then
    // left out and the rest still runs.
    const bool guarded = instance->keepHostContext(true);
    ASSERT_EQ(instance->globalSetup(), PF_Err_NONE);
    ASSERT_EQ(instance->paramsSetup(), PF_Err_NONE);
    EXPECT_GE(instance->params().size(), 2u);
    EXPECT_TRUE(instance->warnings().empty()) << instance->warnings().front();
    // The host must choose the smart render path exactly for the rows that list that command,
    // since renderFrame below depends on the choice.
    const bool smart = Handles(row, PF_Cmd_SMART_RENDER);
    EXPECT_EQ(instance->usesSmartRender(), smart);

    World input = makeSampleFrame(64, 36, Depth::Eight, 16);
    World output(64, 36, Depth::Eight, 8);
    // A byte pattern marks pixels the effect never wrote. Fewer than 2304 / 100 = 23 may still
    // show it afterwards; the limit is not 0 because a rendered pixel can have the same bytes by
    // chance.
    FrameTest::FillBytes(output, 0x5B);
    EXPECT_EQ(instance->renderFrame(input, output), PF_Err_NONE);
    // Every pixel of the frame is written.
    EXPECT_LT(FrameTest::CountPixelsOfBytes(output, 0x5B), 64 * 36 / 100);

    if (Handles(row, PF_Cmd_USER_CHANGED_PARAM)) {
        EXPECT_EQ(instance->userChangedParam(1), PF_Err_NONE);
    }
    if (Handles(row, PF_Cmd_UPDATE_PARAMS_UI)) {
        EXPECT_EQ(instance->updateParamsUI(), PF_Err_NONE);
    }
    if (Handles(row, PF_Cmd_EVENT)) {
        const int panel = PanelParamIndex(*instance);
        ASSERT_GT(panel, 0);
        const ParamRecord& record = instance->params()[static_cast<size_t>(panel)];
        // A panel may state no width or height, and the canvas needs at least one pixel each way.
        PanelCanvas canvas(std::max<int>(1, record.def.ui_width), std::max<int>(1, record.def.ui_height));
        PanelEvent event(instance->drawbot(), &canvas, PF_Event_DRAW,
                         PF_Rect{0, 0, record.def.ui_width, record.def.ui_height}, PF_Window_EFFECT,
                         PF_EA_CONTROL, panel);
        EXPECT_EQ(instance->event(event.extra()), PF_Err_NONE);
        // A draw event that returns no error but draws nothing would otherwise pass.
        EXPECT_FALSE(instance->drawbot().calls().empty());
    }
    EXPECT_EQ(instance->globalSetdown(), PF_Err_NONE);
    EXPECT_EQ(instance->counters().outstandingSuites(), 0);
    EXPECT_EQ(instance->counters().outstandingParams(), 0);
    if (guarded) {
        EXPECT_EQ(instance->hostContextLosses(), 0);
    }
}

TEST_P(DeliverableTable, CommandsOutsideItsSetReturn0AndTouchNothing)
{
    const Row& row = GetParam();
    auto instance = newInstance();
    const bool guarded = instance->keepHostContext(true);
    ASSERT_EQ(instance->globalSetup(), PF_Err_NONE);
    ASSERT_EQ(instance->paramsSetup(), PF_Err_NONE);
    // Installed once set-up has run, which therefore still gets the real functions. From here on a
    // text call would only raise the counter.
    instance->inData().utils->ansi.sprintf = CountingSprintf;
    instance->inData().utils->ansi.strcpy = CountingStrcpy;

    // Numbers outside 0 to 31, among them a negative one, are tried for each row; the loop adds
    // those inside that the row does not list. A row with five commands is tested with 5 + 27 = 32
    // numbers.
    std::vector<int> outside = {-1, 32, 33, 64, 1000};
    for (int cmd = 0; cmd < 32; ++cmd)
        if (!Handles(row, cmd))
            outside.push_back(cmd);
    World output(16, 8, Depth::Eight, 4);
    FrameTest::FillBytes(output, 0x3C);
    for (int cmd : outside) {
        SCOPED_TRACE("command " + std::to_string(cmd));
        // Logs and counters are emptied for each command, so that a failure points to the one
        // named in the trace.
        instance->resetCounters();
        instance->clearCallLog();
        instance->drawbot().clearCalls();
        gTextCalls = 0;
        unsigned char extra[512];
        std::memset(extra, 0xA5, sizeof(extra));
        // Copies taken just before the command. Together with the patterns in extra and output
        // they reveal a write to any of the blocks the effect gets.
        const PF_OutData outBefore = instance->outData();
        PF_InData inBefore = instance->inData();
        inBefore.num_params = static_cast<A_long>(instance->params().size());   // the host sets it per command
        CapturedStdout printed;
        const PF_Err err = instance->command(static_cast<PF_Cmd>(cmd), output.layer(), extra);
        EXPECT_EQ(printed.take(), "");
        EXPECT_EQ(err, PF_Err_NONE);
        EXPECT_EQ(std::memcmp(&outBefore, &instance->outData(), sizeof(PF_OutData)), 0);
        EXPECT_EQ(std::memcmp(&inBefore, &instance->inData(), sizeof(PF_InData)), 0);
        // extra has to be unsigned char: as signed char the byte 0xA5 would compare as -91 and
        // never equal the int 0xA5.
        EXPECT_EQ(std::count(extra, extra + sizeof(extra), 0xA5), static_cast<long>(sizeof(extra)));
        EXPECT_EQ(FrameTest::CountPixelsOfBytes(output, 0x3C), 16 * 8);
        // Only the host's own lines for the command: no suite, callback or
        // parameter was reached.
        EXPECT_EQ(instance->callLog().size(), 2u) << instance->callLog().back();
        EXPECT_TRUE(instance->counters().suites.empty());
        EXPECT_TRUE(instance->counters().refused.empty());
        EXPECT_EQ(instance->counters().checkoutParamCalls, 0);
        EXPECT_EQ(instance->counters().handles.taken, 0);
        EXPECT_TRUE(instance->drawbot().calls().empty());
        EXPECT_EQ(gTextCalls, 0);
        if (guarded) {
            EXPECT_TRUE(instance->hostContextKept());
        }
    }
    EXPECT_EQ(instance->globalSetdown(), PF_Err_NONE);
}

TEST_P(DeliverableTable, ErrorExitsGiveBackTheHostContextAndEverySuite)
{
    auto instance = newInstance();
    if (!instance->keepHostContext(true))
        GTEST_SKIP() << "no EGL context for the host";
    ASSERT_EQ(instance->globalSetup(), PF_Err_NONE);
    ASSERT_EQ(instance->paramsSetup(), PF_Err_NONE);
    World input = makeSampleFrame(48, 32, Depth::Eight, 16);
    World first(48, 32, Depth::Eight, 0);
    // A good frame comes first. It is the reference for the frames after the failure, and it means
    // this thread has rendered before, unlike the new thread below.
    ASSERT_EQ(instance->renderFrame(input, first), PF_Err_NONE);

    // Pixel access refused throws inside the render (at the upload, with
    // the render context current), on this thread and on a thread whose
    // first render it is.
    instance->failures().failPixelData = true;
    World failed(48, 32, Depth::Eight, 0);
    EXPECT_EQ(instance->renderFrame(input, failed), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(instance->hostContextKept());
    PF_Err threadErr = PF_Err_NONE;
    bool threadKept = false;
    // Results are stored in locals and checked after the thread is done. hostContextKept is asked
    // inside the thread, since the current context is a property of each thread.
    FrameTest::OnNewThread([&] {
        threadErr = instance->renderFrame(input, failed);
        threadKept = instance->hostContextKept();
    });
    EXPECT_EQ(threadErr, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(threadKept);
    EXPECT_EQ(instance->counters().outstandingSuites(), 0);
    EXPECT_EQ(instance->counters().outstandingParams(), 0);
    EXPECT_EQ(instance->counters().handles.outstanding(), 0);

    // Both threads render the same frame again afterwards.
    instance->failures() = FailureInjection();
    World again(48, 32, Depth::Eight, 0);
    ASSERT_EQ(instance->renderFrame(input, again), PF_Err_NONE);
    // A difference of 1 in a channel is allowed for rounding; anything larger means that the
    // failed frame left state behind.
    EXPECT_LE(FrameTest::MaxDifference8(first, again), 1);
    World onThread(48, 32, Depth::Eight, 0);
    FrameTest::OnNewThread([&] { threadErr = instance->renderFrame(input, onThread); });
    EXPECT_EQ(threadErr, PF_Err_NONE);
    EXPECT_LE(FrameTest::MaxDifference8(first, onThread), 1);

    EXPECT_EQ(instance->globalSetdown(), PF_Err_NONE);
    EXPECT_EQ(instance->hostContextLosses(), 0);
    EXPECT_FALSE(instance->lastCommandThrew());
    EXPECT_EQ(instance->counters().outstandingSuites(), 0);
}

TEST_P(DeliverableTable, SetUpAndSetDownCyclesRenderTheSameFrame)
{
    // One instance goes through set-up, render and set-down three times. The first frame is the
    // reference, so anything that survives set-down in the library and spoils a later start shows
    // as a difference.
    auto instance = newInstance();
    World input = makeSampleFrame(40, 24, Depth::Eight, 16);
    World first(40, 24, Depth::Eight, 0);
    ASSERT_EQ(instance->globalSetup(), PF_Err_NONE);
    ASSERT_EQ(instance->paramsSetup(), PF_Err_NONE);
    ASSERT_EQ(instance->renderFrame(input, first), PF_Err_NONE);
    ASSERT_EQ(instance->globalSetdown(), PF_Err_NONE);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_EQ(instance->globalSetup(), PF_Err_NONE);
        ASSERT_EQ(instance->paramsSetup(), PF_Err_NONE);
        World here(40, 24, Depth::Eight, 0), there(40, 24, Depth::Eight, 0);
        ASSERT_EQ(instance->renderFrame(input, here), PF_Err_NONE);
        // Starts as an error, so a thread that never rendered cannot pass for a success;
        // PF_Err_NONE would hide it.
        PF_Err threadErr = -1;
        FrameTest::OnNewThread([&] { threadErr = instance->renderFrame(input, there); });
        EXPECT_EQ(threadErr, PF_Err_NONE);
        EXPECT_LE(FrameTest::MaxDifference8(first, here), 1);
        EXPECT_LE(FrameTest::MaxDifference8(first, there), 1);
        // Comes after the second thread has rendered, so set-down also has to deal with what that
        // thread created.
        ASSERT_EQ(instance->globalSetdown(), PF_Err_NONE);
    }
    EXPECT_EQ(instance->counters().outstandingSuites(), 0);
}

// Names the instances after the deliverable instead of a number, so one plug-in can be picked with
// a test filter.
INSTANTIATE_TEST_SUITE_P(Rows, DeliverableTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.deliverable; });

} // namespace
