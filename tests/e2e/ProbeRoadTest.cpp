// The probe plug-ins through the stand-in host: the whole road of a frame
// (set-up, parameters, classic and smart render, set-down) at every depth,
// on alternating host threads, and with the host refusing things part way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include <glbinding/Binding.h>

#include "GLPlatform/EglPlatform.h"
#include "TamrelHost/EffectInstance.h"
#include "gl/IdentityReference.h"
#include "support/GLErrorHook.h"

using namespace TamrelHost;
using TamrelTest::ExpectedColour;
using TamrelTest::IdentityThroughTargets;

namespace {

// A path that stat cannot find gives a null pointer instead of an error, which lets ProbeSession
// stay unloaded and OPEN_PROBE skip the test where the probe was not built.
std::shared_ptr<PluginLibrary> OpenProbe(const std::string& name)
{
    const std::string path = std::string(TAMREL_BINARY_DIR) + "/probes/" + name + ".so";
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return nullptr;
    return PluginLibrary::open(path);
}

// The pattern of the GL tests: values on the 8-bit grid, alpha from
// transparent to opaque.
void FillPattern(World& world)
{
    static const float alphas[] = {1.0f, 0.0f, 128.0f / 255, 200.0f / 255, 1.0f / 255, 64.0f / 255, 1.0f};
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            Rgba c;
            // Seven alphas against a row shift of 3 keep neighbouring rows out of step: row 0
            // starts at entry 0 (opaque), row 1 at entry 3 (200/255), row 2 at entry 6.
            c.a = alphas[(x + 3 * y) % 7];
            // Each channel is a whole number over 255. At (1, 1) red is 48, green 124 and blue
            // 234, so an 8-bit world has no rounding of its own to add to the comparison.
            c.r = ((x * 37 + y * 11) % 256) / 255.0f;
            c.g = ((x * 13 + y * 71 + 40) % 256) / 255.0f;
            c.b = ((x * 5 + y * 29 + 200) % 256) / 255.0f;
            world.set(x, y, c);
        }
}

// The largest distance of `output` from the identity road's result for
// `input`, in 8-bit steps, over their overlap.
double WorstSteps(const World& input, const World& output)
{
    double worst = 0.0;
    // Pixels outside the overlap are not looked at here; ClearedOutside covers those. An empty
    // overlap gives 0.
    for (int y = 0; y < std::min(input.height(), output.height()); ++y)
        for (int x = 0; x < std::min(input.width(), output.width()); ++x) {
            const Rgba in = input.get(x, y), out = output.get(x, y);
            // The expected colour is worked out for the input's depth, while the comparison mode
            // and step size below follow the output's depth.
            const ExpectedColour e = IdentityThroughTargets(in.a, in.r, in.g, in.b, int(input.depth()));
            // Float is compared premultiplied: where the input is
            // transparent, the effect's filtered read may leave a trace of
            // alpha (float precision) with any colour.
            const bool premultiplied = output.depth() == Depth::Float;
            const double wa = premultiplied ? e.alpha : 1.0, ga = premultiplied ? out.a : 1.0;
            const double expected[4] = {e.alpha, e.red * wa, e.green * wa, e.blue * wa};
            const double got[4] = {out.a, out.r * ga, out.g * ga, out.b * ga};
            // The unit depends on the output: 257/32768, about 0.0078, at Sixteen and 1/255, about
            // 0.0039, at the other depths. A limit of 1.0 in a test therefore stands for a
            // different absolute distance at Sixteen.
            const double step = output.depth() == Depth::Sixteen ? 257.0 / 32768.0 : 1.0 / 255.0;
            for (int ch = 0; ch < 4; ++ch)
                worst = std::max(worst, std::fabs(got[ch] - expected[ch]) / step);
        }
    return worst;
}

