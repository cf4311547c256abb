// The drawing suites: draw (drawing reference to supplier and surface),
// supplier (objects), surface (filling and text, drawn with cairo) and path.
#include <cairo.h>

#include <memory>
#include <string>

#include "CallRecord.h"
#include "DrawObject.h"
#include "SuiteTables.h"
#include "TamrelHost/PanelCanvas.h"
#include "Utf16.h"

namespace TamrelHost {
namespace detail {

namespace {

// Answer to a call with no active host, to a reference that Find refuses and to a missing pointer
// argument. Injected errors are passed on with their own value instead.
const A_long kBad = PF_Err_BAD_CALLBACK_PARAM;

// Turns the opaque reference a plug-in passes back into the host's object. Null means the host
// refused it for this kind, and callers answer kBad.
template <typename Ref>
DrawObject* Find(DrawbotHost& host, Ref ref, int kind, const char* function)
{
    return host.find(reinterpret_cast<const void*>(ref), kind, function);
}

// The reverse of Find: the reference is the object's own address, so an object must not move while
// a plug-in may still hold its reference.
template <typename Ref>
Ref AsRef(DrawObject* object)
{
    return reinterpret_cast<Ref>(object);
}

// Null when there is no canvas to draw on. Callers then skip the cairo work but still check their
// arguments, record the call and succeed.
cairo_t* ContextOf(const DrawObject* surfaceOrTarget)
{
    return surfaceOrTarget && surfaceOrTarget->canvas ? surfaceOrTarget->canvas->context() : nullptr;
}

// Path objects only store their operations. They become a cairo path here, at each fill or stroke,
// so one path can be drawn several times although cairo_fill and cairo_stroke consume the current
// path.
void ReplayPath(cairo_t* cr, const DrawObject& path)
{
    // The current path is not part of what cairo_save keeps, so segments left by earlier drawing
    // would otherwise be joined to this one.
    cairo_new_path(cr);
    for (const PathOp& op : path.ops) {
        switch (op.type) {
        case PathOp::Move:
            cairo_move_to(cr, op.v[0], op.v[1]);
            break;
        case PathOp::Line:
            // With no current point, as when a path starts with a line, cairo treats this as a
            // move to the same point.
            cairo_line_to(cr, op.v[0], op.v[1]);
            break;
        case PathOp::Curve:
            cairo_curve_to(cr, op.v[0], op.v[1], op.v[2], op.v[3], op.v[4], op.v[5]);
            break;
        case PathOp::Rect:
            cairo_rectangle(cr, op.v[0], op.v[1], op.v[2], op.v[3]);
            break;
        case PathOp::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

void SetSource(cairo_t* cr, const DRAWBOT_ColorRGBA& c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// ---- Draw suite -------------------------------------------------------

DRAWBOT_Err GetSupplier(DRAWBOT_DrawRef drawRef, DRAWBOT_SupplierRef* out)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_DrawSuite, "GetSupplier");
    A_long err = 0;
    // Injection is asked before the reference is looked up, so an injected error comes back even
    // for a bad reference, and *out stays untouched. The other suite calls keep this order.
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* target = Find(*host, drawRef, kTarget, "GetSupplier");
    if (!target || !out)
        return rec.done(kBad);
    rec.object(target->id);
    // PanelEvent sets the supplier and surface of its target. The reference count is not raised
    // here: the supplier is lent and ends with the event.
    rec.object(target->supplier->id);
    *out = AsRef<DRAWBOT_SupplierRef>(target->supplier);
    return rec.done(0);
}

DRAWBOT_Err GetSurface(DRAWBOT_DrawRef drawRef, DRAWBOT_SurfaceRef* out)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_DrawSuite, "GetSurface");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* target = Find(*host, drawRef, kTarget, "GetSurface");
    if (!target || !out)
        return rec.done(kBad);
    rec.object(target->id);
    rec.object(target->surface->id);
    *out = AsRef<DRAWBOT_SurfaceRef>(target->surface);
    return rec.done(0);
}

// ---- Supplier suite ---------------------------------------------------

// Makes one object of `kind` with the supplier and hands out its reference.
template <typename Ref, typename Fill>
DRAWBOT_Err MakeObject(const char* function, DRAWBOT_SupplierRef supplierRef, int kind, Ref* out, Fill fill)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SupplierSuite, function);
    // First of two calls to fill. With a null object it only records the arguments, ahead of the
    // injection test, so that an injected failure still shows them. The second call, below, sets
    // the fields of the new object.
    fill(rec, nullptr);
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* supplier = Find(*host, supplierRef, kSupplier, function);
    if (!supplier || !out)
        return rec.done(kBad);
    rec.object(supplier->id);
    auto object = std::make_unique<DrawObject>();
    object->kind = kind;
    // Objects inherit the canvas of their supplier, while drawing takes its context from the
    // surface passed to the call.
    object->canvas = supplier->canvas;
    fill(rec, object.get());
    // Ownership moves to the host here. Only the returned pointer may be used from now on, as
    // `object` is empty after the move.
    DrawObject* made = host->add(std::move(object));
    rec.object(made->id);
    *out = AsRef<Ref>(made);
    return rec.done(0);
}

// A null colour is refused before MakeObject opens a record, so such a call is neither recorded
// nor open to injection. The colour is copied, so the caller's struct need only last for the call.
DRAWBOT_Err NewPen(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* colour, float size, DRAWBOT_PenRef* out)
{
    if (!colour)
        return kBad;
    return MakeObject("NewPen", supplier, kPen, out, [&](CallRecord& rec, DrawObject* object) {
        if (!object) {
            rec.colour(colour);
            rec.arg(size);
            return;
        }
        object->colour = *colour;
        // For a pen, size is the line width that StrokePath uses; for a font the same field holds
        // the text size.
        object->size = size;
    });
}

DRAWBOT_Err NewBrush(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* colour, DRAWBOT_BrushRef* out)
{
    if (!colour)
        return kBad;
    return MakeObject("NewBrush", supplier, kBrush, out, [&](CallRecord& rec, DrawObject* object) {
        if (!object)
            rec.colour(colour);
        else
            object->colour = *colour;
    });
}

// Only the size is kept in the font object. The typeface is chosen by DrawString when it draws.
DRAWBOT_Err NewDefaultFont(DRAWBOT_SupplierRef supplier, float size, DRAWBOT_FontRef* out)
{
    return MakeObject("NewDefaultFont", supplier, kFont, out, [&](CallRecord& rec, DrawObject* object) {
        if (!object)
            rec.arg(size);
        else
            object->size = size;
    });
}

// Has no arguments to record and no fields to set; the path suite appends the operations later.
DRAWBOT_Err NewPath(DRAWBOT_SupplierRef supplier, DRAWBOT_PathRef* out)
{
    return MakeObject("NewPath", supplier, kPath, out, [](CallRecord&, DrawObject*) {});
}

DRAWBOT_Err SupportsText(DRAWBOT_SupplierRef supplierRef, DRAWBOT_Boolean* out)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SupplierSuite, "SupportsText");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* supplier = Find(*host, supplierRef, kSupplier, "SupportsText");
    if (!supplier || !out)
        return rec.done(kBad);
    rec.object(supplier->id);
    *out = 1;
    return rec.done(0);
}

