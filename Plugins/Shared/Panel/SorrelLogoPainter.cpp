#include "Panel/SorrelLogoPainter.h"

#include <array>
#include <optional>
#include <string>

#include "Helper/SuiteScoper.h"
#include "Panel/DrawbotBrush.h"
#include "Panel/DrawbotFont.h"
#include "Panel/DrawbotPath.h"
#include "Panel/DrawbotSuitesScope.h"
#include "Panel/DrawbotSupplier.h"
#include "Panel/DrawbotSurface.h"
#include "Panel/EffectPainterStyle.h"
#include "Panel/LinkSettings.h"
#include "Panel/LogoMark.h"
#include "Text/Utf.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Where the link text sits in the panel: its start, the top of its line, the
// line's height, and the panel's right edge, where it is cut off.
const double kTextLeft = 120.0;
const double kTextLineTop = 30.0;
const double kTextLineHeight = 15.0;
const double kTextRight = 200.0;

void KeepFirst(PF_Err* first, PF_Err err)
{
    if (err && !*first)
        *first = err;
}

// Fills one path with one colour on the event's surface, by the winding
// rule. The first argument is unused. A fill that cannot be made leaves the
// path undrawn, as the event's result speaks only of the drawing reference
// and the supplier; what is returned is the error of releasing the brush.
PF_Err FillPath(PF_InData*, DRAWBOT_DrawRef drawRef, const DRAWBOT_Suites* suites, const DRAWBOT_ColorRGBA* colour,
                const DrawbotPath& path)
{
    DrawbotSurface surface(*suites, drawRef);
    DrawbotSupplier supplier(*suites, drawRef);
    DrawbotBrush brush(supplier, *colour);
    if (surface.ok() && brush.made()) {
        DrawbotSupplier check(*suites, drawRef);
        if (check.ok())
            surface.fillPath(brush, path, kDRAWBOT_FillType_Winding);
    }
    return brush.release();
}

// The link text, left-aligned with its baseline centred on the text line
// for the host's default font size, cut where the panel ends (80 pixels).
// Returns the first error of releasing the font or the brush.
PF_Err DrawLinkText(DRAWBOT_DrawRef drawRef, const DRAWBOT_Suites& suites, const DRAWBOT_ColorRGBA& colour,
                    const PF_Rect& frame)
{
    DrawbotSurface surface(suites, drawRef);
    DrawbotSupplier supplier(suites, drawRef);
    DrawbotBrush brush(supplier, colour);
    float size = 0.0f;
    std::optional<DrawbotFont> font;
    if (supplier.ok() && supplier.defaultFontSize(&size) == 0)
        font.emplace(supplier, size);

    // Zero-terminated UTF-16: at most two units per character.
    const std::u16string text = TamrelPlatform::Utf32LeToUtf16(kLinkTextUtf32Le.data(), kLinkTextUtf32Le.size());
    std::array<DRAWBOT_UTF16Char, 2 * kLinkTextLength + 1> units{};
    for (std::size_t i = 0; i < text.size() && i + 1 < units.size(); ++i)
        units[i] = static_cast<DRAWBOT_UTF16Char>(text[i]);

    // Summed in double: frame coordinates are whole pixels, the size is not.
    const double fontSize = size;
    DRAWBOT_PointF32 origin;
    origin.x = static_cast<float>(frame.left + kTextLeft);
    origin.y = static_cast<float>((frame.top + kTextLineTop) + (kTextLineHeight - fontSize) * 0.5 + fontSize);
    const float truncationWidth = static_cast<float>(kTextRight - kTextLeft);

    if (surface.ok() && supplier.ok() && brush.made() && font && font->made())
        surface.drawString(brush, *font, units.data(), origin, kDRAWBOT_TextAlignment_Left,
                           kDRAWBOT_TextTruncation_End, truncationWidth);

    PF_Err err = PF_Err_NONE;
    if (font)
        KeepFirst(&err, font->release());
    KeepFirst(&err, brush.release());
    return err;
}

} // namespace

EffectPainterStyle* SorrelLogoPainter::style(PF_InData* in_data)
{
    // Made once, under the thread-safe start of a function-local static; if
    // the host cannot give its colours, the next draw tries again.
    static EffectPainterStyle* kStyle = new EffectPainterStyle(in_data);
    return kStyle;
}

PF_Err SorrelLogoPainter::DrawEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*,
                                    PF_EventExtra* extra)
{
    if (!extra)
        return PF_Err_BAD_CALLBACK_PARAM;
    if (extra->effect_win.area != PF_EA_CONTROL)
        return PF_Err_NONE;   // the parameter's title row is the host's

    // Declared first, so that it is released last: every path, brush and
    // font below is released while the suites that made it are still held.
    DrawbotSuitesScope drawbot(in_data, out_data);
    if (drawbot.error())
        return drawbot.error();
    const DRAWBOT_Suites& suites = drawbot.suites();
    SuiteScoper<PF_EffectCustomUISuite1> customUI(in_data, kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1);

    DRAWBOT_DrawRef drawRef = nullptr;
    PF_Err err = customUI->PF_GetDrawingReference ? customUI->PF_GetDrawingReference(extra->contextH, &drawRef)
                                                  : PF_Err(PF_Err_BAD_CALLBACK_PARAM);
    if (!err && !drawRef)
        err = PF_Err_BAD_CALLBACK_PARAM;
    const EffectPainterStyle* colours = style(in_data);

    PF_Err releaseErr = PF_Err_NONE;
    if (!err) {
        const PF_Rect& frame = extra->effect_win.current_frame;
        const float left = static_cast<float>(frame.left);
        const float top = static_cast<float>(frame.top);
        {
            DrawbotSupplier supplier(suites, drawRef);
            DrawbotPath background(supplier);
            background.addRect(DRAWBOT_RectF32{left, top, static_cast<float>(double(frame.right) - frame.left),
                                               static_cast<float>(double(frame.bottom) - frame.top)});
            KeepFirst(&releaseErr, FillPath(in_data, drawRef, &suites, &colours->background, background));
            KeepFirst(&releaseErr, background.release());
        }

        DrawbotSupplier supplier(suites, drawRef);
        err = supplier.error();
        if (!err) {
            DrawbotPath logo(supplier);
            LogoMark::AddTo(logo, left, top);
            err = logo.error();
            KeepFirst(&releaseErr, FillPath(in_data, drawRef, &suites, &colours->accent, logo));
            KeepFirst(&releaseErr, DrawLinkText(drawRef, suites, colours->accent, frame));
            KeepFirst(&releaseErr, logo.release());
        }
    }

    extra->evt_out_flags = PF_EO_HANDLED_EVENT;
    // A failed release is reported only when the drawing itself went well.
    return err ? err : releaseErr;
}

TAMREL_END_NAMESPACE
