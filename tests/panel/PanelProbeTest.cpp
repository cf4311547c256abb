// The logo panel end to end: the panel probe plug-in loaded like the host
// loads it, driven through its entry function, drawing through the stand-in
// host's suites into a canvas whose pixels are checked against the mark and
// the panel's layout worked out on the CPU.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FakePanelHost.h"
#include "FakeXdgOpen.h"
#include "LogoReference.h"
#include "PanelTestSupport.h"
#include "TamrelHost/PanelCanvas.h"
#include "TamrelHost/PanelEvent.h"
#include "TamrelPanelSettings.h"

using TamrelHost::PanelCanvas;
using TamrelHost::PanelEvent;

namespace {

// A fresh load of the probe: a copy under a new name, so every test starts
// with the plug-in's statics (the panel colours among them) unset. Copies
// stay loaded until the process ends.
class LoadedProbe {
public:
    // Nothing is thrown when the library or its symbol is missing: mEntry stays null and loaded()
    // reports it. A failed file copy, by contrast, throws from copy_file.
    LoadedProbe()
    {
        // Shared by all instances, so no two copies in this process have the same file name.
        static std::atomic<int> counter{0};
        const std::string copy = mFolder.path() + "/PanelProbe" + std::to_string(counter++) + ".so";
        std::filesystem::copy_file(std::string(TAMREL_PROBE_DIR) + "/PanelProbe.so", copy);
        // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test, and
        // RTLD_LOCAL keeps one copy's symbols from being used to resolve those of the next.
        void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle)
            mEntry = reinterpret_cast<PF_EntryPointFunc>(dlsym(handle, "EntryPointFunc"));
    }

    bool loaded() const { return mEntry != nullptr; }

    // Calls through mEntry without a check, so loaded() must have been true; the fixture's SetUp
    // sees to that. The parameter list and output world are passed as null, which the commands
    // used here have to tolerate.
    PF_Err operator()(PF_Cmd cmd, FakePanelHost& host, void* extra = nullptr)
    {
        return mEntry(cmd, host.in(), host.out(), nullptr, nullptr, extra);
    }

private:
    TempFolder mFolder;
    PF_EntryPointFunc mEntry = nullptr;
};

// Rounds to the nearest level: the accent's 0.435 gives 110.9 and so 111. Channels must lie in
// 0..1, as a larger value would wrap in uint8_t.
PanelCanvas::Pixel ToPixel(const DRAWBOT_ColorRGBA& c)
{
    auto channel = [](float v) { return uint8_t(std::lround(v * 255.0f)); };
    return PanelCanvas::Pixel{channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha)};
}

// The tolerance applies to each channel separately, alpha included, and is inclusive; 0 asks for
// equality. The 8-bit values are promoted to int before subtracting, so differences can be
// negative without wrapping.
bool Near(const PanelCanvas::Pixel& a, const PanelCanvas::Pixel& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The colour the draw test clears its canvas to. It is far from both the background and the
// accent, so a pixel that was never drawn is easy to recognise.
const PanelCanvas::Pixel kRed{255, 0, 0, 255};

class PanelProbeTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a null entry point is never
    // called.
    void SetUp() override { ASSERT_TRUE(probe.loaded()) << "PanelProbe.so not found in " TAMREL_PROBE_DIR; }

    FakePanelHost host;
    LoadedProbe probe;
};

TEST_F(PanelProbeTest, ParameterSetupDeclaresThePanelFirstAndRegistersItsUI)
{
    ASSERT_EQ(probe(PF_Cmd_PARAMS_SETUP, host), 0);
    // One more than the two parameters added, because the host's count includes the input layer at
    // index 0.
    EXPECT_EQ(host.out()->num_params, 3);
    ASSERT_EQ(host.addedParams().size(), 2u);
    const PF_ParamDef& panel = host.addedParams()[0];
    EXPECT_EQ(panel.uu.id, 10000);
    EXPECT_EQ(panel.param_type, PF_Param_NO_DATA);
    EXPECT_STREQ(panel.name, TAMREL_LINK_TEXT);
    EXPECT_EQ(panel.ui_width, 200);
    EXPECT_EQ(panel.ui_height, 50);
    ASSERT_EQ(host.registrations().size(), 1u);
    EXPECT_EQ(host.registrations()[0].events, 7);
}

