// The draw event of the logo panel, checked through the stand-in host's log
// of drawing calls.
#include <gtest/gtest.h>

#include <cstring>

#include "DrawLog.h"
#include "FakePanelHost.h"
#include "Panel/SorrelPaintHelper.h"
#include "PanelTestSupport.h"
#include "TamrelHost/PanelCanvas.h"
#include "TamrelHost/PanelEvent.h"
#include "TamrelPanelSettings.h"

using Tamrel::UnitTest::SorrelPaintHelper;
using TamrelHost::DrawbotCall;
using TamrelHost::PanelCanvas;
using TamrelHost::PanelEvent;

namespace {

// Compares floats with a tolerance of a few units in the last place, not bit for bit.
void ExpectColour(const DRAWBOT_ColorRGBA& actual, const DRAWBOT_ColorRGBA& expected)
{
    EXPECT_FLOAT_EQ(actual.red, expected.red);
    EXPECT_FLOAT_EQ(actual.green, expected.green);
    EXPECT_FLOAT_EQ(actual.blue, expected.blue);
    EXPECT_FLOAT_EQ(actual.alpha, expected.alpha);
}

// Every point (x, y pair) a path step adds.
std::vector<std::pair<double, double>> PointsOf(const DrawbotCall& step)
{
    // Steps that carry no points, such as Close, give an empty list. BezierTo gives three pairs,
    // two control points and the end, and a curve never leaves the hull of these and its start, so
    // bounds that hold for the pairs hold for the curve.
    std::vector<std::pair<double, double>> points;
    if (step.function == "MoveTo" || step.function == "LineTo" || step.function == "BezierTo")
        for (std::size_t i = 0; i + 1 < step.args.size(); i += 2)
            points.emplace_back(step.args[i], step.args[i + 1]);
    return points;
}

// Nothing left behind: objects released before their suites, every suite
// given back, no misuse seen by the host.
void ExpectCleanProtocol(FakePanelHost& host)
{
    const auto& calls = host.drawbot().calls();
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(host.drawbot().problems().empty()) << host.drawbot().problems().front();
    EXPECT_EQ(host.drawbot().liveObjects(), 0);
    EXPECT_EQ(host.outstandingSuites(), 0);
    const int lastObjectRelease = LastIndexOf(calls, "ReleaseObject");
    const int supplierRelease = FirstIndexOf(calls, "ReleaseSuite", kDRAWBOT_SupplierSuite);
    // A negative index stands for no such call: a draw that made no objects has no order to check.
    // Otherwise the last object must go before the supplier suite does, the same rule
    // HostDrawbotTest sees reported as "still alive".
    if (lastObjectRelease >= 0) {
        ASSERT_GE(supplierRelease, 0);
        EXPECT_LT(lastObjectRelease, supplierRelease);
    }
}

// The frame is left, top, right, bottom in window coordinates; the font size is what the host
// reports as its default, so the test can tell whether the panel asks for it.
struct DrawCase {
    PF_Rect frame;
    float fontSize;
};

class PanelDrawTest : public ::testing::TestWithParam<DrawCase> {
protected:
    FakePanelHost host;
    PanelCanvas canvas{600, 500};
};

TEST_P(PanelDrawTest, FillsFrameThenMarkThenDrawsLinkText)
{
    const DrawCase c = GetParam();
    host.drawbot().setDefaultFontSize(c.fontSize);
    PanelEvent event(host.drawbot(), &canvas, PF_Event_DRAW, c.frame);
    // Set beforehand so that a handler which merely adds its flag would leave both set and fail
    // the equality below.
    event.extra()->evt_out_flags = PF_EO_UPDATE_NOW;

    ASSERT_EQ(SorrelPaintHelper::HandleUIEvent(host.in(), host.out(), nullptr, nullptr, event.extra()), 0);
    EXPECT_EQ(event.record().evt_out_flags, PF_EO_HANDLED_EVENT);   // assigned, not added

    const auto& calls = host.drawbot().calls();
    const std::vector<LoggedFill> fills = Fills(calls);
    // Stops here on any other number, since both fills are indexed below.
    ASSERT_EQ(fills.size(), 2u);

    // The background: one rectangle exactly over the frame, in the host's colour.
    const LoggedFill& background = fills[0];
    ASSERT_EQ(background.pathSteps.size(), 1u);
    ASSERT_EQ(background.pathSteps[0].function, "AddRect");
    // AddRect takes width and height where the frame holds right and bottom: the first frame, {37,
    // 121, 237, 171}, must give 37, 121, 200, 50.
    const std::vector<double> rect = background.pathSteps[0].args;
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_EQ(rect[0], c.frame.left);
    EXPECT_EQ(rect[1], c.frame.top);
    EXPECT_EQ(rect[2], c.frame.right - c.frame.left);
    EXPECT_EQ(rect[3], c.frame.bottom - c.frame.top);
    ExpectColour(background.colour, ExpectedBackground());
    EXPECT_EQ(background.fillType, kDRAWBOT_FillType_Winding);

    // The mark: ten sub-paths, each begun by a move and closed, every point
    // inside the mark's bounds from the frame's corner, whatever the frame's width.
    const LoggedFill& mark = fills[1];
    ExpectColour(mark.colour, kExpectedAccent);
    EXPECT_EQ(mark.fillType, kDRAWBOT_FillType_Winding);
    const auto subPaths = SubPaths(mark.pathSteps);
    ASSERT_EQ(subPaths.size(), 10u);
    for (const auto& sub : subPaths) {
        // A move, at least one line or curve, and the close.
        ASSERT_GE(sub.size(), 3u);
        EXPECT_EQ(sub.front().function, "MoveTo");
        EXPECT_EQ(sub.back().function, "Close");
        for (const DrawbotCall& step : sub)
            for (const auto& p : PointsOf(step)) {
                EXPECT_GE(p.first, c.frame.left);
                // Measured from the frame's left edge, not from zero: in the frame starting at -40
                // the mark must lie from -40 up to but not including 71.
                EXPECT_LT(p.first, c.frame.left + 111);
                EXPECT_GE(p.second, c.frame.top);
                EXPECT_LT(p.second, c.frame.top + 41);
            }
    }

    // The link text: 120 pixels in, baseline centred on the 15-pixel line at
    // 30 pixels down, cut 80 pixels from its start (not at the frame's edge).
    const auto strings = host.drawbot().callsOf("DrawString");
    ASSERT_EQ(strings.size(), 1u);
    const DrawbotCall& text = strings[0];
    EXPECT_EQ(text.text, TAMREL_LINK_TEXT);
    ASSERT_GE(text.args.size(), 5u);
    // The second frame ends at 150 while its text may run from 120 to 200, which shows that the
    // width comes from the layout and not from the frame.
    EXPECT_EQ(text.args[0], float(c.frame.left + 120));
    const double size = c.fontSize;
    // With the top at 121 and size 12 this is 151 + 1.5 + 12 = 164.5. A font taller than the line
    // moves up instead: top 300 and size 17.25 give 330 - 1.125 + 17.25 = 346.125.
    EXPECT_EQ(text.args[1], float(double(c.frame.top + 30) + (15.0 - size) * 0.5 + size));
    EXPECT_EQ(text.args[2], kDRAWBOT_TextAlignment_Left);
    EXPECT_EQ(text.args[3], kDRAWBOT_TextTruncation_End);
    EXPECT_EQ(text.args[4], 80.0);
    const auto fonts = host.drawbot().callsOf("NewDefaultFont");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].args[0], c.fontSize);
    // The text's brush is the accent.
    const auto brushes = host.drawbot().callsOf("NewBrush");
    // The second object of NewBrush is matched with the second of DrawString to find the brush the
    // text used. There is no break, so if a handle is logged more than once, its last brush
    // decides.
    bool textBrushIsAccent = false;
    for (const DrawbotCall& brush : brushes)
        if (brush.objects.size() == 2 && brush.objects[1] == text.objects[1])
            textBrushIsAccent = brush.args == std::vector<double>{kExpectedAccent.red, kExpectedAccent.green,
                                                                 kExpectedAccent.blue, kExpectedAccent.alpha};
    EXPECT_TRUE(textBrushIsAccent);

    ExpectCleanProtocol(host);
    // One draw asks for the reference once and uses it for all its drawing.
    EXPECT_EQ(host.drawbot().callsOf("PF_GetDrawingReference").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Frames, PanelDrawTest,
                         ::testing::Values(DrawCase{{37, 121, 237, 171}, 12.0f},   // away from the origin
                                           DrawCase{{0, 0, 150, 50}, 9.5f},        // narrower than the panel
                                           DrawCase{{-40, 300, 280, 350}, 17.25f}, // wider, left of the window
                                           DrawCase{{5, 7, 205, 57}, 15.0f}));