// Tells whether all pixels outside the top-left width x height rectangle are exactly zero in all
// four channels. There is no tolerance, and with 0 x 0 the whole world is checked.
bool ClearedOutside(const World& world, int width, int height)
{
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            if (x < width && y < height)
                continue;
            const Rgba c = world.get(x, y);
            if (c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0)
                return false;
        }
    return true;
}

// Holds one loaded probe for the length of a test. Construction runs the set-up commands and
// destruction runs set-down and then checks that nothing borrowed from the host is left over, so
// each test using it is also a leak test. If the library was not found, instance stays null and
// both ends do nothing more.
class ProbeSession {
public:
    explicit ProbeSession(const std::string& name) : mLibrary(OpenProbe(name))
    {
        if (!mLibrary)
            return;
        instance.reset(new EffectInstance(mLibrary));
        // The result is remembered because the GL error hook below and the context-loss check in
        // the destructor apply just when the host really keeps a context.
        guarded = instance->keepHostContext(true);
        // The plug-ins share this process's GL binding: every GL call they
        // make is checked for errors (the hook follows each context in use).
        if (guarded) {
            // The binding and the hook need a current context, so the host's context is made
            // current around these two calls and released again before the first command.
            TamrelPlatform::makeCurrent(instance->hostContext());
            glbinding::Binding::initialize(false);
            TamrelTest::InstallGLErrorHook();
            TamrelPlatform::releaseCurrent();   // the host makes it current for each command
        }
        // EXPECT is used since gtest's fatal assertions cannot stand in a constructor. A failed
        // set-up is reported, but the test body still runs. Global set-up has to come before
        // parameter set-up.
        EXPECT_EQ(instance->globalSetup(), PF_Err_NONE);
        EXPECT_EQ(instance->paramsSetup(), PF_Err_NONE);
        EXPECT_TRUE(instance->warnings().empty());
    }
    ~ProbeSession()
    {
        if (!instance)
            return;
        // Set-down comes before the counters are read, so that whatever the plug-in gives back
        // during set-down is already counted as returned.
        EXPECT_EQ(instance->globalSetdown(), PF_Err_NONE);
        EXPECT_EQ(instance->counters().outstandingSuites(), 0);
        EXPECT_EQ(instance->counters().outstandingParams(), 0);
        EXPECT_EQ(instance->counters().handles.outstanding(), 0);
        EXPECT_EQ(instance->counters().unmatchedCheckins, 0);
        if (guarded) {
            EXPECT_EQ(instance->hostContextLosses(), 0);
        }
    }
    bool loaded() const { return instance != nullptr; }

    std::unique_ptr<EffectInstance> instance;
    // True when the instance agreed to keep the host's context, which also means the GL error hook
    // was installed.
    bool guarded = false;

private:
    std::shared_ptr<PluginLibrary> mLibrary;
};

// Declares the session in the test's own scope, so it lives until the test ends; wrapping the
// macro in a block would destroy it at once. GTEST_SKIP returns from the enclosing function, so
// the macro belongs directly in a test body.
#define OPEN_PROBE(session, name) \
    ProbeSession session(name);   \
    if (!session.loaded())        \
        GTEST_SKIP() << name << ".so is not built";

struct RoundTripCase {
    // File name of the probe without ".so", also used as the start of the test's name.
    const char* probe;
    Depth depth;
};

class ProbeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ProbeRoundTrip, GivesTheInputBackThroughTheHost)
{
    const RoundTripCase& c = GetParam();
    OPEN_PROBE(session, c.probe);
    // The three worlds differ in their last argument (24, 8 and 0), so the picture must not depend
    // on it or on input and output agreeing in it.
    World input(41, 27, c.depth, 24);
    World output(41, 27, c.depth, 8);
    FillPattern(input);
    ASSERT_EQ(session.instance->renderFrame(input, output), PF_Err_NONE);
    EXPECT_LE(WorstSteps(input, output), 1.0);
    // A second frame of the same size gives the same picture.
    World again(41, 27, c.depth, 0);
    // The same instance renders again without a new set-up, so anything the first frame left
    // behind in the plug-in is put to use here.
    ASSERT_EQ(session.instance->renderFrame(input, again), PF_Err_NONE);
    EXPECT_LE(WorstSteps(input, again), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Probes, ProbeRoundTrip,
                         ::testing::Values(RoundTripCase{"Probe", Depth::Eight},
                                           RoundTripCase{"ProbeOlder", Depth::Eight},
                                           RoundTripCase{"ProbeDeep", Depth::Eight},
                                           RoundTripCase{"ProbeDeep", Depth::Sixteen},
                                           RoundTripCase{"ProbeDeep", Depth::Float},
                                           RoundTripCase{"ProbeSmart", Depth::Eight}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             // gtest wants unique names made of letters and digits. ProbeDeep
                             // appears three times, so the depth has to be part of the name.
                             return std::string(info.param.probe) + "Bits" +
                                    std::to_string(static_cast<int>(info.param.depth));
                         });

TEST(ProbeFlags, TheDeepProbeOrsItsFlagsIntoTheHostsValue)
{
    OPEN_PROBE(session, "ProbeDeep");
    // The mask lets the plug-in set further bits in out_flags, whereas out_flags2 must match
    // exactly.
    EXPECT_EQ(session.instance->outData().out_flags & 0x2008002, 0x2008002);
    EXPECT_EQ(session.instance->outData().out_flags2, 0x1000);
}

TEST(ProbeThreads, FramesFromAlternatingHostThreadsAreIdentical)
{
    OPEN_PROBE(session, "Probe");
    World input(30, 20, Depth::Eight, 8);
    FillPattern(input);
    World first(30, 20, Depth::Eight, 0);
    // The frame rendered on the test's own thread is the reference for the four that follow.
    ASSERT_EQ(session.instance->renderFrame(input, first), PF_Err_NONE);
    for (int i = 0; i < 4; ++i) {
        World output(30, 20, Depth::Eight, 0);
        PF_Err err = -1;
        // Each round starts a new thread and joins it before err and output are read, so frames
        // change threads but do not overlap. Set-down later runs on the test's thread again.
        std::thread thread([&] { err = session.instance->renderFrame(input, output); });
        thread.join();
        ASSERT_EQ(err, PF_Err_NONE);
        // Rows are compared one by one over 30 pixels of 4 bytes, which leaves out any bytes
        // between the end of one row and the start of the next.
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(std::memcmp(output.row(y), first.row(y), 30 * 4), 0) << "frame " << i << " row " << y;
    }
}

TEST(ProbeFailures, RefusedPixelAccessFailsTheFrameAndTheNextIsRight)
{
    OPEN_PROBE(session, "Probe");
    World input(16, 12, Depth::Eight, 4);
    FillPattern(input);
    World output(16, 12, Depth::Eight, 0);
    session.instance->failures().failPixelData = true;
    EXPECT_EQ(session.instance->renderFrame(input, output), PF_Err_BAD_CALLBACK_PARAM);
    // The refused frame must not cost the host its context, since the next frame runs on the same
    // instance.
    EXPECT_TRUE(session.instance->hostContextKept());
    // Assigning a default-constructed FailureInjection withdraws the refusal; without it the
    // second frame would be refused too.
    session.instance->failures() = FailureInjection();
    ASSERT_EQ(session.instance->renderFrame(input, output), PF_Err_NONE);
    EXPECT_LE(WorstSteps(input, output), 1.0);
}

TEST(ProbeFailures, RefusedSixteenBitPixelAccessFailsTheFrameAndTheNextIsRight)
{
    OPEN_PROBE(session, "ProbeDeep");
    World input(16, 12, Depth::Sixteen, 8);
    FillPattern(input);
    World output(16, 12, Depth::Sixteen, 0);
    session.instance->failures().failPixelData = true;
    // ProbeDeep at Sixteen must report the same error as the 8-bit case and recover in the same
    // way.
    EXPECT_EQ(session.instance->renderFrame(input, output), PF_Err_BAD_CALLBACK_PARAM);
    session.instance->failures() = FailureInjection();
    ASSERT_EQ(session.instance->renderFrame(input, output), PF_Err_NONE);
    EXPECT_LE(WorstSteps(input, output), 1.0);
}

TEST(ProbeFailures, AFailedReaderCheckoutStillRendersTheClassicFrame)
{
    OPEN_PROBE(session, "Probe");
    World input(16, 12, Depth::Eight, 0);
    FillPattern(input);
    World output(16, 12, Depth::Eight, 0);
    // The refusal stays in force until the session ends, so the destructor also checks that a
    // refused checkout is not followed by a stray check-in.
    session.instance->failures().failCheckoutParamIndex = 2;
    EXPECT_EQ(session.instance->renderFrame(input, output), PF_Err_NONE);   // the readers report by their result
    EXPECT_LE(WorstSteps(input, output), 1.0);
}

TEST(ProbeSmart, AFailedParameterCheckoutIsReturnedAfterTheFrameIsWritten)
{
    OPEN_PROBE(session, "ProbeSmart");
    World input(16, 12, Depth::Eight, 0);
    FillPattern(input);
    World output(16, 12, Depth::Eight, 0);
    session.instance->failures().failCheckoutParamIndex = 1;
    // The host is told to answer with 61, and the test wants that very number back, so the plug-in
    // must pass the code on unchanged.
    session.instance->failures().checkoutParamIndexError = 61;
    EXPECT_EQ(session.instance->renderFrame(input, output), 61);
    EXPECT_LE(WorstSteps(input, output), 1.0);
}

TEST(ProbeSmart, AFailedOutputCheckoutIsReturned)
{
    OPEN_PROBE(session, "ProbeSmart");
    World input(16, 12, Depth::Eight, 0);
    FillPattern(input);
    World output(16, 12, Depth::Eight, 0);
    session.instance->failures().checkoutOutputError = 42;
    EXPECT_EQ(session.instance->renderFrame(input, output), 42);
    // A 0 x 0 rectangle makes the check cover the whole output, which relies on a new World
    // reading as zero.
    EXPECT_TRUE(ClearedOutside(output, 0, 0));   // nothing written
}

TEST(ProbeSmart, PreRenderGivesTheInputsRectangle)
{
    OPEN_PROBE(session, "ProbeSmart");
    World input(64, 36, Depth::Eight, 0);
    // Zeroed beforehand, so a rectangle the plug-in failed to fill in would show 0 instead of 64
    // or 36.
    PF_PreRenderOutput result{};
    ASSERT_EQ(session.instance->smartPreRender(input, result), PF_Err_NONE);
    EXPECT_EQ(result.result_rect.right, 64);
    EXPECT_EQ(result.result_rect.bottom, 36);
    EXPECT_EQ(result.max_result_rect.right, 64);
}

TEST(ProbeSmart, AnOutputLargerThanTheInputIsClearedBeyondIt)
{
    OPEN_PROBE(session, "ProbeSmart");
    World input(20, 10, Depth::Eight, 4);
    FillPattern(input);
    World output(30, 16, Depth::Eight, 8);
    // The output starts as opaque grey, so pixels the plug-in leaves alone cannot pass for cleared
    // ones.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x)
            output.set(x, y, Rgba{0.3f, 0.3f, 0.3f, 1.0f});
    ASSERT_EQ(session.instance->renderFrame(input, output), PF_Err_NONE);
    // WorstSteps covers the 20 x 10 overlap and ClearedOutside the remainder of the 30 x 16
    // output.
    EXPECT_LE(WorstSteps(input, output), 1.0);
    EXPECT_TRUE(ClearedOutside(output, 20, 10));
}

} // namespace
