#pragma once
// The host's 2-D drawing API for custom effect panels: a drawing reference
// for the area being drawn, a supplier that makes drawing objects (paths,
// brushes, fonts), a surface that draws them, and path building. Every
// object a supplier makes is released through the supplier suite.
// Coordinates are floats in window pixels, y downwards.

#include "PF_Basics.h"

typedef A_Err DRAWBOT_Err;
typedef A_Boolean DRAWBOT_Boolean;
typedef A_u_short DRAWBOT_UTF16Char;   // one UTF-16 code unit

typedef struct _DRAWBOT_DrawRef* DRAWBOT_DrawRef;
typedef struct _DRAWBOT_SupplierRef* DRAWBOT_SupplierRef;
typedef struct _DRAWBOT_SurfaceRef* DRAWBOT_SurfaceRef;
typedef struct _DRAWBOT_ObjectRef* DRAWBOT_ObjectRef;    // any releasable object
typedef DRAWBOT_ObjectRef DRAWBOT_PathRef;
typedef DRAWBOT_ObjectRef DRAWBOT_BrushRef;
typedef DRAWBOT_ObjectRef DRAWBOT_PenRef;
typedef DRAWBOT_ObjectRef DRAWBOT_FontRef;

// Straight (not premultiplied) colour, channels 0..1.
typedef struct {
    float red;
    float green;
    float blue;
    float alpha;
} DRAWBOT_ColorRGBA;

typedef struct {
    float x;
    float y;
} DRAWBOT_PointF32;

typedef struct {
    float left;
    float top;
    float width;
    float height;
} DRAWBOT_RectF32;

typedef A_long DRAWBOT_FillType;
enum {
    kDRAWBOT_FillType_EvenOdd = 0,
    kDRAWBOT_FillType_Winding = 1,
};

typedef A_long DRAWBOT_TextAlignment;
enum {
    kDRAWBOT_TextAlignment_Left = 0,
    kDRAWBOT_TextAlignment_Center = 1,
    kDRAWBOT_TextAlignment_Right = 2,
};

typedef A_long DRAWBOT_TextTruncation;
enum {
    kDRAWBOT_TextTruncation_None = 0,
    kDRAWBOT_TextTruncation_End = 1,          // characters past the width are cut off
    kDRAWBOT_TextTruncation_EndEllipsis = 2,  // ... with an ellipsis in their place
};

// The drawing reference of one event: where its supplier and surface come from.
#define kDRAWBOT_DrawSuite "DRAWBOT Draw Suite"
#define kDRAWBOT_DrawSuite_Version1 1
typedef struct {
    DRAWBOT_Err (*GetSupplier)(DRAWBOT_DrawRef drawbot_ref, DRAWBOT_SupplierRef* out_supplierP);
    DRAWBOT_Err (*GetSurface)(DRAWBOT_DrawRef drawbot_ref, DRAWBOT_SurfaceRef* out_surfaceP);
} DRAWBOT_DrawbotSuite1;

// Makes drawing objects; each one made is released with ReleaseObject.
#define kDRAWBOT_SupplierSuite "DRAWBOT Supplier Suite"
#define kDRAWBOT_SupplierSuite_Version1 1
typedef struct {
    DRAWBOT_Err (*NewPen)(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* colorP, float size,
                          DRAWBOT_PenRef* out_penP);
    DRAWBOT_Err (*NewBrush)(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* colorP,
                            DRAWBOT_BrushRef* out_brushP);
    DRAWBOT_Err (*SupportsText)(DRAWBOT_SupplierRef supplier, DRAWBOT_Boolean* out_supports_textB);
    DRAWBOT_Err (*GetDefaultFontSize)(DRAWBOT_SupplierRef supplier, float* out_font_sizeF);
    DRAWBOT_Err (*NewDefaultFont)(DRAWBOT_SupplierRef supplier, float font_sizeF, DRAWBOT_FontRef* out_fontP);
    DRAWBOT_Err (*NewPath)(DRAWBOT_SupplierRef supplier, DRAWBOT_PathRef* out_pathP);
    DRAWBOT_Err (*RetainObject)(DRAWBOT_ObjectRef obj_ref);
    DRAWBOT_Err (*ReleaseObject)(DRAWBOT_ObjectRef obj_ref);
} DRAWBOT_SupplierSuite1;

// Draws onto the area of the event.
#define kDRAWBOT_SurfaceSuite "DRAWBOT Surface Suite"
#define kDRAWBOT_SurfaceSuite_Version2 2
typedef struct {
    DRAWBOT_Err (*PushStateStack)(DRAWBOT_SurfaceRef surface);
    DRAWBOT_Err (*PopStateStack)(DRAWBOT_SurfaceRef surface);
    DRAWBOT_Err (*PaintRect)(DRAWBOT_SurfaceRef surface, const DRAWBOT_ColorRGBA* colorP,
                             const DRAWBOT_RectF32* rectP);
    DRAWBOT_Err (*FillPath)(DRAWBOT_SurfaceRef surface, DRAWBOT_BrushRef brush, DRAWBOT_PathRef path,
                            DRAWBOT_FillType fill_type);
    DRAWBOT_Err (*StrokePath)(DRAWBOT_SurfaceRef surface, DRAWBOT_PenRef pen, DRAWBOT_PathRef path);
    // Draws a zero-terminated UTF-16 string with its baseline starting at
    // *originP; `truncation_width` limits the drawn width.
    DRAWBOT_Err (*DrawString)(DRAWBOT_SurfaceRef surface, DRAWBOT_BrushRef brush, DRAWBOT_FontRef font,
                              const DRAWBOT_UTF16Char* stringP, const DRAWBOT_PointF32* originP,
                              DRAWBOT_TextAlignment alignment, DRAWBOT_TextTruncation truncation,
                              float truncation_width);
    DRAWBOT_Err (*Flush)(DRAWBOT_SurfaceRef surface);
} DRAWBOT_SurfaceSuite2;

// Builds paths: sub-paths begin with MoveTo and may be closed.
#define kDRAWBOT_PathSuite "DRAWBOT Path Suite"
#define kDRAWBOT_PathSuite_Version1 1
typedef struct {
    DRAWBOT_Err (*MoveTo)(DRAWBOT_PathRef path, float x, float y);
    DRAWBOT_Err (*LineTo)(DRAWBOT_PathRef path, float x, float y);
    DRAWBOT_Err (*BezierTo)(DRAWBOT_PathRef path, float c1x, float c1y, float c2x, float c2y, float x, float y);
    DRAWBOT_Err (*AddRect)(DRAWBOT_PathRef path, const DRAWBOT_RectF32* rectP);
    DRAWBOT_Err (*Close)(DRAWBOT_PathRef path);
} DRAWBOT_PathSuite1;

// The four suites a custom panel draws with, in this order.
typedef struct {
    const DRAWBOT_DrawbotSuite1* drawbot_suiteP;
    const DRAWBOT_SupplierSuite1* supplier_suiteP;
    const DRAWBOT_SurfaceSuite2* surface_suiteP;
    const DRAWBOT_PathSuite1* path_suiteP;
} DRAWBOT_Suites;
