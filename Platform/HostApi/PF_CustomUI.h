#pragma once
// Custom user interface of an effect: the registration made at parameter
// set-up, the extra record of the event command (PF_Cmd_EVENT) and the
// suites a custom panel uses to draw (drawing reference, host colours).

#include "Drawbot.h"
#include "PF_Basics.h"

// Which windows a custom user interface takes events in.
enum {
    PF_CustomEFlag_NONE = 0,
    PF_CustomEFlag_COMP = 1,
    PF_CustomEFlag_LAYER = 2,
    PF_CustomEFlag_EFFECT = 4,
    PF_CustomEFlag_PREVIEW = 8,
};

// Handed to the host's register_ui callback once the parameters are added.
typedef struct PF_CustomUIInfo {
    A_long events;   // PF_CustomEFlag_... bits
    A_long comp_ui_width;
    A_long comp_ui_height;
    A_long comp_ui_alignment;
    A_long layer_ui_width;
    A_long layer_ui_height;
    A_long layer_ui_alignment;
    A_long preview_ui_width;
    A_long preview_ui_height;
    A_long preview_ui_alignment;
} PF_CustomUIInfo;

typedef A_long PF_WindowType;
enum {
    PF_Window_COMP = 0,
    PF_Window_LAYER = 1,
    PF_Window_EFFECT = 2,
};

// The host's window in which an event happens. The plug-in reads w_type;
// the rest belongs to the host.
typedef struct PF_Context {
    A_u_long magic;
    PF_WindowType w_type;
    A_long reserved_flags;
    void* reserved_host;      // the host's own record of the window
} PF_Context;
typedef PF_Context** PF_ContextH;

typedef A_long PF_EventType;
enum {
    PF_Event_NEW_CONTEXT = 0,
    PF_Event_ACTIVATE = 1,
    PF_Event_DO_CLICK = 2,
    PF_Event_DRAG = 3,
    PF_Event_DRAW = 4,
    PF_Event_DEACTIVATE = 5,
    PF_Event_CLOSE_CONTEXT = 6,
    PF_Event_IDLE = 7,
    PF_Event_ADJUST_CURSOR = 9,
    PF_Event_KEYDOWN = 10,
    PF_Event_MOUSE_EXITED = 11,
};

// Part of the effect-controls row an event is for.
typedef A_long PF_EffectArea;
enum {
    PF_EA_NONE = 0,
    PF_EA_PARAM_TITLE = 1,   // the parameter's name row, drawn by the host
    PF_EA_CONTROL = 2,       // the custom control area
};

typedef A_long PF_CursorType;
enum {
    PF_Cursor_NONE = 0,                // the host's own choice
    PF_Cursor_POINTING_HAND = 23,      // the hand shown over a link
};

// Event out flags (evt_out_flags).
enum {
    PF_EO_NONE = 0,
    PF_EO_HANDLED_EVENT = 1,
    PF_EO_ALWAYS_UPDATE = 2,
    PF_EO_NEVER_UPDATE = 4,
    PF_EO_UPDATE_NOW = 8,
};

typedef struct {
    A_u_long when;
    PF_Point screen_point;     // window pixels
    A_long modifiers;
    A_long num_clicks;
    A_long send_drag;
    A_long last_time;
} PF_DoClickEventInfo;

typedef struct {
    PF_Rect update_rect;
    A_long depth;
} PF_DrawEventInfo;

typedef struct {
    PF_Point screen_point;
    A_long modifiers;
    PF_CursorType set_cursor;   // written by the plug-in
} PF_AdjustCursorEventInfo;

typedef union {
    PF_DoClickEventInfo do_click;
    PF_DrawEventInfo draw;
    PF_AdjustCursorEventInfo adjust_cursor;
} PF_EventUnion;

// Where in the effect-controls window an event is.
typedef struct {
    PF_ParamIndex index;          // the parameter whose row it is
    PF_EffectArea area;
    PF_Rect current_frame;        // the area's rectangle in window pixels
    PF_Rect param_title_frame;
    A_long horiz_offset;
} PF_EffectWindowInfo;

// The extra record of PF_Cmd_EVENT.
typedef struct {
    PF_ContextH contextH;
    PF_EventType e_type;
    PF_EventUnion u;
    PF_EffectWindowInfo effect_win;
    A_long evt_in_flags;
    A_long evt_out_flags;         // PF_EO_... set by the plug-in
} PF_EventExtra;

// The drawing reference of an event's window.
#define kPFEffectCustomUISuite "PF Effect Custom UI Suite"
#define kPFEffectCustomUISuiteVersion1 1
typedef struct {
    PF_Err (*PF_GetDrawingReference)(const PF_ContextH contextH, DRAWBOT_DrawRef* referenceP);
} PF_EffectCustomUISuite1;

// Colours of the host's user interface, 16 bits per channel (0..65535).
typedef struct {
    A_u_short red;
    A_u_short green;
    A_u_short blue;
} PF_App_Color;

#define kPFAppSuite "PF App Suite"
#define kPFAppSuiteVersion6 6
typedef struct {
    PF_Err (*PF_AppGetBgColor)(PF_App_Color* bg_colorP);
} PF_AppSuite6;