DRAWBOT_Err GetDefaultFontSize(DRAWBOT_SupplierRef supplierRef, float* out)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SupplierSuite, "GetDefaultFontSize");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* supplier = Find(*host, supplierRef, kSupplier, "GetDefaultFontSize");
    if (!supplier || !out)
        return rec.done(kBad);
    rec.object(supplier->id);
    *out = host->defaultFontSize();
    // This is a result, not an input, so it is recorded only on success, after the supplier's id.
    rec.arg(*out);
    return rec.done(0);
}

DRAWBOT_Err RetainObject(DRAWBOT_ObjectRef ref)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SupplierSuite, "RetainObject");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* object = Find(*host, ref, DrawbotHost::kAnyMadeObject, "RetainObject");
    if (!object)
        return rec.done(kBad);
    rec.object(object->id);
    // Each retain calls for one more release before the object counts as released.
    ++object->refs;
    return rec.done(0);
}

DRAWBOT_Err ReleaseObject(DRAWBOT_ObjectRef ref)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SupplierSuite, "ReleaseObject");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* object = Find(*host, ref, DrawbotHost::kAnyMadeObject, "ReleaseObject");
    if (!object)
        return rec.done(kBad);
    rec.object(object->id);
    // With refs at 2, the first release leaves 1 and the object stays usable; the second reaches 0
    // and marks it.
    if (--object->refs == 0)
        object->released = true;   // kept as a tombstone, so later use is caught
    return rec.done(0);
}

