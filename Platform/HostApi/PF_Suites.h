/*
 * Offers host services as separately acquired tables: maths, parameter display, memory handles,
 * per-pixel iteration and pixel formats. Some repeat what PF_InData already carries in its
 * callbacks.
 */
#pragma once
// Suites of the effect API, acquired by name and version through the basic
// suite. Each record lists the functions in the order host and plug-ins agree on.

#include "PF_Effect.h"

#define kPFANSISuite "PF ANSI Suite"
#define kPFANSISuiteVersion1 1
// Same record as the ansi member of PF_UtilCallbacks, so a change to it alters both.
typedef PF_ANSICallbacks PF_ANSICallbacksSuite1;

#define kPFParamUtilsSuite "PF Param Utils Suite"
#define kPFParamUtilsSuiteVersion3 3
typedef struct {
    PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index, const PF_ParamDef* defP);
} PF_ParamUtilsSuite3;

#define kPFHandleSuite "PF Handle Suite"
#define kPFHandleSuiteVersion1 2
typedef struct {
    PF_Handle (*host_new_handle)(A_u_long size);
    void* (*host_lock_handle)(PF_Handle pf_handle);
    void (*host_unlock_handle)(PF_Handle pf_handle);
    void (*host_dispose_handle)(PF_Handle pf_handle);
    A_u_long (*host_get_handle_size)(PF_Handle pf_handle);
    // Takes the handle's address because resizing may replace it; refresh any copies afterwards.
    PF_Err (*host_resize_handle)(A_u_long new_sizeL, PF_Handle* handlePH);
} PF_HandleSuite1;

#define kPFIterateFloatSuite "PF iterateFloat Suite"
#define kPFIterateFloatSuiteVersion1 1
typedef PF_Err (*PF_IteratePixelFloatFunc)(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out);
typedef struct {
    // Passes refcon through to pix_fn, which is how the callback gets its settings.
    PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                      PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                      PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld* dst);
} PF_iterateFloatSuite1;

#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion2 2
typedef struct {
    // Tells float worlds apart too, which PF_WorldFlag_DEEP cannot, as it marks just 16-bit
    // channels.
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* worldP, PF_PixelFormat* pixel_formatP);
} PF_WorldSuite2;