TEST_F(PanelProbeTest, RefusedParameterStopsSetupBeforeTheRegistration)
{
    // The refusal hits the first parameter added. Setup must return that error at once, without
    // going on to register a UI for a panel that does not exist.
    host.setAddParamResult(PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(probe(PF_Cmd_PARAMS_SETUP, host), PF_Err_OUT_OF_MEMORY);
    EXPECT_TRUE(host.registrations().empty());
}

struct FrameCase {
    const char* what;
    PF_Rect frame;
};

class PanelProbeDrawTest : public PanelProbeTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(PanelProbeDrawTest, DrawsBackgroundMarkAndTextWhereTheLayoutPutsThem)
{
    const PF_Rect f = GetParam().frame;
    // The margins right of and below the frame give drawing that leaves the frame somewhere to
    // land, so that it can be counted instead of being lost at the canvas edge.
    PanelCanvas canvas(f.right + 120, f.bottom + 30);
    canvas.clear({1.0f, 0.0f, 0.0f, 1.0f});
    PanelEvent event(host.drawbot(), &canvas, PF_Event_DRAW, f);

    ASSERT_EQ(probe(PF_Cmd_EVENT, host, event.extra()), 0);
    // To look at the result: TAMREL_PANEL_PNG_DIR=<folder>.
    if (const char* dir = std::getenv("TAMREL_PANEL_PNG_DIR"))
        canvas.writePng(std::string(dir) + "/panel-" + std::to_string(f.left) + "-" + std::to_string(f.top) + ".png");
    EXPECT_EQ(event.record().evt_out_flags, PF_EO_HANDLED_EVENT);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(host.drawbot().problems().empty()) << host.drawbot().problems().front();
    EXPECT_EQ(host.outstandingSuites(), 0);
    EXPECT_EQ(host.drawbot().liveObjects(), 0);

    const PanelCanvas::Pixel background = ToPixel(ExpectedBackground());
    const PanelCanvas::Pixel accent = ToPixel(kExpectedAccent);

    // Outside the frame, left and below: untouched.
    EXPECT_TRUE(Near(canvas.pixel(f.left - 1, f.top + 5), kRed, 0));
    // The frame's bottom and right are exclusive: row f.bottom is already the first one outside.
    EXPECT_TRUE(Near(canvas.pixel(f.left + 5, f.bottom), kRed, 0));
    EXPECT_TRUE(Near(canvas.pixel(f.left + 5, f.top - 1), kRed, 0));

    // The mark: every pixel more than 1.5 pixels from an outline is the
    // accent where the winding number is not zero, the background elsewhere.
    const LogoReference mark;
    int inside = 0, outside = 0, wrong = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 111; ++x) {
            // Measured at the pixel's centre, in coordinates that start at the frame's top left
            // corner.
            const double cx = x + 0.5, cy = y + 0.5;
            // Pixels near an outline are antialiased blends with no single right colour. The
            // second condition matters only for frames narrower than the 111 columns scanned.
            if (mark.distanceToOutline(cx, cy) <= 1.5 || f.left + x >= f.right)
                continue;
            const bool filled = mark.winding(cx, cy) != 0;
            (filled ? inside : outside)++;
            if (!Near(canvas.pixel(f.left + x, f.top + y), filled ? accent : background, 2))
                ++wrong;
        }
    // Without these two counts the test would also pass if the reference skipped every pixel or
    // called them all the same.
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 50);
    EXPECT_EQ(wrong, 0);

    // The text: inked pixels only from 120 to 200 pixels in, on its line.
    const int textLeft = f.left + 120, textEnd = f.left + 200;
    int inked = 0, nearAccent = 0, stray = 0, pastFrame = 0;
    // The scan starts at column 112, clear of the mark's columns 0 to 110, and runs to the canvas
    // edge rather than the frame's, since text may go past the frame.
    for (int y = f.top + 25; y < f.bottom; ++y)
        for (int x = f.left + 112; x < canvas.width(); ++x) {
            // What an undrawn pixel looks like depends on the column: background inside the frame,
            // the cleared red beyond it.
            const PanelCanvas::Pixel expected = x < f.right ? background : kRed;
            const PanelCanvas::Pixel p = canvas.pixel(x, y);
            if (Near(p, expected, 0))
                continue;
            // One pixel of slack on either side allows for antialiased glyph edges. In the narrow
            // frame, starting at 12, ink is accepted from column 131 to 213 although the frame
            // ends at 162.
            if (x < textLeft - 1 || x > textEnd + 1) {
                ++stray;
                continue;
            }
            ++inked;
            // The wide tolerance of 60 admits strokes partly blended with the background; a
            // handful of them is enough to show that the text is drawn in the accent.
            nearAccent += Near(p, accent, 60);
            pastFrame += x >= f.right;
        }
    EXPECT_GT(inked, 40);
    EXPECT_GT(nearAccent, 5);
    EXPECT_EQ(stray, 0);
    // True only for the narrow case, 162 - 12 = 150 wide: the text starts 120 in, so just 30 of
    // its 80 pixels fit inside.
    if (f.right - f.left < 160) {
        EXPECT_GT(pastFrame, 0) << "the text is cut 80 pixels from its start, not at the frame's edge";
    }
}

