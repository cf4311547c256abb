// The stand-in host's drawing suites: what they draw into the canvas and
// which misuses they catch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TamrelHost/DrawbotHost.h"
#include "TamrelHost/PanelCanvas.h"
#include "TamrelHost/PanelEvent.h"

using TamrelHost::DrawbotHost;
using TamrelHost::PanelCanvas;
using TamrelHost::PanelEvent;

namespace {

// The four drawing suites and the drawing reference of one draw event.
class HostDrawbotTest : public ::testing::Test {
protected:
    // Leaves the four drawing suites acquired for the test body. The custom-UI suite is needed
    // only to turn the event's context into a drawing reference, so it goes back at once and
    // releaseSuites does not list it.
    void SetUp() override
    {
        draw = static_cast<const DRAWBOT_DrawbotSuite1*>(host.acquireSuite(kDRAWBOT_DrawSuite, 1));
        supplierSuite = static_cast<const DRAWBOT_SupplierSuite1*>(host.acquireSuite(kDRAWBOT_SupplierSuite, 1));
        surfaceSuite = static_cast<const DRAWBOT_SurfaceSuite2*>(host.acquireSuite(kDRAWBOT_SurfaceSuite, 2));
        pathSuite = static_cast<const DRAWBOT_PathSuite1*>(host.acquireSuite(kDRAWBOT_PathSuite, 1));
        const auto* customUI =
            static_cast<const PF_EffectCustomUISuite1*>(host.acquireSuite(kPFEffectCustomUISuite, 1));
        // The suite pointers are used right below and in every test, so a missing one has to stop
        // the test here.
        ASSERT_TRUE(draw && supplierSuite && surfaceSuite && pathSuite && customUI);
        ASSERT_EQ(customUI->PF_GetDrawingReference(event.extra()->contextH, &drawRef), 0);
        ASSERT_EQ(draw->GetSupplier(drawRef, &supplier), 0);
        ASSERT_EQ(draw->GetSurface(drawRef, &surface), 0);
        host.releaseSuite(kPFEffectCustomUISuite, 1);
    }

    // Not called by the fixture itself: a test calls it once its objects are released, because the
    // host reports an object that outlives the supplier suite.
    void releaseSuites()
    {
        host.releaseSuite(kDRAWBOT_DrawSuite, 1);
        host.releaseSuite(kDRAWBOT_SupplierSuite, 1);
        host.releaseSuite(kDRAWBOT_SurfaceSuite, 2);
        host.releaseSuite(kDRAWBOT_PathSuite, 1);
    }

    // The caller owns the brush and gives it back with ReleaseObject; the same holds for path().
    DRAWBOT_BrushRef brush(const DRAWBOT_ColorRGBA& colour)
    {
        DRAWBOT_BrushRef ref = nullptr;
        EXPECT_EQ(supplierSuite->NewBrush(supplier, &colour, &ref), 0);
        return ref;
    }

    DRAWBOT_PathRef path()
    {
        DRAWBOT_PathRef ref = nullptr;
        EXPECT_EQ(supplierSuite->NewPath(supplier, &ref), 0);
        return ref;
    }

    // Adds one closed loop to the path without replacing what it holds, so two calls nest two
    // loops in one path. Both directions start at (x0, y0); with y growing downwards, going to
    // (x1, y0) first runs clockwise on screen. Only this direction decides whether the loop counts
    // +1 or -1 under the winding rule.
    void square(DRAWBOT_PathRef p, float x0, float y0, float x1, float y1, bool clockwise)
    {
        pathSuite->MoveTo(p, x0, y0);
        if (clockwise) {
            pathSuite->LineTo(p, x1, y0);
            pathSuite->LineTo(p, x1, y1);
            pathSuite->LineTo(p, x0, y1);
        } else {
            pathSuite->LineTo(p, x0, y1);
            pathSuite->LineTo(p, x1, y1);
            pathSuite->LineTo(p, x1, y0);
        }
        pathSuite->Close(p);
    }

