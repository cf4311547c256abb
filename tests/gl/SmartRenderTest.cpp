// The smart-render commands: pre-render rectangles, checkouts that fail,
// an output larger than the input, a failing parameter checkout; and the
// empty frame.
#include <gtest/gtest.h>

#include "RoadTestSupport.h"

using namespace TamrelTest;

namespace {

PF_LRect Rect(A_long left, A_long top, A_long right, A_long bottom)
{
    return PF_LRect{left, top, right, bottom};
}

// Compares the edges exactly, so two empty rectangles at different places count as different.
bool Same(const PF_LRect& a, const PF_LRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One row of the table. `inputResult` and `outputBefore` each fill both the result and the maximum
// rectangle, and `outputAfter` is expected in both.
struct PreRenderCase {
    const char* name;
    PF_LRect request;
    PF_LRect inputResult;
    PF_LRect outputBefore;
    PF_Err checkoutError;
    PF_LRect outputAfter;
    PF_Err expected;
};

// Not derived from GLTest, as pre-render deals only with rectangles and needs no GL context.
class PreRender : public ::testing::TestWithParam<PreRenderCase> {};

TEST_P(PreRender, MergesTheInputsRectanglesIntoTheOutput)
{
    const PreRenderCase& c = GetParam();
    FakeHost host;
    host.checkoutLayerError = c.checkoutError;
    host.checkoutLayerResult.result_rect = c.inputResult;
    host.checkoutLayerResult.max_result_rect = c.inputResult;
    PF_PreRenderInput input{};
    input.output_request.rect = c.request;
    input.output_request.channel_mask = 15;
    PF_PreRenderOutput output{};
    // The output starts with rectangles of its own because the merge reads them as well as writing
    // them.
    output.result_rect = c.outputBefore;
    output.max_result_rect = c.outputBefore;

    const PF_Err err = RenderRoad::SmartPreRender(host.inData(), host.outData(), host.preRenderExtra(&input, &output));

    EXPECT_EQ(err, c.expected);
    EXPECT_TRUE(Same(host.lastRequest.rect, c.request));   // the host's request, unchanged
    EXPECT_EQ(host.lastRequest.channel_mask, 15);
    EXPECT_TRUE(Same(output.result_rect, c.outputAfter));
    EXPECT_TRUE(Same(output.max_result_rect, c.outputAfter));
    EXPECT_EQ(output.pre_render_data, nullptr);
}

// Merging takes the outermost edges: (10, 20, 30, 40) with (0, 0, 10, 10) gives (0, 0, 30, 40). An
// empty input has to be skipped instead of merged, or its zeros would stretch (5, 5, 50, 60) to
// (0, 0, 50, 60). After a failed checkout the error comes back unchanged and the input's rectangle
// is not merged.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreRender,
    ::testing::Values(
        PreRenderCase{"EmptyOutputTakesTheInput", Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080), Rect(0, 0, 0, 0),
                      PF_Err_NONE, Rect(0, 0, 1920, 1080), PF_Err_NONE},
        PreRenderCase{"EmptyInputLeavesTheOutput", Rect(0, 0, 100, 100), Rect(0, 0, 0, 0), Rect(5, 5, 50, 60),
                      PF_Err_NONE, Rect(5, 5, 50, 60), PF_Err_NONE},
        PreRenderCase{"BothGiveTheirBounds", Rect(0, 0, 100, 100), Rect(10, 20, 30, 40), Rect(0, 0, 10, 10),
                      PF_Err_NONE, Rect(0, 0, 30, 40), PF_Err_NONE},
        PreRenderCase{"FailedCheckoutLeavesTheOutput", Rect(0, 0, 100, 100), Rect(0, 0, 100, 100),
                      Rect(1, 2, 3, 4), 33, Rect(1, 2, 3, 4), 33}),
    [](const ::testing::TestParamInfo<PreRenderCase>& info) { return std::string(info.param.name); });

class SmartRender : public GLTest {
protected:
    // The worlds are not arguments: they reach the renderer through the host, so a test must set
    // host.smartInput and host.smartOutput first.
    PF_Err render(FakeHost& host, const RenderOptions& options,
                  const std::function<void(RenderFrame&)>& prepare = nullptr)
    {
        return RenderRoad::SmartRender(options, host.inData(), host.outData(), host.smartRenderExtra(), prepare,
                                       IdentityDraw);
    }
};

