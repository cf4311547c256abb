/*
 * Defines the binary contract of the entry point: one function receives a command, reads
 * PF_InData, answers in PF_OutData and casts its extra pointer to the record that belongs to the
 * command. Services come either from the callback tables inside PF_InData or from suites acquired
 * through pica_basicP. Smart rendering takes two commands: the pre-render step requests layers and
 * leaves private data, and the render step fetches the pixels. Host and plug-in read the same
 * memory, so member order and widths must agree on both sides.
 */
#pragma once
// The host's effect-API records passed to EntryPointFunc: the input and
// output records, their callback tables, the basic suite and the
// smart-render extras.

#include <cstdarg>
#include <cstddef>

#include "PF_Basics.h"
#include "PF_Params.h"

typedef A_long SPErr;

// The basic suite hands out every other suite by name and version.
typedef struct SPBasicSuite {
    // The table comes back untyped, so the caller must cast it to the record declared for exactly
    // this name and version; the compiler cannot check the match.
    SPErr (*AcquireSuite)(const char* name, A_long version, const void** suite);
    // Takes the name and version instead of the pointer, so the caller has to remember the pair it
    // acquired with.
    SPErr (*ReleaseSuite)(const char* name, A_long version);
    A_Boolean (*IsEqual)(const char* token1, const char* token2);
    SPErr (*AllocateBlock)(size_t size, void** block);
    SPErr (*FreeBlock)(void* block);
    SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newblock);
    SPErr (*Undefined)(void);
} SPBasicSuite;

// A forward declaration is enough for the pointer in register_ui; code that fills the record must
// include PF_CustomUI.h.
struct PF_CustomUIInfo;

typedef struct {
    // Fills a record owned by the caller with the parameter's value at the given time; hand the
    // same record to checkin_param when done.
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                             A_long time_step, A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef* def);
    PF_Err (*abort)(PF_ProgPtr effect_ref);
    PF_Err (*progress)(PF_ProgPtr effect_ref, A_long current, A_long total);
    PF_Err (*register_ui)(PF_ProgPtr effect_ref, struct PF_CustomUIInfo* cust_info);
} PF_InteractCallbacks;

// The host's C-library services; sprintf and strcpy write into plug-in
// buffers and are given only texts that fit.
typedef struct {
    A_FpLong (*atan)(A_FpLong);
    A_FpLong (*atan2)(A_FpLong y, A_FpLong x);
    A_FpLong (*ceil)(A_FpLong);
    A_FpLong (*cos)(A_FpLong);
    A_FpLong (*exp)(A_FpLong);
    A_FpLong (*fabs)(A_FpLong);
    A_FpLong (*floor)(A_FpLong);
    A_FpLong (*fmod)(A_FpLong, A_FpLong);
    A_FpLong (*hypot)(A_FpLong, A_FpLong);
    A_FpLong (*log)(A_FpLong);
    A_FpLong (*log10)(A_FpLong);
    A_FpLong (*pow)(A_FpLong, A_FpLong);
    A_FpLong (*sin)(A_FpLong);
    A_FpLong (*sqrt)(A_FpLong);
    A_FpLong (*tan)(A_FpLong);
    int (*sprintf)(A_char*, const A_char*, ...);
    A_char* (*strcpy)(A_char*, const A_char*);
    A_FpLong (*asin)(A_FpLong);
    A_FpLong (*acos)(A_FpLong);
} PF_ANSICallbacks;

typedef struct _PF_UtilCallbacks {
    // A handle is a pointer to a pointer: lock it to get the address of the data, unlock it after
    // use and dispose of it once.
    PF_Handle (*host_new_handle)(A_u_long size);
    void* (*host_lock_handle)(PF_Handle);
    void (*host_unlock_handle)(PF_Handle);
    void (*host_dispose_handle)(PF_Handle);
    // Choose the variant by the depth of the world, because the pixel records differ in size: 4
    // bytes here, 8 in the 16-bit call.
    PF_Err (*get_pixel_data8)(PF_EffectWorld* worldP, void* pixelsP0, PF_Pixel8** pixPP);
    PF_Err (*get_pixel_data16)(PF_EffectWorld* worldP, void* pixelsP0, PF_Pixel16** pixPP);
    PF_ANSICallbacks ansi;
} PF_UtilCallbacks;