    // The event is built from the host and the canvas, so both must be declared before it; members
    // are built in this order and destroyed in reverse.
    DrawbotHost host;
    PanelCanvas canvas{120, 80};
    PanelEvent event{host, &canvas, PF_Event_DRAW, PF_Rect{0, 0, 120, 80}};
    const DRAWBOT_DrawbotSuite1* draw = nullptr;
    const DRAWBOT_SupplierSuite1* supplierSuite = nullptr;
    const DRAWBOT_SurfaceSuite2* surfaceSuite = nullptr;
    const DRAWBOT_PathSuite1* pathSuite = nullptr;
    DRAWBOT_DrawRef drawRef = nullptr;
    DRAWBOT_SupplierRef supplier = nullptr;
    DRAWBOT_SurfaceRef surface = nullptr;
};

// Allows one step per channel for rounding: a brush component of 0.5 is 127.5 on the 0 to 255
// scale and may land on 127 or 128.
void ExpectPixel(const PanelCanvas& canvas, int x, int y, int r, int g, int b, int a)
{
    const PanelCanvas::Pixel p = canvas.pixel(x, y);
    EXPECT_NEAR(p.r, r, 1) << x << "," << y;
    EXPECT_NEAR(p.g, g, 1) << x << "," << y;
    EXPECT_NEAR(p.b, b, 1) << x << "," << y;
    EXPECT_NEAR(p.a, a, 1) << x << "," << y;
}

TEST_F(HostDrawbotTest, RectangleFillsExactlyItsPixels)
{
    DRAWBOT_BrushRef b = brush({1.0f, 0.5f, 0.0f, 1.0f});
    DRAWBOT_PathRef p = path();
    // Left, top, width, height: the columns run from 10 to 10 + 30 - 1 = 39 and the rows from 20
    // to 20 + 15 - 1 = 34. The probes below take two opposite corner pixels inside, then the first
    // pixel beyond the left, right and bottom edges, which must stay fully transparent with no
    // soft edge.
    const DRAWBOT_RectF32 rect{10, 20, 30, 15};
    pathSuite->AddRect(p, &rect);
    ASSERT_EQ(surfaceSuite->FillPath(surface, b, p, kDRAWBOT_FillType_Winding), 0);
    ExpectPixel(canvas, 10, 20, 255, 128, 0, 255);
    ExpectPixel(canvas, 39, 34, 255, 128, 0, 255);
    ExpectPixel(canvas, 9, 25, 0, 0, 0, 0);
    ExpectPixel(canvas, 40, 25, 0, 0, 0, 0);
    ExpectPixel(canvas, 20, 35, 0, 0, 0, 0);
    supplierSuite->ReleaseObject(b);
    supplierSuite->ReleaseObject(p);
    // The objects are released first, so the host has no problem to report and no live object to
    // count.
    releaseSuites();
    EXPECT_TRUE(host.problems().empty());
    EXPECT_EQ(host.liveObjects(), 0);
}

TEST_F(HostDrawbotTest, WindingRuleFillsNestedSameWayLoopsEvenOddCutsThem)
{
    struct Case {
        bool innerClockwise;
        DRAWBOT_FillType rule;
        bool centreFilled;
    };
    // The outer loop counts 1 at the centre. An inner loop the same way makes 2, the opposite way
    // 0. The winding rule fills wherever the count is not zero, so only the first case fills;
    // even-odd needs an odd count, and both 2 and 0 are even.
    const Case cases[] = {{true, kDRAWBOT_FillType_Winding, true},
                          {false, kDRAWBOT_FillType_Winding, false},
                          {true, kDRAWBOT_FillType_EvenOdd, false},
                          {false, kDRAWBOT_FillType_EvenOdd, false}};
    for (const Case& c : cases) {
        // The cases share one canvas, so the blue centre of the first would otherwise still be
        // there when the second expects a hole.
        canvas.clear({0, 0, 0, 0});
        DRAWBOT_BrushRef b = brush({0.0f, 0.0f, 1.0f, 1.0f});
        DRAWBOT_PathRef p = path();
        square(p, 10, 10, 70, 70, true);
        square(p, 30, 30, 50, 50, c.innerClockwise);
        ASSERT_EQ(surfaceSuite->FillPath(surface, b, p, c.rule), 0);
        ExpectPixel(canvas, 15, 15, 0, 0, 255, 255);                       // ring
        // An unfilled centre must be fully transparent, so blue and alpha switch together.
        ExpectPixel(canvas, 40, 40, 0, 0, c.centreFilled ? 255 : 0, c.centreFilled ? 255 : 0);
        supplierSuite->ReleaseObject(b);
        supplierSuite->ReleaseObject(p);
    }
}

TEST_F(HostDrawbotTest, BezierCircleCoversItsInsideOnly)
{
    // A circle of radius 20 around (60, 40) from four cubic quarter arcs.
    const float cx = 60, cy = 40, r = 20, k = 0.5522847f * r;
    // The factor 0.5522847 is the usual control-point distance for a quarter circle drawn as one
    // cubic; here it gives about 11.05. Each arc ends where the next begins, and the last returns
    // to (80, 40), so Close has no gap to bridge.
    DRAWBOT_PathRef p = path();
    pathSuite->MoveTo(p, cx + r, cy);
    pathSuite->BezierTo(p, cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    pathSuite->BezierTo(p, cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    pathSuite->BezierTo(p, cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    pathSuite->BezierTo(p, cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    pathSuite->Close(p);
    DRAWBOT_BrushRef b = brush({0.0f, 1.0f, 0.0f, 1.0f});
    ASSERT_EQ(surfaceSuite->FillPath(surface, b, p, kDRAWBOT_FillType_Winding), 0);
    // Pixel centres well inside and well outside the circle (by more than a pixel).
    for (int y = 0; y < canvas.height(); y += 3)
        for (int x = 0; x < canvas.width(); x += 3) {
            // Measured from the pixel's centre, hence the 0.5. Pixels between 18.5 and 21.5 from
            // the middle are left unchecked, since the edge may cover them in part.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d < r - 1.5)
                ExpectPixel(canvas, x, y, 0, 255, 0, 255);
            else if (d > r + 1.5)
                ExpectPixel(canvas, x, y, 0, 0, 0, 0);
        }
    supplierSuite->ReleaseObject(b);
    supplierSuite->ReleaseObject(p);
}

TEST_F(HostDrawbotTest, TextIsDrawnRightOfItsOriginAndCutAtTheTruncationWidth)
{
    DRAWBOT_BrushRef b = brush({1.0f, 1.0f, 1.0f, 1.0f});
    DRAWBOT_FontRef font = nullptr;
    float size = 0;
    ASSERT_EQ(supplierSuite->GetDefaultFontSize(supplier, &size), 0);
    ASSERT_EQ(supplierSuite->NewDefaultFont(supplier, size, &font), 0);
    // Twelve wide letters, chosen against a width of 40 so that the string cannot fit and has to
    // be cut. The closing zero ends the string.
    const DRAWBOT_UTF16Char text[] = {'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W', 0};
    const DRAWBOT_PointF32 origin{20.0f, 50.0f};
    ASSERT_EQ(surfaceSuite->DrawString(surface, b, font, text, &origin, kDRAWBOT_TextAlignment_Left,
                                       kDRAWBOT_TextTruncation_End, 40.0f),
              0);
    int inked = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y).a > 0) {
                ++inked;
                // The text starts at 20 and may run to 20 + 40 = 60; two pixels are allowed on
                // either side, which gives 18 and 62.
                EXPECT_GE(x, 18);
                EXPECT_LE(x, 62);               // origin + truncation width (+ a pixel of anti-aliasing)
                EXPECT_LE(y, 50 + int(size));   // near the baseline
                EXPECT_GE(y, 50 - int(size) - 2);
            }
    // Without a minimum, a canvas left empty would pass the loop above, as its checks run only on
    // inked pixels.
    EXPECT_GT(inked, 20);
    const auto calls = host.callsOf("DrawString");
    ASSERT_EQ(calls.size(), 1u);
    // The log keeps the whole string as it was passed, while the last argument holds the number of
    // characters really drawn. It must be above 0 and below 12 for the cut to have taken place.
    EXPECT_EQ(calls[0].text, "WWWWWWWWWWWW");
    EXPECT_LT(calls[0].args.back(), 12.0);   // fewer characters drawn than given
    EXPECT_GT(calls[0].args.back(), 0.0);
    supplierSuite->ReleaseObject(b);
    supplierSuite->ReleaseObject(font);
}

TEST_F(HostDrawbotTest, MisusesAreCaught)
{
    // Each wrong step adds one problem, and the checks below read them by position, so the order
    // of the steps matters: second release, use after release, brush left alive, suite released
    // too often.
    DRAWBOT_PathRef p = path();
    EXPECT_EQ(supplierSuite->ReleaseObject(p), 0);
    EXPECT_NE(supplierSuite->ReleaseObject(p), 0);                  // released twice
    EXPECT_NE(pathSuite->MoveTo(p, 1, 1), 0);                       // used after release
    DRAWBOT_BrushRef kept = brush({1, 1, 1, 1});
    // The brush is still alive when the supplier suite goes back; that is the third problem, and
    // also the one live object counted below.
    releaseSuites();                                                // brush outlives its supplier suite
    host.releaseSuite(kDRAWBOT_PathSuite, 1);                       // released without being held
    EXPECT_EQ(host.liveObjects(), 1);
    // Has to stop the test on a mismatch, because the next lines index the list up to 3.
    ASSERT_EQ(host.problems().size(), 4u);
    EXPECT_NE(host.problems()[0].find("ReleaseObject"), std::string::npos);
    EXPECT_NE(host.problems()[1].find("MoveTo"), std::string::npos);
    EXPECT_NE(host.problems()[2].find("still alive"), std::string::npos);
    EXPECT_NE(host.problems()[3].find("not acquired"), std::string::npos);
    DRAWBOT_PathRef late = nullptr;
    // The function pointers can still be called after the release, so the host itself has to
    // notice the call; it becomes the fifth problem.
    supplierSuite->NewPath(supplier, &late);                        // through a suite no longer held
    EXPECT_NE(host.problems().back().find("not acquired"), std::string::npos);
    (void)kept;
}

TEST(HostDrawbotSuitesTest, HandsOutOnlyItsSuitesAndHonoursMissingOnes)
{
    DrawbotHost host;
    EXPECT_NE(host.acquireSuite(kPFAppSuite, 6), nullptr);
    // The version is part of the match: the app suite exists as 6 and is refused as 5.
    EXPECT_EQ(host.acquireSuite(kPFAppSuite, 5), nullptr);
    EXPECT_EQ(host.acquireSuite("PF ANSI Suite", 1), nullptr);
    host.setMissing(kDRAWBOT_PathSuite, 1);
    EXPECT_EQ(host.acquireSuite(kDRAWBOT_PathSuite, 1), nullptr);
    // Refused requests are not counted, so only the app suite is outstanding.
    EXPECT_EQ(host.outstanding(), 1);
    EXPECT_TRUE(host.releaseSuite(kPFAppSuite, 6));
    // False tells the caller that the suite belongs to someone else; FakePanelHost::ReleaseSuite
    // depends on this to count its own suite.
    EXPECT_FALSE(host.releaseSuite("PF ANSI Suite", 1));
    EXPECT_EQ(host.outstanding(), 0);
}

TEST(HostDrawbotSuitesTest, ActiveHostIsTheChosenOneElseTheNewestAlive)
{
    // Holds only while no other host is alive in the process, so a host kept in a static object
    // would break this test.
    EXPECT_EQ(DrawbotHost::active(), nullptr);
    DrawbotHost second;
    {
        // Despite its name this host is built after the other, so being the newest it is active
        // without being chosen.
        DrawbotHost first;
        EXPECT_EQ(DrawbotHost::active(), &first);
        second.makeActive();
        EXPECT_EQ(DrawbotHost::active(), &second);
        // Chosen and then destroyed at the end of the block: the choice must not outlive the host,
        // and the remaining one becomes active again.
        first.makeActive();
    }
    EXPECT_EQ(DrawbotHost::active(), &second);
}

} // namespace
