/*
 * Describes an effect's parameters, both when they are declared and when their values are read.
 * PF_ParamDef is a tagged record: param_type says which member of the union u is meaningful. At
 * parameter set-up the plug-in fills one and passes it to add_param; later it reads values from
 * the params array or from checkout_param. Units and index bases differ between types, and
 * sometimes between a value and its default.
 */
#pragma once
// Parameter types and definitions of the host's effect API.

#include "PF_Basics.h"

enum {
    PF_Param_RESERVED = -1,
    PF_Param_LAYER = 0,
    PF_Param_SLIDER = 1,
    PF_Param_FIX_SLIDER = 2,
    PF_Param_ANGLE = 3,
    PF_Param_CHECKBOX = 4,
    PF_Param_COLOR = 5,
    PF_Param_POINT = 6,
    PF_Param_POPUP = 7,
    PF_Param_CUSTOM = 8,
    PF_Param_NO_DATA = 9,
    PF_Param_FLOAT_SLIDER = 10,
    PF_Param_ARBITRARY_DATA = 11,
    PF_Param_PATH = 12,
    PF_Param_GROUP_START = 13,
    PF_Param_GROUP_END = 14,
    PF_Param_BUTTON = 15,
    PF_Param_POINT_3D = 18,
};

enum {
    PF_ParamFlag_RESERVED1 = 1,
    PF_ParamFlag_CANNOT_TIME_VARY = 2,
    PF_ParamFlag_CANNOT_INTERP = 4,
    PF_ParamFlag_RESERVED2 = 8,
    PF_ParamFlag_RESERVED3 = 0x10,
    PF_ParamFlag_COLLAPSE_TWIRLY = 0x20,
    PF_ParamFlag_SUPERVISE = 0x40,
    PF_ParamFlag_START_COLLAPSED = PF_ParamFlag_COLLAPSE_TWIRLY,
    PF_ParamFlag_USE_VALUE_FOR_OLD_PROJECTS = 0x80,
    // Shares bit 0x80 with the flag above, so its meaning depends on whether the parameter is a
    // layer.
    PF_ParamFlag_LAYER_PARAM_IS_TRACKMATTE = 0x80,
    PF_ParamFlag_EXCLUDE_FROM_HAVE_INPUTS_CHANGED = 0x100,
    PF_ParamFlag_SKIP_REVEAL_WHEN_UNHIDDEN = 0x200,
};

// These bits go in ui_flags, not flags; 0x20 disables a control here but means a collapsed group
// there.
enum {
    PF_PUI_NONE = 0,
    PF_PUI_TOPIC = 1,
    PF_PUI_CONTROL = 2,
    PF_PUI_STD_CONTROL_ONLY = 4,
    PF_PUI_NO_ECW_UI = 8,
    PF_PUI_ECW_SEPARATOR = 0x10,
    PF_PUI_DISABLED = 0x20,
    PF_PUI_DONT_ERASE_TOPIC = 0x40,
    PF_PUI_DONT_ERASE_CONTROL = 0x80,
    PF_PUI_RADIO_BUTTON = 0x100,
    PF_PUI_INVISIBLE = 0x200,
};

enum {
    PF_ValueDisplayFlag_NONE = 0,
    PF_ValueDisplayFlag_PERCENT = 1,
    PF_ValueDisplayFlag_PIXEL = 2,
};

enum {
    PF_LayerDefault_MYSELF = -1,
    PF_LayerDefault_NONE = 0,
};

enum { PF_MAX_EFFECT_PARAM_NAME_LEN = 31, PF_MAX_EFFECT_MSG_LEN = 255 };

typedef struct {
    PF_ParamValue value;
    A_char value_str[32];
    A_char value_desc[32];
    PF_ParamValue valid_min, valid_max;
    PF_ParamValue slider_min, slider_max;
    PF_ParamValue dephault;
} PF_SliderDef;