TEST_F(SmartRender, AFailedCheckoutReturnsItsErrorBeforeAnyGLCall)
{
    // The first round fails the checkout of the input pixels, the second that of the output; both
    // must give the same result.
    for (int failing = 0; failing < 2; ++failing) {
        FakeHost host;
        TestWorld input(PF_PixelFormat_ARGB32, 8, 8, 0);
        TestWorld output(PF_PixelFormat_ARGB32, 8, 8, 0);
        host.smartInput = input.def();
        host.smartOutput = output.def();
        (failing == 0 ? host.checkoutPixelsError : host.checkoutOutputError) = 41;
        HostContext hostContext;
        GLCallCounter calls;
        EXPECT_EQ(render(host, RenderOptions()), 41);
        EXPECT_EQ(calls.total(), 0);
        // The early return must leave the host's context current and, as checked next, give back
        // the suites it acquired.
        EXPECT_TRUE(hostContext.isCurrent());
        EXPECT_TRUE(host.allSuitesReleased());
    }
}

TEST_F(SmartRender, AnOutputLargerThanTheInputGetsTheOverlapAndTheRestCleared)
{
    for (int format : {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64, PF_PixelFormat_ARGB128}) {
        FakeHost host;
        // The output is larger in both directions, leaving 10 columns and 6 rows to clear. The two
        // row paddings differ, so using one world's row size for the other would shift the
        // picture.
        TestWorld input(format, 20, 10, 4);
        TestWorld output(format, 30, 16, 12);
        FillPattern(input);
        // Filled with non-zero bytes, so pixels that are never written cannot pass for cleared
        // ones.
        output.fillBytes(0x77);
        host.smartInput = input.def();
        host.smartOutput = output.def();
        host.worldFormats[input.def()] = format;
        RenderOptions options;
        options.askPixelFormat = true;

        ASSERT_EQ(render(host, options), PF_Err_NONE) << format;

        // One 8-bit step is the tolerance at every depth: 1 unit in 8-bit, 257 in 16-bit and 1/255
        // in float.
        EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0) << format;
        EXPECT_TRUE(ClearedOutside(output, 20, 10)) << format;
        EXPECT_TRUE(output.paddingIntact()) << format;
        EXPECT_EQ(host.liveHandles, 0);
    }
}

TEST_F(SmartRender, AFailedParameterCheckoutStillWritesTheFrameAndIsReturned)
{
    FakeHost host;
    host.setParams({LayerParam(nullptr), FloatSliderParam(12.5), FloatSliderParam(3.0)});
    // Only parameter 1 fails; parameter 2 would give 3.0 if it were still checked out.
    host.checkoutErrors[1] = 77;
    TestWorld input(PF_PixelFormat_ARGB32, 16, 12, 0);
    TestWorld output(PF_PixelFormat_ARGB32, 16, 12, 0);
    FillPattern(input);
    host.smartInput = input.def();
    host.smartOutput = output.def();
    RenderOptions options;
    options.holdGpSuites = true;
    // Runs the callback while the frame has no texture yet, so the checkout fails before the
    // upload and the rendering must go on after it.
    options.prepareBeforeUpload = true;
    // Starting at -1 tells a callback that never ran from one that was given 0.
    double first = -1.0, second = -1.0;

    const PF_Err err = render(host, options, [&](RenderFrame& f) {
        EXPECT_EQ(f.texture, 0u);   // before the upload
        first = f.checkouts.number(1);
        second = f.checkouts.number(2);
    });

    EXPECT_EQ(err, 77);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(second, 0.0);   // not checked out after the failure
    EXPECT_EQ(host.checkedOut, std::vector<int>({1}));
    // A checkout that failed holds nothing, so it must not be checked in.
    EXPECT_TRUE(host.checkedIn.empty());
    EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0);
    EXPECT_TRUE(host.allSuitesReleased());
}

TEST_F(GLTest, AnEmptyFrameRendersNothingAndClearsTheOutput)
{
    FakeHost host;
    TestWorld input(PF_PixelFormat_ARGB32, 0, 0, 0);
    TestWorld output(PF_PixelFormat_ARGB32, 6, 4, 4);
    output.fillBytes(0x42);
    // Shared by the prepare and draw callbacks, so zero at the end means that neither ran.
    int steps = 0;
    GLCallCounter calls;
    EXPECT_EQ(RenderIdentity(host, input, output, RenderOptions(), [&](RenderFrame&) { ++steps; },
                             [&](RenderFrame&) { ++steps; }),
              PF_Err_NONE);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(calls.total(), 0);
    // With a kept area of 0 x 0 every pixel counts as outside, so the whole output must have
    // turned from 0x42 to 0.
    EXPECT_TRUE(ClearedOutside(output, 0, 0));
    EXPECT_TRUE(output.paddingIntact());

    // With both worlds empty there is not even anything to clear, and that is still no error.
    TestWorld emptyOutput(PF_PixelFormat_ARGB32, 0, 0, 0);
    EXPECT_EQ(RenderIdentity(host, input, emptyOutput), PF_Err_NONE);
}

} // namespace
