/*
 * Builds the record for one panel event, along with the drawing target, supplier and surface
 * behind it. The constructor adds these objects to the host, links them through the target and
 * stores the target in the event's context. The destructor removes them, so the host must outlive
 * the event and drawing references end with it.
 */
#include "TamrelHost/PanelEvent.h"

#include <cstring>
#include <memory>

#include "DrawObject.h"
#include "TamrelHost/DrawbotHost.h"

namespace TamrelHost {

namespace {

// Tells the host's context records from stray pointers.
const A_u_long kContextMagic = 0x54414D52;   // "TAMR"

std::unique_ptr<detail::DrawObject> NewObject(int kind, PanelCanvas* canvas)
{
    auto object = std::make_unique<detail::DrawObject>();
    object->kind = kind;
    object->canvas = canvas;
    return object;
}

} // namespace

PanelEvent::PanelEvent(DrawbotHost& host, PanelCanvas* canvas, PF_EventType type, const PF_Rect& frame,
                       PF_WindowType window, PF_EffectArea area, PF_ParamIndex paramIndex)
    : mHost(host)
{
    mTarget = host.add(NewObject(detail::kTarget, canvas));
    mTarget->supplier = host.add(NewObject(detail::kSupplier, canvas));
    mTarget->surface = host.add(NewObject(detail::kSurface, canvas));

    std::memset(&mContext, 0, sizeof(mContext));
    mContext.magic = kContextMagic;
    mContext.w_type = window;
    mContext.reserved_host = mTarget;
    mContextPointer = &mContext;

    std::memset(&mExtra, 0, sizeof(mExtra));
    // The handle points to a member that points to another member, so the record is good only
    // while this object lives and stays at its address.
    mExtra.contextH = &mContextPointer;
    mExtra.e_type = type;
    mExtra.effect_win.index = paramIndex;
    mExtra.effect_win.area = area;
    mExtra.effect_win.current_frame = frame;
    if (type == PF_Event_DRAW)
        mExtra.u.draw.update_rect = frame;
}

PanelEvent::~PanelEvent()
{
    // The drawing reference and its supplier and surface end with the event.
    mHost.forget(mTarget->supplier);
    mHost.forget(mTarget->surface);
    // Goes last, because the supplier and surface are reached through it.
    mHost.forget(mTarget);
}

void PanelEvent::setPoint(const PF_Point& point)
{
    // The point lies in a different union member for cursor events; every other type is written
    // through do_click.
    if (mExtra.e_type == PF_Event_ADJUST_CURSOR)
        mExtra.u.adjust_cursor.screen_point = point;
    else
        mExtra.u.do_click.screen_point = point;
}

} // namespace TamrelHost