typedef struct {
    // 16.16 fixed point, like the limits and default: 1.5 is stored as 98304.
    PF_Fixed value;
    A_char value_str[32];
    A_char value_desc[32];
    PF_Fixed valid_min, valid_max;
    PF_Fixed slider_min, slider_max;
    PF_Fixed dephault;
    A_short precision;
    A_short display_flags;
} PF_FixedSliderDef;

typedef struct {
    PF_FpLong value;
    PF_FpLong phase;
    A_char value_desc[32];
    // Limits are float while the value is double: a limit of 0.1 widens to about 0.1000000015, so
    // exact comparisons at the edge can surprise.
    PF_FpShort valid_min, valid_max;
    PF_FpShort slider_min, slider_max;
    PF_FpShort dephault;
    A_short precision;
    A_short display_flags;
    A_long fs_flags;
    PF_FpShort curve_tolerance;
    PF_Boolean useExponent;
    PF_FpShort exponent;
} PF_FloatSliderDef;

typedef struct {
    // Whole turns are kept: 90 degrees is 5898240, and the type reaches just under 32768 degrees,
    // about 91 turns.
    PF_Fixed value;       // degrees, 16.16
    PF_Fixed dephault;
    PF_Fixed valid_min, valid_max;
} PF_AngleDef;

typedef struct {
    PF_Pixel value;
    PF_Pixel dephault;
} PF_ColorDef;

typedef struct {
    PF_ParamValue value;
    PF_Boolean dephault;
    A_char reserved;
    A_short reserved1;
    union { const A_char* nameptr; } u;
} PF_CheckBoxDef;

typedef struct {
    // For "Red|Green|Blue" num_choices is 3 and Green is 2, so subtract 1 before indexing an
    // array.
    PF_ParamValue value;     // 1-based choice
    A_short num_choices;
    A_short dephault;        // 1-based
    union { const A_char* namesptr; } u;   // choices separated by '|'
} PF_PopupDef;

typedef struct {
    // The value and the default use different units. On a layer 200 pixels wide, a default of 50
    // percent (3276800) corresponds to a value of 100 pixels (6553600).
    PF_Fixed x_value, y_value;     // pixels, 16.16
    A_char reserved[3];
    PF_Boolean restrict_bounds;
    PF_Fixed x_dephault, y_dephault;   // percent of the layer, 16.16
} PF_PointDef;

typedef struct {
    // Plain doubles, so the 16.16 conversion needed for PF_PointDef must not be applied here.
    PF_FpLong x_value, y_value, z_value;
    PF_FpLong x_dephault, y_dephault, z_dephault;   // percent of the layer
    A_char reserved[80];
} PF_Point3DDef;

typedef struct {
    PF_ParamValue value;
    union { const A_char* namesptr; } u;
} PF_ButtonDef;

// The members share storage, so writing one destroys the others; check param_type before reading.
typedef union {
    PF_LayerDef ld;
    PF_SliderDef sd;
    PF_FixedSliderDef fd;
    PF_AngleDef ad;
    PF_CheckBoxDef bd;
    PF_ColorDef cd;
    PF_PointDef td;
    PF_PopupDef pd;
    PF_FloatSliderDef fs_d;
    PF_Point3DDef point3d_d;
    PF_ButtonDef button_d;
} PF_ParamDefUnion;

typedef struct PF_ParamDef {
    union {
        // Shares its storage with change_flags, so a write to either replaces the other.
        A_long id;             // identifier stored by the host in projects
        A_long change_flags;
    } uu;
    PF_ParamUIFlags ui_flags;
    A_short ui_width;
    A_short ui_height;
    PF_ParamType param_type;
    A_char name[32];
    PF_ParamFlags flags;
    A_long unused;
    PF_ParamDefUnion u;
} PF_ParamDef;

// The array carries no length; the parameter count has to come from elsewhere, such as num_params.
typedef PF_ParamDef* PF_ParamList[];
