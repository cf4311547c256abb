#pragma once
// One event of the event command (PF_Cmd_EVENT) as the host sends it to an
// effect: the window context, the extra record and, for drawing, the canvas
// that the event's drawing reference draws into. Hand extra() to the entry
// function as its extra argument.

#include "HostApi.h"

namespace TamrelHost {

class DrawbotHost;
class PanelCanvas;
namespace detail {
struct DrawObject;
}

class PanelEvent {
public:
    // An event of `type` for the row of parameter `paramIndex` whose area
    // `area` lies at `frame` (window pixels) in a window of `window` type.
    // `canvas` (may be null for events that do not draw) must outlive the event.
    PanelEvent(DrawbotHost& host, PanelCanvas* canvas, PF_EventType type, const PF_Rect& frame,
               PF_WindowType window = PF_Window_EFFECT, PF_EffectArea area = PF_EA_CONTROL,
               PF_ParamIndex paramIndex = 1);
    ~PanelEvent();
    PanelEvent(const PanelEvent&) = delete;
    PanelEvent& operator=(const PanelEvent&) = delete;

    // The mouse position of a click or cursor event, in window pixels.
    void setPoint(const PF_Point& point);

    PF_EventExtra* extra() { return &mExtra; }
    const PF_EventExtra& record() const { return mExtra; }

private:
    DrawbotHost& mHost;
    PF_Context mContext;
    PF_Context* mContextPointer;
    PF_EventExtra mExtra;
    detail::DrawObject* mTarget;
};

} // namespace TamrelHost
