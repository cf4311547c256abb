// The custom-UI suite (drawing reference of an event's window) and the app
// suite (the host's panel colour).
#include "CallRecord.h"
#include "DrawObject.h"
#include "SuiteTables.h"

namespace TamrelHost {
namespace detail {

namespace {

// The event's context carries its target object in `reserved_host`, and that object's address is
// handed out as the drawing reference. A failure set by a test answers before the arguments are
// looked at, so it shows even when they are null.
PF_Err GetDrawingReference(const PF_ContextH contextH, DRAWBOT_DrawRef* out)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return PF_Err_BAD_CALLBACK_PARAM;
    CallRecord rec(*host, kPFEffectCustomUISuite, "PF_GetDrawingReference");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    if (!contextH || !*contextH || !out)
        return rec.done(PF_Err_BAD_CALLBACK_PARAM);
    // `find` looks the pointer up among the host's objects before using it, so a stale or foreign
    // one yields null and a logged problem.
    DrawObject* target = host->find((*contextH)->reserved_host, kTarget, "PF_GetDrawingReference");
    if (!target)
        return rec.done(PF_Err_BAD_CALLBACK_PARAM);
    rec.object(target->id);
    *out = reinterpret_cast<DRAWBOT_DrawRef>(target);
    return rec.done(0);
}

PF_Err AppGetBgColor(PF_App_Color* out)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return PF_Err_BAD_CALLBACK_PARAM;
    CallRecord rec(*host, kPFAppSuite, "PF_AppGetBgColor");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    if (!out)
        return rec.done(PF_Err_BAD_CALLBACK_PARAM);
    *out = host->backgroundColor();
    // Logged after the copy, so the record holds what the caller received: 18504 three times for
    // the default 0x4848.
    rec.arg(out->red);
    rec.arg(out->green);
    rec.arg(out->blue);
    return rec.done(0);
}

} // namespace

const PF_EffectCustomUISuite1 kCustomUISuite = {GetDrawingReference};
const PF_AppSuite6 kAppSuite = {AppGetBgColor};

} // namespace detail
} // namespace TamrelHost