typedef struct PF_InData {
    PF_InteractCallbacks inter;
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    A_long quality;
    A_long version;
    A_long serial_num;
    A_long appl_id;
    A_long num_params;
    A_long reserved;
    A_long what_cpu;
    A_long what_fpu;
    A_long current_time;
    A_long time_step;
    A_long total_time;
    A_long local_time_step;
    // Units for the time fields: current_time 100 with time_scale 50 is 2 seconds.
    A_u_long time_scale;
    A_long field;
    // 16.16 fixed point: 180 degrees is stored as 180 * 65536 = 11796480.
    PF_Fixed shutter_angle;
    A_long width;
    A_long height;
    PF_Rect extent_hint;
    A_long output_origin_x;
    A_long output_origin_y;
    // Ratio of the current resolution to full size: at 1/2, a length of 100 full-size pixels
    // covers 50.
    PF_RationalScale downsample_x;
    PF_RationalScale downsample_y;
    PF_RationalScale pixel_aspect_ratio;
    A_long in_flags;
    PF_Handle global_data;
    PF_Handle sequence_data;
    PF_Handle frame_data;
    A_long start_sampL;
    A_long dur_sampL;
    A_long total_sampL;
    SPBasicSuite* pica_basicP;
    A_long pre_effect_source_origin_x;
    A_long pre_effect_source_origin_y;
    PF_Fixed shutter_phase;
} PF_InData;

typedef struct PF_OutData {
    A_u_long my_version;
    A_char name[32];
    PF_Handle global_data;
    A_long num_params;
    PF_Handle sequence_data;
    A_long flat_sdata_size;
    PF_Handle frame_data;
    A_long width;
    A_long height;
    PF_Point origin;
    A_long out_flags;
    // Room for 255 characters and the terminator; the host's sprintf takes no buffer size, so the
    // text must be kept within that.
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
    A_long start_sampL;
    A_long dur_sampL;
    // Takes PF_OutFlag2_ bits, whose numbers overlap those of out_flags: 0x400 is smart render
    // here but pixel independence there.
    A_long out_flags2;
} PF_OutData;

// Smart render.
typedef struct {
    PF_LRect rect;
    A_long field;
    A_long channel_mask;
    PF_Boolean preserve_rgb_of_zero_alpha;
    A_char unused[3];
    A_long reserved[4];
} PF_RenderRequest;

typedef struct {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_RationalScale par;
    A_long solid;
    PF_Boolean reserved;
    A_long ref_width;
    A_long ref_height;
} PF_CheckoutResult;

typedef struct {
    PF_RenderRequest output_request;
    A_short bitdepth;
} PF_PreRenderInput;

typedef void (*PF_DeletePreRenderDataFunc)(void* pre_render_data);

typedef struct {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_Boolean solid;
    PF_Boolean reserved;
    A_short flags;
    // Carries results from the pre-render step to PF_SmartRenderInput. The function below must
    // free it in the way that matches its allocation.
    void* pre_render_data;
    PF_DeletePreRenderDataFunc delete_pre_render_data_func;
} PF_PreRenderOutput;

typedef struct {
    // checkout_idL is the plug-in's own key for this request, apart from the parameter index, so
    // one layer can be requested at several times under different keys. The render step passes the
    // same key to checkout_layer_pixels.
    PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                             const PF_RenderRequest* req, A_long what_time, A_long time_step,
                             A_u_long time_scale, PF_CheckoutResult* checkout_result);
} PF_PreRenderCallbacks;

typedef struct {
    PF_PreRenderInput* input;
    PF_PreRenderOutput* output;
    PF_PreRenderCallbacks* cb;
} PF_PreRenderExtra;

typedef struct {
    PF_RenderRequest output_request;
    A_short bitdepth;
    void* pre_render_data;
} PF_SmartRenderInput;

typedef struct {
    // Valid for a key requested during pre-render; the world belongs to the host and is returned
    // with checkin_layer_pixels under that key.
    PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL, PF_EffectWorld** pixels);
    PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL);
    PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
} PF_SmartRenderCallbacks;

typedef struct {
    PF_SmartRenderInput* input;
    PF_SmartRenderCallbacks* cb;
} PF_SmartRenderExtra;

// Command 13: which parameter the user changed.
typedef struct {
    PF_ParamIndex param_index;
} PF_UserChangedParamExtra;

// The plug-in's one exported function.
typedef PF_Err (*PF_EntryPointFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_LayerDef* output, void* extra);
// A C++ definition needs C linkage to be exported under exactly this name.
#define TAMREL_ENTRY_POINT_NAME "EntryPointFunc"
