#pragma once
// The host's effect API as this project uses it: basic types, error codes,
// command codes, flags and pixel records. Our own declarations; numbers that
// the host and the plug-ins must agree on are kept here and nowhere else.

#include <cstdint>

typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef uint8_t A_u_char;
typedef int32_t A_Err;
typedef uint8_t A_Boolean;
typedef double A_FpLong;
typedef float A_FpShort;

typedef A_long PF_Err;
typedef A_long PF_Cmd;
typedef A_long PF_Fixed;       // 16.16 fixed point
typedef A_u_char PF_Boolean;
typedef double PF_FpLong;
typedef float PF_FpShort;
typedef A_long PF_ParamIndex;
typedef A_long PF_ParamType;
typedef A_long PF_ParamFlags;
typedef A_long PF_ParamUIFlags;
typedef A_long PF_ParamValue;
typedef A_long PF_PixelFormat;
typedef A_long PF_TimeValue;
typedef A_u_long PF_TimeScale;
typedef void** PF_Handle;
typedef struct _PF_ProgressInfo* PF_ProgPtr;   // the host's effect reference
typedef A_long PF_PluginID;

// Error codes.
enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX = 513,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    PF_Err_INVALID_CALLBACK = 515,
    PF_Err_BAD_CALLBACK_PARAM = 516,
    PF_Interrupt_CANCEL = 517,
    PF_Err_CANNOT_PARSE_KEYFRAME_TEXT = 518,
};

// A suite that cannot be acquired is thrown (and reported) as this code.
enum { kSPSuiteNotFoundError_Code = 13 };

// Command codes.
enum {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP = 1,
    PF_Cmd_UNUSED_0 = 2,
    PF_Cmd_GLOBAL_SETDOWN = 3,
    PF_Cmd_PARAMS_SETUP = 4,
    PF_Cmd_SEQUENCE_SETUP = 5,
    PF_Cmd_SEQUENCE_RESETUP = 6,
    PF_Cmd_SEQUENCE_FLATTEN = 7,
    PF_Cmd_SEQUENCE_SETDOWN = 8,
    PF_Cmd_DO_DIALOG = 9,
    PF_Cmd_FRAME_SETUP = 10,
    PF_Cmd_RENDER = 11,
    PF_Cmd_FRAME_SETDOWN = 12,
    PF_Cmd_USER_CHANGED_PARAM = 13,
    PF_Cmd_UPDATE_PARAMS_UI = 14,
    PF_Cmd_EVENT = 15,
    PF_Cmd_GET_EXTERNAL_DEPENDENCIES = 16,
    PF_Cmd_COMPLETELY_GENERAL = 17,
    PF_Cmd_QUERY_DYNAMIC_FLAGS = 18,
    PF_Cmd_AUDIO_RENDER = 19,
    PF_Cmd_AUDIO_SETUP = 20,
    PF_Cmd_AUDIO_SETDOWN = 21,
    PF_Cmd_ARBITRARY_CALLBACK = 22,
    PF_Cmd_SMART_PRE_RENDER = 23,
    PF_Cmd_SMART_RENDER = 24,
};

// Output flags reported at global set-up.
enum {
    PF_OutFlag_NONE = 0,
    PF_OutFlag_KEEP_RESOURCE_OPEN = 1,
    PF_OutFlag_WIDE_TIME_INPUT = 2,
    PF_OutFlag_NON_PARAM_VARY = 4,
    PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING = 0x10,
    PF_OutFlag_I_DO_DIALOG = 0x20,
    PF_OutFlag_USE_OUTPUT_EXTENT = 0x40,
    PF_OutFlag_SEND_DO_DIALOG = 0x80,
    PF_OutFlag_DISPLAY_ERROR_MESSAGE = 0x100,
    PF_OutFlag_I_EXPAND_BUFFER = 0x200,
    PF_OutFlag_PIX_INDEPENDENT = 0x400,
    PF_OutFlag_I_WRITE_INPUT_BUFFER = 0x800,
    PF_OutFlag_I_SHRINK_BUFFER = 0x1000,
    PF_OutFlag_WORKS_IN_PLACE = 0x2000,
    PF_OutFlag_CUSTOM_UI = 0x8000,
    PF_OutFlag_REFRESH_UI = 0x20000,
    PF_OutFlag_SEND_UPDATE_PARAMS_UI = 0x100000,
    PF_OutFlag_DEEP_COLOR_AWARE = 0x2000000,
};

enum {
    PF_OutFlag2_NONE = 0,
    PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS = 1,
    PF_OutFlag2_I_USE_3D_CAMERA = 2,
    PF_OutFlag2_I_USE_3D_LIGHTS = 4,
    PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG = 8,
    PF_OutFlag2_I_AM_THREADSAFE = 0x10,
    PF_OutFlag2_SUPPORTS_SMART_RENDER = 0x400,
    PF_OutFlag2_FLOAT_COLOR_AWARE = 0x1000,
};

// Pixel formats: four characters packed little-endian.
enum {
    PF_PixelFormat_ARGB32 = 0x62677261,
    PF_PixelFormat_ARGB64 = 0x36316561,
    PF_PixelFormat_ARGB128 = 0x32336561,
    PF_PixelFormat_INVALID = 0x44494c41,
};

// 16-bit host channels run from 0 to this value.
enum { PF_MAX_CHAN16 = 32768 };

// Host pixels are stored alpha first.
typedef struct { A_u_char alpha, red, green, blue; } PF_Pixel;
typedef PF_Pixel PF_Pixel8;
typedef struct { A_u_short alpha, red, green, blue; } PF_Pixel16;
typedef struct { PF_FpShort alpha, red, green, blue; } PF_PixelFloat;
typedef PF_PixelFloat PF_Pixel32;

typedef struct { A_long left, top, right, bottom; } PF_LRect;
typedef PF_LRect PF_Rect;
typedef struct { A_long num; A_u_long den; } PF_RationalScale;
typedef struct { A_long x, y; } PF_Point;
typedef struct { PF_FpLong x, y; } PF_FloatPoint;

// A world: one picture in host memory.
typedef struct PF_LayerDef {
    void* reserved0;
    void* reserved1;
    void* world_flags_reserved;
    A_long world_flags;
    PF_Pixel* data;          // first pixel (row 0)
    A_long rowbytes;         // bytes from one row to the next
    A_long width;
    A_long height;
    PF_Rect extent_hint;
    void* platform_ref;
    A_long reserved_long1;
    void* reserved_long4;
    PF_RationalScale pix_aspect_ratio;
    void* reserved_long2;
    A_long origin_x;
    A_long origin_y;
    A_long reserved_long3;
    A_long dephault;         // default layer choice of a layer parameter
} PF_LayerDef;
typedef PF_LayerDef PF_EffectWorld;
typedef PF_LayerDef PF_World;

enum {
    PF_WorldFlag_DEEP = 1,     // 16 bits per channel
    PF_WorldFlag_WRITEABLE = 2,
};