// ---- Surface suite ----------------------------------------------------

DrawObject* FindSurface(DrawbotHost& host, CallRecord& rec, DRAWBOT_SurfaceRef ref, const char* function)
{
    // Records the id at once, so in surface calls the surface comes before any brush, pen, font or
    // path, and is recorded even if one of those is then refused.
    DrawObject* surface = Find(host, ref, kSurface, function);
    if (surface)
        rec.object(surface->id);
    return surface;
}

DRAWBOT_Err PushStateStack(DRAWBOT_SurfaceRef ref)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SurfaceSuite, "PushStateStack");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* surface = FindSurface(*host, rec, ref, "PushStateStack");
    if (!surface)
        return rec.done(kBad);
    if (cairo_t* cr = ContextOf(surface))
        cairo_save(cr);
    // Counted with or without a canvas, so that PopStateStack can check the pairing in both cases.
    ++surface->stateDepth;
    return rec.done(0);
}

DRAWBOT_Err PopStateStack(DRAWBOT_SurfaceRef ref)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SurfaceSuite, "PopStateStack");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* surface = FindSurface(*host, rec, ref, "PopStateStack");
    if (!surface)
        return rec.done(kBad);
    // Must come before cairo_restore: a restore without a save puts the context into an error
    // state, and cairo then ignores later drawing on it.
    if (surface->stateDepth <= 0) {
        host->problem("PopStateStack without a matching push");
        return rec.done(kBad);
    }
    if (cairo_t* cr = ContextOf(surface))
        cairo_restore(cr);
    --surface->stateDepth;
    return rec.done(0);
}

DRAWBOT_Err PaintRect(DRAWBOT_SurfaceRef ref, const DRAWBOT_ColorRGBA* colour, const DRAWBOT_RectF32* rect)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SurfaceSuite, "PaintRect");
    rec.colour(colour);
    // Recorded ahead of the checks, so injected and refused calls show their rectangle too; hence
    // the separate null test here.
    if (rect) {
        rec.arg(rect->left);
        rec.arg(rect->top);
        rec.arg(rect->width);
        rec.arg(rect->height);
    }
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* surface = FindSurface(*host, rec, ref, "PaintRect");
    if (!surface || !colour || !rect)
        return rec.done(kBad);
    if (cairo_t* cr = ContextOf(surface)) {
        // Keeps the source colour set below out of the state the plug-in manages with push and
        // pop. This pair is balanced within the call and so is not counted in stateDepth.
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, rect->left, rect->top, rect->width, rect->height);
        SetSource(cr, *colour);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return rec.done(0);
}

DRAWBOT_Err FillPath(DRAWBOT_SurfaceRef ref, DRAWBOT_BrushRef brushRef, DRAWBOT_PathRef pathRef,
                     DRAWBOT_FillType fillType)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SurfaceSuite, "FillPath");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    // All three references are looked up before any is tested, so one bad reference does not keep
    // the others from being checked by the host.
    DrawObject* surface = FindSurface(*host, rec, ref, "FillPath");
    DrawObject* brush = Find(*host, brushRef, kBrush, "FillPath");
    DrawObject* path = Find(*host, pathRef, kPath, "FillPath");
    rec.arg(fillType);
    if (!surface || !brush || !path)
        return rec.done(kBad);
    rec.object(brush->id);
    rec.object(path->id);
    // Refused here because the choice below would take any value other than winding for even-odd.
    if (fillType != kDRAWBOT_FillType_EvenOdd && fillType != kDRAWBOT_FillType_Winding)
        return rec.done(kBad);
    if (cairo_t* cr = ContextOf(surface)) {
        cairo_save(cr);
        ReplayPath(cr, *path);
        // Matters where outlines overlap. With a 10x10 rectangle at 0,0 and a 4x4 one at 3,3, both
        // added by AddRect, the inner area is enclosed twice: winding fills it, even-odd leaves a
        // hole.
        cairo_set_fill_rule(cr, fillType == kDRAWBOT_FillType_Winding ? CAIRO_FILL_RULE_WINDING
                                                                      : CAIRO_FILL_RULE_EVEN_ODD);
        SetSource(cr, brush->colour);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return rec.done(0);
}