class PanelDrawFailureTest : public ::testing::Test {
protected:
    // Builds a new event for each call, so a test can draw several times on one host. The flags
    // are copied out because the event is gone when the call returns.
    PF_Err draw()
    {
        PanelEvent event(host.drawbot(), &canvas, PF_Event_DRAW, kFrame);
        PF_Err err = SorrelPaintHelper::HandleUIEvent(host.in(), host.out(), nullptr, nullptr, event.extra());
        outFlags = event.record().evt_out_flags;
        return err;
    }

    const PF_Rect kFrame{20, 40, 220, 90};
    FakePanelHost host;
    PanelCanvas canvas{300, 150};
    // Stays -1 until a draw has returned, so a handler that throws cannot look as if it had set
    // the flags.
    A_long outFlags = -1;
};

struct MissingSuite {
    const char* name;
    A_long version;
};

// Takes the frame, host and draw() from the failure fixture and adds only the parameter, the suite
// to leave out.
class PanelMissingDrawbotSuiteTest : public PanelDrawFailureTest, public ::testing::WithParamInterface<MissingSuite> {};

TEST_P(PanelMissingDrawbotSuiteTest, FailsWithTheAcquisitionErrorAndReleasesWhatWasAcquired)
{
    const MissingSuite missing = GetParam();
    host.setMissing(missing.name, missing.version);

    // The failure has to come back as a return value: an exception here would fail the test,
    // unlike the custom-UI suite below, whose absence is thrown.
    EXPECT_EQ(draw(), PF_Err_BAD_CALLBACK_PARAM);

    char message[256];
    std::snprintf(message, sizeof(message), "Not able to acquire FX Suite-%s-%d", missing.name, int(missing.version));
    EXPECT_STREQ(host.out()->return_msg, message);
    // Tested as a bit, as other output flags may be set along with it.
    EXPECT_TRUE(host.out()->out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_EQ(host.drawbot().callsOf("FillPath").size(), 0u);
    EXPECT_EQ(host.drawbot().callsOf("DrawString").size(), 0u);
    // Each suite obtained before the missing one is given back once, the
    // missing one and those after it never.
    EXPECT_EQ(host.outstandingSuites(), 0);
    EXPECT_TRUE(host.drawbot().problems().empty()) << host.drawbot().problems().front();
    // The refused request is in the log with a "+", so its "-" must be absent: releasing a suite
    // that was never obtained would upset the host's count. The entry is spelled as FakePanelHost
    // writes it.
    for (const std::string& entry : host.suiteLog())
        EXPECT_NE(entry, "-" + std::string(missing.name) + "/" + std::to_string(missing.version));
}

INSTANTIATE_TEST_SUITE_P(Suites, PanelMissingDrawbotSuiteTest,
                         ::testing::Values(MissingSuite{kDRAWBOT_DrawSuite, 1}, MissingSuite{kDRAWBOT_SupplierSuite, 1},
                                           MissingSuite{kDRAWBOT_SurfaceSuite, 2},
                                           MissingSuite{kDRAWBOT_PathSuite, 1}));

TEST_F(PanelDrawFailureTest, MissingCustomUISuiteThrowsHostError13AndReleasesTheDrawingSuites)
{
    host.setMissing(kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1);
    PanelEvent event(host.drawbot(), &canvas, PF_Event_DRAW, kFrame);
    try {
        SorrelPaintHelper::HandleUIEvent(host.in(), host.out(), nullptr, nullptr, event.extra());
        // Reached only if nothing was thrown; FAIL also leaves the test, so the checks after the
        // catch do not run then.
        FAIL() << "no error thrown";
    } catch (int code) {
        EXPECT_EQ(code, 13);
    }
    // The suites were obtained before the throw, so they must be given back while the exception is
    // on its way out, not by code after the call.
    EXPECT_EQ(host.outstandingSuites(), 0);
    EXPECT_TRUE(host.drawbot().problems().empty());
    EXPECT_EQ(host.drawbot().callsOf("FillPath").size(), 0u);
}

TEST_F(PanelDrawFailureTest, FailedDrawingReferenceIsTheResultNothingIsDrawnEventStillHandled)
{
    // The drawing reference is the first link in the chain: without it neither supplier nor
    // surface can be asked for, so GetSupplier must not be called at all.
    host.drawbot().failCall("PF_GetDrawingReference", PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(draw(), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(outFlags, PF_EO_HANDLED_EVENT);
    EXPECT_EQ(host.drawbot().callsOf("GetSupplier").size(), 0u);
    EXPECT_EQ(host.drawbot().callsOf("NewPath").size(), 0u);
    EXPECT_EQ(host.outstandingSuites(), 0);
}

TEST_F(PanelDrawFailureTest, FailedSupplierIsTheResultAndNothingIsMade)
{
    // The reference works here and the next link fails. Paths and brushes come from the supplier,
    // so none may be requested, yet the suites still go back in order.
    host.drawbot().failCall("GetSupplier", PF_Err_INVALID_CALLBACK);
    EXPECT_EQ(draw(), PF_Err_INVALID_CALLBACK);
    EXPECT_EQ(outFlags, PF_EO_HANDLED_EVENT);
    EXPECT_EQ(host.drawbot().callsOf("NewPath").size(), 0u);
    EXPECT_EQ(host.drawbot().callsOf("NewBrush").size(), 0u);
    EXPECT_EQ(host.drawbot().callsOf("FillPath").size(), 0u);
    EXPECT_EQ(host.drawbot().callsOf("DrawString").size(), 0u);
    ExpectCleanProtocol(host);
}

TEST_F(PanelDrawFailureTest, WithoutASurfaceNothingIsDrawnButEverythingMadeIsReleased)
{
    host.drawbot().failCall("GetSurface", PF_Err_INVALID_CALLBACK);
    EXPECT_EQ(draw(), 0);   // only the reference and the supplier decide the result
    EXPECT_EQ(outFlags, PF_EO_HANDLED_EVENT);
    EXPECT_EQ(host.drawbot().callsOf("FillPath").size(), 0u);
    EXPECT_EQ(host.drawbot().callsOf("DrawString").size(), 0u);
    // Shows that objects were made before the lack of a surface mattered; otherwise the clean-up
    // check below would have nothing to prove.
    EXPECT_GT(host.drawbot().callsOf("NewPath").size(), 0u);
    ExpectCleanProtocol(host);
}

TEST_F(PanelDrawFailureTest, WithoutAFontTheTextIsSkippedAndTheRestDrawn)
{
    host.drawbot().failCall("NewDefaultFont", PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(draw(), 0);
    // The background and the mark need no font, so both fills remain and the failure does not
    // reach the result.
    EXPECT_EQ(Fills(host.drawbot().calls()).size(), 2u);
    EXPECT_EQ(host.drawbot().callsOf("DrawString").size(), 0u);
    ExpectCleanProtocol(host);
}

TEST_F(PanelDrawFailureTest, FailedReleaseIsReturnedNotThrownAndTheRestIsStillReleased)
{
    // Only one release is made to fail; the ones after it must still be tried, which leaves
    // exactly one object alive. ExpectCleanProtocol cannot be used here because it demands none.
    host.drawbot().failCall("ReleaseObject", PF_Err_INTERNAL_STRUCT_DAMAGED, 1);
    // Starts at a value that is not the expected error, so a throw that skips the assignment shows
    // up in the next check as well.
    PF_Err err = -1;
    EXPECT_NO_THROW(err = draw());
    EXPECT_EQ(err, PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(outFlags, PF_EO_HANDLED_EVENT);
    EXPECT_EQ(host.outstandingSuites(), 0);
    // Every object but the one whose release failed was released.
    EXPECT_EQ(host.drawbot().liveObjects(), 1);
}

// The colour is kept for the whole process, not per host. That works across tests because each
// FakePanelHost sets the same kHostPanelColour; a test giving its host another colour would depend
// on which test drew first.
TEST_F(PanelDrawFailureTest, PanelColoursAreReadFromTheHostOnce)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(draw(), 0);
    // At most once in this process (an earlier test may have read them).
    EXPECT_LE(host.drawbot().callsOf("PF_AppGetBgColor").size(), 1u);
    const std::vector<LoggedFill> fills = Fills(host.drawbot().calls());
    // Three draws of two fills each. The backgrounds are at 0, 2 and 4, which is why the loop
    // steps by two, and the later ones must match although the host is not asked again.
    ASSERT_EQ(fills.size(), 6u);
    for (std::size_t i = 0; i < fills.size(); i += 2)
        ExpectColour(fills[i].colour, ExpectedBackground());
}

} // namespace
