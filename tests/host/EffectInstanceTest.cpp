// The effect instance driving the fake effect through the command protocol.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "GLPlatform/EglPlatform.h"
#include "HostTestSupport.h"
#include "TamrelHost/DrawbotHost.h"
#include "TamrelHost/PanelEvent.h"
#include "TamrelHost/SampleFrame.h"

using namespace TamrelHost;

namespace {

// Matches any part of a line, so the text must be specific enough: "command RENDER" is not found
// in "command SMART_PRE_RENDER", which lets the smart test rule out the classic command.
bool logHas(const EffectInstance& instance, const std::string& text)
{
    const auto& log = instance.callLog();
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Goes row by row through each world's own row(), so the two may lay out their rows differently.
// Size and depth are taken from `a` alone: `b` must have the same depth and be at least as large,
// or the comparison reads the wrong bytes.
int differingPixels(const World& a, const World& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += std::memcmp(a.row(y) + x * bytesPerPixel(a.depth()), b.row(y) + x * bytesPerPixel(b.depth()),
                                 static_cast<size_t>(bytesPerPixel(a.depth()))) != 0;
    return count;
}

// `fake` must stay declared before `instance`, which is built from its library and so has to be
// destroyed first.
struct Fixture {
    HostTest::FakeEffect fake;
    EffectInstance instance{fake.library};

    // Kept apart from construction so that a test can change `fake.control` before the set-up
    // commands run. A failed ASSERT here leaves only this function, and the calling test goes on.
    void setUp()
    {
        ASSERT_EQ(instance.globalSetup(), PF_Err_NONE);
        ASSERT_EQ(instance.paramsSetup(), PF_Err_NONE);
    }
};

} // namespace

TEST(EffectInstance, AboutTextComesThroughTheAnsiSuite)
{
    Fixture f;
    std::string text;
    ASSERT_EQ(f.instance.about(&text), PF_Err_NONE);
    EXPECT_EQ(text, "Fake Effect v1.0\rFake Effect");
    // Whatever suites the command acquired have been released by the time it returns.
    EXPECT_EQ(f.instance.counters().outstandingSuites(), 0);
}

TEST(EffectInstance, ParamsSetupRecordsEveryParameter)
{
    Fixture f;
    f.setUp();
    const auto& params = f.instance.params();
    ASSERT_EQ(params.size(), static_cast<size_t>(kFakeParamCount));
    EXPECT_EQ(params[0].def.param_type, PF_Param_LAYER);
    EXPECT_EQ(params[1].name(), "Count");
    EXPECT_EQ(params[1].def.uu.id, 1);
    EXPECT_EQ(params[1].def.u.sd.slider_max, 50);
    EXPECT_EQ(params[8].text, "Normal|Screen|Add");
    EXPECT_EQ(params[8].def.flags, PF_ParamFlag_SUPERVISE);
    // Popup values count from 1, so 2 is "Screen" in the list above.
    EXPECT_EQ(params[8].value.u.pd.value, 2);
    // `group` is the index of the parameter that heads the group: 10 and 13 sit under 9 and 12.
    // This is what tells two parameters of the same name apart.
    EXPECT_EQ(params[10].group, 9);
    EXPECT_EQ(params[13].group, 12);
    EXPECT_EQ(params[15].layer.kind, LayerChoice::None);
    EXPECT_EQ(params[5].text, "On");
    // Set-up again starts from the input layer only.
    ASSERT_EQ(f.instance.paramsSetup(), PF_Err_NONE);
    // Were the list appended to instead of started afresh, it would be longer after the second
    // set-up.
    EXPECT_EQ(f.instance.params().size(), static_cast<size_t>(kFakeParamCount));
}

TEST(EffectInstance, ClassicRenderHandsWorldsOverAtEveryDepth)
{
    for (Depth depth : {Depth::Eight, Depth::Sixteen, Depth::Float}) {
        SCOPED_TRACE(static_cast<int>(depth));
        // A new fixture for each depth, so that the log and the counters hold this render's calls
        // only.
        Fixture f;
        f.setUp();
        World input = makeSampleFrame(64, 36, depth, 12);
        World output(64, 36, depth, 40);
        ASSERT_EQ(f.instance.renderFrame(input, output), PF_Err_NONE);
        EXPECT_TRUE(logHas(f.instance, "command RENDER"));
        // The fake effect hands its input on unchanged, so a differing pixel means a world was
        // passed over wrongly.
        EXPECT_EQ(differingPixels(input, output), 0);
        EXPECT_EQ(f.instance.counters().outstandingParams(), 0);
        EXPECT_EQ(f.instance.counters().unmatchedCheckins, 0);
        EXPECT_EQ(f.instance.counters().outstandingSuites(), 0);
        // Defaults as the plug-in sees them: points in pixels of the layer.
        const PF_ParamDef* seen = f.fake.control->seen;
        // Points are 16.16 fixed point: 32 is half of the width 64, and 9 a quarter of the height
        // 36.
        EXPECT_EQ(seen[7].u.td.x_value, 32 << 16);
        EXPECT_EQ(seen[7].u.td.y_value, 9 << 16);
        EXPECT_EQ(seen[16].u.point3d_d.z_value, 6.4);
        EXPECT_STREQ(seen[8].u.pd.u.namesptr, "Normal|Screen|Add");
        EXPECT_EQ(seen[15].u.ld.data, nullptr);   // no layer chosen
        EXPECT_EQ(seen[15].u.ld.width, 0);
    }
}

TEST(EffectInstance, SmartRoadWithRectangles)
{
    Fixture f;
    // Must come before setUp(), since global set-up is where the effect reports its flags and the
    // instance learns which road to take.
    f.fake.control->smart = true;
    f.setUp();
    ASSERT_TRUE(f.instance.usesSmartRender());
    World input = makeSampleFrame(40, 30, Depth::Eight, 4);
    PF_PreRenderOutput result{};
    // Left, top, right, bottom. The right edge 100 lies beyond the 40 pixel wide input and comes
    // back as 40, while the bottom 20 is inside the height 30 and stays.
    const PF_LRect request = {10, 5, 100, 20};
    ASSERT_EQ(f.instance.smartPreRender(input, result, &request), PF_Err_NONE);
    // What the input can give of the request.
    EXPECT_EQ(result.result_rect.left, 10);
    EXPECT_EQ(result.result_rect.right, 40);
    EXPECT_EQ(result.result_rect.bottom, 20);
    // The largest result is bounded by the whole input, 40 by 30, and not by the request.
    EXPECT_EQ(result.max_result_rect.right, 40);
    EXPECT_EQ(result.max_result_rect.bottom, 30);

    World output(40, 30, Depth::Eight, 8);
    // The same call as in the classic test; the log lines below show that it went the smart way.
    ASSERT_EQ(f.instance.renderFrame(input, output), PF_Err_NONE);
    EXPECT_EQ(differingPixels(input, output), 0);
    EXPECT_TRUE(logHas(f.instance, "command SMART_PRE_RENDER"));
    EXPECT_TRUE(logHas(f.instance, "checkout_layer_pixels id 0"));
    EXPECT_TRUE(logHas(f.instance, "checkout_output"));
    EXPECT_FALSE(logHas(f.instance, "command RENDER"));
}

TEST(EffectInstance, UserValuesLayersTimeAndDownsampleReachThePlugIn)
{
    Fixture f;
    f.setUp();
    std::string error;
    ASSERT_TRUE(f.instance.setParam("Count", "42", error)) << error;
    // The group's name before the slash picks parameter 13; "#7" further down addresses a
    // parameter by its index.
    ASSERT_TRUE(f.instance.setParam("Second/Amount", "55", error)) << error;
    ASSERT_TRUE(f.instance.setParam("Mode", "Add", error)) << error;
    ASSERT_TRUE(f.instance.setParam("#7", "100,50", error)) << error;
    // An ambiguous name is refused rather than given to the first match, and parameter 10 still
    // reads 10.0 in the render below.
    EXPECT_FALSE(f.instance.setParam("Amount", "1", error));   // two of them
    auto map = std::make_shared<World>(makeSampleFrame(20, 10, Depth::Eight));
    LayerChoice choice;
    choice.kind = LayerChoice::Image;
    choice.image = map;
    f.instance.setLayer(15, choice);

    f.instance.setTime(1.5);
    f.instance.setDownsample(2);
    // The full-resolution size. The worlds below are half of it each way, to agree with the
    // downsample factor of 2.
    f.instance.setLayerSize(128, 72);
    World input = makeSampleFrame(64, 36, Depth::Eight);
    World output(64, 36, Depth::Eight);
    ASSERT_EQ(f.instance.renderFrame(input, output), PF_Err_NONE);
    const PF_ParamDef* seen = f.fake.control->seen;
    EXPECT_EQ(seen[1].u.sd.value, 42);
    EXPECT_EQ(seen[13].u.fs_d.value, 55.0);
    EXPECT_EQ(seen[10].u.fs_d.value, 10.0);
    EXPECT_EQ(seen[8].u.pd.value, 3);
    // A point is handed out in the pixels of the downsampled world.
    EXPECT_EQ(seen[7].u.td.x_value, 50 << 16);
    EXPECT_EQ(seen[7].u.td.y_value, 25 << 16);
    EXPECT_EQ(seen[15].u.ld.width, 20);
    // The plug-in gets the chosen image's own pixels, not a copy, so `map` has to outlive the
    // render.
    EXPECT_EQ(seen[15].u.ld.data, map->layer()->data);
    // 1.5 seconds at 600 units a second is 900.
    EXPECT_EQ(f.instance.inData().current_time, 900);
    EXPECT_EQ(f.instance.inData().time_scale, 600u);
    EXPECT_EQ(f.instance.inData().downsample_x.den, 2u);
    // The layer's width is still the full 128, although the input world is 64 wide.
    EXPECT_EQ(f.instance.inData().width, 128);
    // 3-D point defaults stay in full-resolution pixels.
    EXPECT_EQ(seen[16].u.point3d_d.x_value, 64.0);
    EXPECT_TRUE(logHas(f.instance, "at 900/600"));
}

TEST(EffectInstance, ShowAndHideThroughTheStreamSuites)
{
    Fixture f;
    f.setUp();
    std::string error;
    ASSERT_TRUE(f.instance.setParam("Invert", "off", error));
    // Parameter 5 is "Invert". The effect reacts to the change command by hiding or showing
    // parameter 4.
    ASSERT_EQ(f.instance.userChangedParam(5), PF_Err_NONE);
    EXPECT_TRUE(f.instance.isHidden(4));
    ASSERT_EQ(f.instance.updateParamUICalls().size(), 1u);
    EXPECT_EQ(f.instance.updateParamUICalls()[0].index, 4);
    ASSERT_TRUE(f.instance.setParam("Invert", "on", error));
    ASSERT_EQ(f.instance.userChangedParam(5), PF_Err_NONE);
    EXPECT_FALSE(f.instance.isHidden(4));
    const HostCounters& counters = f.instance.counters();
    // Two streams over the two changes, both given back.
    EXPECT_EQ(counters.streams.taken, 2);
    EXPECT_EQ(counters.streams.outstanding(), 0);
    EXPECT_EQ(counters.effects.outstanding(), 0);
    EXPECT_EQ(counters.outstandingSuites(), 0);
}

TEST(EffectInstance, SetUpReportsThatDiffersFromTheDescriptionWarn)
{
    Fixture f;
    ASSERT_EQ(f.instance.globalSetup(), PF_Err_NONE);
    // The first set-up agrees with the description, so both warnings below come from the values
    // changed next.
    EXPECT_TRUE(f.instance.warnings().empty());
    f.fake.control->reportedVersion = 0x88001;
    f.fake.control->smart = true;
    ASSERT_EQ(f.instance.globalSetup(), PF_Err_NONE);
    ASSERT_EQ(f.instance.warnings().size(), 2u);
    EXPECT_NE(f.instance.warnings()[0].find("my_version 0x88001"), std::string::npos) << f.instance.warnings()[0];
    EXPECT_NE(f.instance.warnings()[1].find("out_flags2 0x400"), std::string::npos) << f.instance.warnings()[1];
}

TEST(EffectInstance, HostContextIsCheckedAfterEveryCommand)
{
    Fixture f;
    if (!f.instance.keepHostContext(true))
        GTEST_SKIP() << "no EGL context available";
    // Read after the host context has been set up, so that the last check compares like with like.
    const EGLContext before = TamrelPlatform::currentContext().context;
    ASSERT_EQ(f.instance.about(), PF_Err_NONE);
    EXPECT_TRUE(f.instance.hostContextKept());
    f.fake.control->dropContext = true;
    f.instance.about();
    EXPECT_FALSE(f.instance.hostContextKept());
    EXPECT_EQ(f.instance.hostContextLosses(), 1);
    f.fake.control->dropContext = false;
    // The context is in place again for the next command. The loss count stays at 1, as it adds up
    // losses and is not reset by a good command.
    f.instance.about();
    EXPECT_TRUE(f.instance.hostContextKept());
    EXPECT_EQ(f.instance.hostContextLosses(), 1);
    // The calling thread gets back what it had.
    EXPECT_EQ(TamrelPlatform::currentContext().context, before);
}

TEST(EffectInstance, EventsPassTheirExtraThroughAndPanelSuitesBalance)
{
    Fixture f;
    f.setUp();
    PanelEvent click(f.instance.drawbot(), nullptr, PF_Event_DO_CLICK, PF_Rect{0, 0, 200, 50});
    ASSERT_EQ(f.instance.event(click.extra()), PF_Err_NONE);
    // The very pointer must arrive, not a copy, for what the effect writes there to reach the
    // event.
    EXPECT_EQ(f.fake.control->eventExtra, click.extra());
    // The panel suites come from the instance's drawing host and count in
    // both places; a suite that host misses is refused.
    const void* suite = nullptr;
    SPBasicSuite* basic = f.instance.inData().pica_basicP;
    ASSERT_EQ(basic->AcquireSuite(kPFAppSuite, kPFAppSuiteVersion6, &suite), 0);
    ASSERT_NE(suite, nullptr);
    PF_App_Color colour{};
    // Set after the suite was acquired, so the suite has to look the colour up when called.
    f.instance.drawbot().setBackgroundColor(PF_App_Color{1, 2, 3});
    static_cast<const PF_AppSuite6*>(suite)->PF_AppGetBgColor(&colour);
    EXPECT_EQ(colour.blue, 3);
    EXPECT_EQ(f.instance.drawbot().outstanding(kPFAppSuite, kPFAppSuiteVersion6), 1);
    basic->ReleaseSuite(kPFAppSuite, kPFAppSuiteVersion6);
    EXPECT_EQ(f.instance.drawbot().outstanding(), 0);
    EXPECT_EQ(f.instance.counters().outstandingSuites(), 0);
    f.instance.drawbot().setMissing(kDRAWBOT_PathSuite, 1);
    EXPECT_NE(basic->AcquireSuite(kDRAWBOT_PathSuite, 1, &suite), 0);
    // `suite` still held the earlier pointer, so this shows that a refusal clears it.
    EXPECT_EQ(suite, nullptr);
}