DRAWBOT_Err StrokePath(DRAWBOT_SurfaceRef ref, DRAWBOT_PenRef penRef, DRAWBOT_PathRef pathRef)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SurfaceSuite, "StrokePath");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* surface = FindSurface(*host, rec, ref, "StrokePath");
    DrawObject* pen = Find(*host, penRef, kPen, "StrokePath");
    DrawObject* path = Find(*host, pathRef, kPath, "StrokePath");
    if (!surface || !pen || !path)
        return rec.done(kBad);
    rec.object(pen->id);
    rec.object(path->id);
    if (cairo_t* cr = ContextOf(surface)) {
        cairo_save(cr);
        ReplayPath(cr, *path);
        // The stroke is centred on the path, so a width of 2 covers 1 on each side, in units of
        // the current transformation.
        cairo_set_line_width(cr, pen->size);
        SetSource(cr, pen->colour);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    return rec.done(0);
}

// Byte lengths of the UTF-8 prefixes of `text` that end on a character.
std::vector<std::size_t> CharacterEnds(const std::string& text)
{
    std::vector<std::size_t> ends;
    // A position is an end when the next byte is not a UTF-8 continuation byte (10xxxxxx), or when
    // the text is over. For bytes 61 C3 A9, position 1 counts, 2 is skipped because A9 continues
    // C3, and 3 is the end: the result is 1, 3. Empty text gives an empty list.
    for (std::size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    return ends;
}

// Measures how far the pen moves, not the inked box, so trailing spaces count. The result depends
// on the font face and size set on the context, which must be chosen first.
double Advance(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// The part of `text` drawn within `width`: whole characters from the start,
// with an ellipsis in place of the rest when asked.
std::string Truncated(cairo_t* cr, const std::string& text, DRAWBOT_TextTruncation truncation, float width)
{
    // Text that fits exactly is returned whole, without an ellipsis. With no truncation the width
    // is not looked at.
    if (truncation == kDRAWBOT_TextTruncation_None || Advance(cr, text) <= width)
        return text;
    // Other truncation kinds simply cut the text, with nothing added.
    const std::string ellipsis = truncation == kDRAWBOT_TextTruncation_EndEllipsis ? "\xE2\x80\xA6" : "";
    // Stays empty when not even the first character with its ellipsis fits; then nothing is drawn,
    // not even the ellipsis alone.
    std::string best;
    for (std::size_t end : CharacterEnds(text)) {
        const std::string candidate = text.substr(0, end) + ellipsis;
        // The ellipsis is measured with the prefix. At width 35, if two characters and the
        // ellipsis take 30 and three take 38, the loop stops at three and keeps two.
        if (Advance(cr, candidate) > width)
            break;
        best = candidate;
    }
    return best;
}

DRAWBOT_Err DrawString(DRAWBOT_SurfaceRef ref, DRAWBOT_BrushRef brushRef, DRAWBOT_FontRef fontRef,
                       const DRAWBOT_UTF16Char* string, const DRAWBOT_PointF32* origin,
                       DRAWBOT_TextAlignment alignment, DRAWBOT_TextTruncation truncation, float truncationWidth)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SurfaceSuite, "DrawString");
    // Converted before any check so that the record holds the text of failed calls too. A null
    // string is recorded as empty and refused further down.
    const std::string text = string ? Utf16ToUtf8(string) : std::string();
    rec.call().text = text;
    if (origin) {
        rec.arg(origin->x);
        rec.arg(origin->y);
    }
    rec.arg(alignment);
    rec.arg(truncation);
    rec.arg(truncationWidth);
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* surface = FindSurface(*host, rec, ref, "DrawString");
    DrawObject* brush = Find(*host, brushRef, kBrush, "DrawString");
    DrawObject* font = Find(*host, fontRef, kFont, "DrawString");
    if (!surface || !brush || !font || !string || !origin)
        return rec.done(kBad);
    rec.object(brush->id);
    rec.object(font->id);
    if (cairo_t* cr = ContextOf(surface)) {
        cairo_save(cr);
        // Face and size have to be set before Truncated and Advance, which measure with the
        // context's current font.
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, font->size);
        const std::string shown = Truncated(cr, text, truncation, truncationWidth);
        const double width = Advance(cr, shown);
        // Alignment shifts the start by the width of the text as shown, after truncation. With
        // origin x 100 and a shown width of 40, centred text starts at 80 and right-aligned text
        // at 60; other values start at 100.
        double x = origin->x;
        if (alignment == kDRAWBOT_TextAlignment_Center)
            x -= width * 0.5;
        else if (alignment == kDRAWBOT_TextAlignment_Right)
            x -= width;
        cairo_new_path(cr);
        // The origin's y is the baseline of the text, not its top, as cairo_show_text draws from
        // the current point.
        cairo_move_to(cr, x, origin->y);
        SetSource(cr, brush->colour);
        cairo_show_text(cr, shown.c_str());
        cairo_restore(cr);
        // Present only when there was a canvas to measure on. The ellipsis counts as a character,
        // so two letters and an ellipsis give 3.
        rec.arg(static_cast<double>(CharacterEnds(shown).size()));   // characters drawn
    }
    return rec.done(0);
}