// The heights are all 50 while the widths are 200, 150 and 380. Different corners show that the
// layout follows the frame's origin, and the wide frame that nothing is stretched to its width.
INSTANTIATE_TEST_SUITE_P(Frames, PanelProbeDrawTest,
                         ::testing::Values(FrameCase{"panel size", {30, 20, 230, 70}},
                                           FrameCase{"narrow", {12, 64, 162, 114}},
                                           FrameCase{"wide", {50, 8, 430, 58}}));

TEST_F(PanelProbeTest, CursorAndClickGoThroughTheEntryFunction)
{
    PanelCanvas canvas(300, 100);
    PanelEvent cursor(host.drawbot(), &canvas, PF_Event_ADJUST_CURSOR, PF_Rect{0, 0, 200, 50});
    EXPECT_EQ(probe(PF_Cmd_EVENT, host, cursor.extra()), 0);
    EXPECT_EQ(cursor.record().u.adjust_cursor.set_cursor, 23);

    FakeXdgOpen xdgOpen;
    PanelEvent click(host.drawbot(), &canvas, PF_Event_DO_CLICK, PF_Rect{0, 0, 200, 50});
    click.setPoint(PF_Point{20, 20});
    EXPECT_EQ(probe(PF_Cmd_EVENT, host, click.extra()), 0);
    EXPECT_EQ(xdgOpen.arguments(), std::string(TAMREL_LINK_ADDRESS) + "\n");
    EXPECT_EQ(click.record().evt_out_flags, 0);
}

TEST_F(PanelProbeTest, ColoursAreReadOnceAfterTheFirstDrawThatCouldReadThem)
{
    PanelCanvas canvas(260, 60);
    const PF_Rect frame{10, 5, 210, 55};
    // Each call builds a new event but reuses the canvas and the loaded probe, so colours kept in
    // the plug-in's statics carry over from one draw to the next.
    auto drawOnce = [&] {
        PanelEvent event(host.drawbot(), &canvas, PF_Event_DRAW, frame);
        return probe(PF_Cmd_EVENT, host, event.extra());
    };

    // Without the app suite the draw fails as a whole and gives everything back.
    host.setMissing(kPFAppSuite, kPFAppSuiteVersion6);
    // The failed draw must not count as the one that read the colours; otherwise the next draw
    // would go on with colours that were never set.
    EXPECT_EQ(drawOnce(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(host.outstandingSuites(), 0);
    EXPECT_EQ(host.drawbot().liveObjects(), 0);
    EXPECT_TRUE(host.drawbot().problems().empty());

    host.setMissing(kPFAppSuite, kPFAppSuiteVersion6, false);
    EXPECT_EQ(drawOnce(), 0);
    // Two pixels in from the top right corner: right of the mark and above the text line, so only
    // the background is drawn there.
    const PanelCanvas::Pixel first = canvas.pixel(frame.right - 2, frame.top + 2);
    EXPECT_TRUE(Near(first, ToPixel(ExpectedBackground()), 1));

    // A later change of the host's colour is not followed.
    host.drawbot().setBackgroundColor(PF_App_Color{0xFFFF, 0xFFFF, 0xFFFF});
    EXPECT_EQ(drawOnce(), 0);
    EXPECT_EQ(drawOnce(), 0);
    // The log covers the whole test: three successful draws, one reading of the colour.
    EXPECT_EQ(host.drawbot().callsOf("PF_AppGetBgColor").size(), 1u);
    EXPECT_TRUE(Near(canvas.pixel(frame.right - 2, frame.top + 2), first, 0));
}

TEST_F(PanelProbeTest, MissingCustomUISuiteFailsTheEventAndReleasesTheDrawingSuites)
{
    host.setMissing(kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1);
    PanelCanvas canvas(260, 60);
    PanelEvent event(host.drawbot(), &canvas, PF_Event_DRAW, PF_Rect{0, 0, 200, 50});
    EXPECT_EQ(probe(PF_Cmd_EVENT, host, event.extra()), PF_Err_BAD_CALLBACK_PARAM);
    // The event fails partway, after other suites may have been acquired, so the error path has to
    // release them as the normal path does.
    EXPECT_EQ(host.outstandingSuites(), 0);
    EXPECT_TRUE(host.drawbot().problems().empty());
}

} // namespace
