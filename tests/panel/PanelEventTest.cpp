// Routing of the panel's events, its parameter and its custom-UI registration.
#include <gtest/gtest.h>

#include <cstring>

#include "FakePanelHost.h"
#include "Helper/ParamDeclarer.h"
#include "Panel/SorrelPaintHelper.h"
#include "PanelTestSupport.h"
#include "TamrelHost/PanelCanvas.h"
#include "TamrelHost/PanelEvent.h"
#include "TamrelPanelSettings.h"

using Tamrel::UnitTest::ParamDeclarer;
using Tamrel::UnitTest::SorrelPaintHelper;
using TamrelHost::PanelCanvas;
using TamrelHost::PanelEvent;

namespace {

// Written left, top, right, bottom: 264 - 64 = 200 wide and 260 - 210 = 50 high, the size the
// panel parameter declares, and well inside the 400 by 300 canvases.
const PF_Rect kFrame{64, 210, 264, 260};
// Put into evt_out_flags before an event is sent. Starting from 0 could not tell a handler that
// wrote 0 from one that wrote nothing.
const A_long kUntouchedFlags = 0x40;
// Any value works as long as it differs from 23, the cursor the panel sets when it does handle the
// event.
const PF_CursorType kUntouchedCursor = 7;

struct IgnoredEvent {
    const char* what;
    PF_WindowType window;
    PF_EventType type;
    PF_EffectArea area;
};

// The opener is a member even though no case should reach it: a click that did get through is
// recorded and fails the test instead of starting a browser.
class PanelIgnoredEventTest : public ::testing::TestWithParam<IgnoredEvent> {
protected:
    FakePanelHost host;
    PanelCanvas canvas{400, 300};
    RecordingOpener opener;
};

TEST_P(PanelIgnoredEventTest, ReturnsZeroAndChangesNothing)
{
    const IgnoredEvent e = GetParam();
    PanelEvent event(host.drawbot(), &canvas, e.type, kFrame, e.window, e.area);
    event.extra()->evt_out_flags = kUntouchedFlags;
    // The cursor field belongs to the union u, so it is preset and checked only for cursor events;
    // writing it for a click or a key would overwrite that event's own data.
    if (e.type == PF_Event_ADJUST_CURSOR)
        event.extra()->u.adjust_cursor.set_cursor = kUntouchedCursor;

    EXPECT_EQ(SorrelPaintHelper::HandleUIEvent(host.in(), host.out(), nullptr, nullptr, event.extra()), 0) << e.what;
    EXPECT_EQ(event.record().evt_out_flags, kUntouchedFlags) << e.what;
    if (e.type == PF_Event_ADJUST_CURSOR) {
        EXPECT_EQ(event.record().u.adjust_cursor.set_cursor, kUntouchedCursor) << e.what;
    }
    // An event the panel does not want has to be turned down before the suites are used, so the
    // host's log is still empty, not merely balanced.
    EXPECT_TRUE(host.suiteLog().empty()) << e.what;
    EXPECT_TRUE(host.drawbot().calls().empty()) << e.what;
    EXPECT_TRUE(opener.opened().empty()) << e.what;
    // A fresh canvas has alpha 0 here, while the panel's background is opaque, so one pixel just
    // inside the corner is enough to show that no background was filled.
    EXPECT_EQ(canvas.pixel(kFrame.left + 1, kFrame.top + 1).a, 0) << e.what;
}

// The rows vary the window, the area and the event type around the handled combinations. A draw on
// the title row is ignored although a click there does open the link, so the area check cannot be
// shared by all event types.
INSTANTIATE_TEST_SUITE_P(
    Events, PanelIgnoredEventTest,
    ::testing::Values(IgnoredEvent{"draw, composition window", PF_Window_COMP, PF_Event_DRAW, PF_EA_CONTROL},
                      IgnoredEvent{"draw, layer window", PF_Window_LAYER, PF_Event_DRAW, PF_EA_CONTROL},
                      IgnoredEvent{"click, composition window", PF_Window_COMP, PF_Event_DO_CLICK, PF_EA_CONTROL},
                      IgnoredEvent{"cursor, layer window", PF_Window_LAYER, PF_Event_ADJUST_CURSOR, PF_EA_CONTROL},
                      IgnoredEvent{"draw, title row", PF_Window_EFFECT, PF_Event_DRAW, PF_EA_PARAM_TITLE},
                      IgnoredEvent{"draw, no area", PF_Window_EFFECT, PF_Event_DRAW, PF_EA_NONE},
                      IgnoredEvent{"drag", PF_Window_EFFECT, PF_Event_DRAG, PF_EA_CONTROL},
                      IgnoredEvent{"idle", PF_Window_EFFECT, PF_Event_IDLE, PF_EA_CONTROL},
                      IgnoredEvent{"key", PF_Window_EFFECT, PF_Event_KEYDOWN, PF_EA_CONTROL}));

class PanelEventTest : public ::testing::Test {
protected:
    FakePanelHost host;
    PanelCanvas canvas{400, 300};
    RecordingOpener opener;
};

TEST_F(PanelEventTest, CursorOverThePanelIsThePointingHand)
{
    PanelEvent event(host.drawbot(), &canvas, PF_Event_ADJUST_CURSOR, kFrame);
    event.setPoint(PF_Point{kFrame.left + 10, kFrame.top + 10});
    event.extra()->evt_out_flags = kUntouchedFlags;

    EXPECT_EQ(SorrelPaintHelper::HandleUIEvent(host.in(), host.out(), nullptr, nullptr, event.extra()), 0);
    EXPECT_EQ(event.record().u.adjust_cursor.set_cursor, 23);
    // Unlike a draw, which ends with PF_EO_HANDLED_EVENT, a cursor event hands the flags back as
    // they came.
    EXPECT_EQ(event.record().evt_out_flags, kUntouchedFlags);
    EXPECT_TRUE(host.suiteLog().empty());
}

TEST_F(PanelEventTest, ClickOpensTheLinkAddressOnce)
{
    for (const PF_EffectArea area : {PF_EA_CONTROL, PF_EA_PARAM_TITLE}) {
        // Constructing an opener empties the record that all openers share, so the size of 1 below
        // counts this pass's click alone and not the one from the pass before.
        RecordingOpener fresh;
        PanelEvent event(host.drawbot(), &canvas, PF_Event_DO_CLICK, kFrame, PF_Window_EFFECT, area);
        event.setPoint(PF_Point{kFrame.left + 150, kFrame.top + 40});
        event.extra()->evt_out_flags = kUntouchedFlags;

        EXPECT_EQ(SorrelPaintHelper::HandleUIEvent(host.in(), host.out(), nullptr, nullptr, event.extra()), 0);
        // Fatal on purpose: the next line reads element 0, which exists only if the click was
        // recorded.
        ASSERT_EQ(fresh.opened().size(), 1u);
        EXPECT_EQ(fresh.opened()[0], TAMREL_LINK_ADDRESS);
        EXPECT_EQ(event.record().evt_out_flags, kUntouchedFlags);
    }
    EXPECT_TRUE(host.suiteLog().empty());
}

TEST_F(PanelEventTest, ClickWhoseBrowserCannotStartIsNoError)
{
    // The recorder still notes the address and then returns false, so the test can see both that
    // the attempt was made and that its failure did not become the event's result.
    opener.setResult(false);
    PanelEvent event(host.drawbot(), &canvas, PF_Event_DO_CLICK, kFrame);
    EXPECT_EQ(SorrelPaintHelper::HandleUIEvent(host.in(), host.out(), nullptr, nullptr, event.extra()), 0);
    EXPECT_EQ(opener.opened().size(), 1u);
}

// The two pointers are checked in turn: first the extra itself, then the context handle inside it.
// Both checks come before any suite is acquired, which is why the log stays empty even for a draw.
TEST_F(PanelEventTest, EventWithoutExtraOrContextIsABadCallback)
{
    EXPECT_EQ(SorrelPaintHelper::HandleUIEvent(host.in(), host.out(), nullptr, nullptr, nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
    PanelEvent event(host.drawbot(), &canvas, PF_Event_DRAW, kFrame);
    event.extra()->contextH = nullptr;
    EXPECT_EQ(SorrelPaintHelper::HandleUIEvent(host.in(), host.out(), nullptr, nullptr, event.extra()),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(host.suiteLog().empty());
}

TEST(PanelParamTest, PanelParameterIsANamedNoDataControlOf200By50)
{
    FakePanelHost host;
    ParamDeclarer params(host.in());
    ASSERT_EQ(SorrelPaintHelper::AddPanelParam(params), 0);
    ASSERT_EQ(host.addedParams().size(), 1u);
    const PF_ParamDef& def = host.addedParams()[0];
    EXPECT_EQ(def.uu.id, 10000);
    EXPECT_EQ(def.param_type, PF_Param_NO_DATA);
    EXPECT_EQ(def.ui_flags, PF_PUI_CONTROL);
    EXPECT_EQ(def.ui_width, 200);
    EXPECT_EQ(def.ui_height, 50);
    EXPECT_EQ(def.flags, 0x46);
    EXPECT_STREQ(def.name, TAMREL_LINK_TEXT);
}

TEST(PanelParamTest, RegistrationAsksForCompositionLayerAndEffectEventsAndReturnsTheHostsResult)
{
    FakePanelHost host;
    // An error that registration would not produce by itself, so getting it back shows that the
    // host's result is passed through unchanged.
    host.setRegisterResult(PF_Err_INVALID_INDEX);
    EXPECT_EQ(SorrelPaintHelper::RegisterCustomUI(host.in()), PF_Err_INVALID_INDEX);
    ASSERT_EQ(host.registrations().size(), 1u);
    PF_CustomUIInfo expected;
    // The whole structure is compared byte by byte, so it is zeroed first, padding included. This
    // also proves that every field other than events was sent as zero.
    std::memset(&expected, 0, sizeof(expected));
    // 7 = 1 + 2 + 4, one bit for each of the three kinds of event in the test's name.
    expected.events = 7;
    EXPECT_EQ(std::memcmp(&host.registrations()[0], &expected, sizeof(expected)), 0);
}

} // namespace