DRAWBOT_Err Flush(DRAWBOT_SurfaceRef ref)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_SurfaceSuite, "Flush");
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* surface = FindSurface(*host, rec, ref, "Flush");
    if (!surface)
        return rec.done(kBad);
    // Completes pending cairo drawing so the surface's memory can be read directly. The target
    // belongs to the context and must not be destroyed here.
    if (cairo_t* cr = ContextOf(surface))
        cairo_surface_flush(cairo_get_target(cr));
    return rec.done(0);
}

// ---- Path suite -------------------------------------------------------

DRAWBOT_Err AddOp(const char* function, DRAWBOT_PathRef ref, PathOp op, int count)
{
    DrawbotHost* host = DrawbotHost::active();
    if (!host)
        return kBad;
    CallRecord rec(*host, kDRAWBOT_PathSuite, function);
    // `count` is how many leading values of the operation carry meaning: 2 for a point, 6 for a
    // curve, 0 for a close. It only limits what is recorded; the operation is stored whole.
    for (int i = 0; i < count; ++i)
        rec.arg(op.v[i]);
    A_long err = 0;
    if (rec.injected(&err))
        return rec.done(err);
    DrawObject* path = Find(*host, ref, kPath, function);
    if (!path)
        return rec.done(kBad);
    rec.object(path->id);
    // Nothing is drawn yet. After an injected error or a refused reference this line is not
    // reached, and the path keeps its earlier operations.
    path->ops.push_back(op);
    return rec.done(0);
}

DRAWBOT_Err MoveTo(DRAWBOT_PathRef path, float x, float y)
{
    return AddOp("MoveTo", path, PathOp{PathOp::Move, {x, y}}, 2);
}

DRAWBOT_Err LineTo(DRAWBOT_PathRef path, float x, float y)
{
    return AddOp("LineTo", path, PathOp{PathOp::Line, {x, y}}, 2);
}

// Both control points come first and the end point last, the order in which ReplayPath hands them
// to cairo_curve_to.
DRAWBOT_Err BezierTo(DRAWBOT_PathRef path, float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    return AddOp("BezierTo", path, PathOp{PathOp::Curve, {c1x, c1y, c2x, c2y, x, y}}, 6);
}

// A null rectangle is refused before AddOp and leaves no record. The values stay as left, top,
// width and height, as cairo_rectangle takes them.
DRAWBOT_Err AddRect(DRAWBOT_PathRef path, const DRAWBOT_RectF32* rect)
{
    if (!rect)
        return kBad;
    return AddOp("AddRect", path, PathOp{PathOp::Rect, {rect->left, rect->top, rect->width, rect->height}}, 4);
}

DRAWBOT_Err Close(DRAWBOT_PathRef path)
{
    return AddOp("Close", path, PathOp{PathOp::Close, {}}, 0);
}

} // namespace

// The tables are filled by position, so the order must match the members of each suite struct.
// Swapping functions of the same signature, such as RetainObject and ReleaseObject or MoveTo and
// LineTo, would still compile. The extern declarations in SuiteTables.h give these constants
// external linkage, which a namespace-level const lacks by default.
const DRAWBOT_DrawbotSuite1 kDrawSuite = {GetSupplier, GetSurface};
const DRAWBOT_SupplierSuite1 kSupplierSuite = {NewPen,         NewBrush, SupportsText, GetDefaultFontSize,
                                               NewDefaultFont, NewPath,  RetainObject, ReleaseObject};
const DRAWBOT_SurfaceSuite2 kSurfaceSuite = {PushStateStack, PopStateStack, PaintRect, FillPath,
                                             StrokePath,     DrawString,    Flush};
const DRAWBOT_PathSuite1 kPathSuite = {MoveTo, LineTo, BezierTo, AddRect, Close};

} // namespace detail
} // namespace TamrelHost
