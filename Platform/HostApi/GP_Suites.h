/*
 * Lets an effect reach the project objects around it: its layer and camera, the streams of its
 * parameters, scripts and host memory. A plug-in starts from the effect reference in PF_InData,
 * trades it for opaque handles and passes those to the other tables. Calls that take a GP_PluginID
 * need GP_RegisterWithGP to have run first. Handles from the GetNew calls go back through the
 * Dispose function for their type.
 */
#pragma once
// The host's project-level (GP) suites as far as the effects use them.

#include "PF_Effect.h"

typedef A_long GP_PluginID;
typedef void* GP_GlobalRefcon;
typedef struct _GP_Effect* GP_EffectRefH;
typedef struct _GP_Effect _GP_Effect;
typedef struct _GP_Stream* GP_StreamRefH;
typedef struct _GP_Layer* GP_LayerH;
typedef struct _GP_Comp* GP_CompH;
typedef struct _GP_Item* GP_ItemH;
typedef struct _GP_MemHandle* GP_MemHandle;
typedef A_long GP_DynStreamFlags;

// A time as the fraction value / scale: value 50 with scale 25 is 2. Two values compare directly
// only when their scales match.
typedef struct { A_long value; A_u_long scale; } A_Time;
typedef struct { A_FpLong mat[4][4]; } A_Matrix4;

// Separate bits, so one stream can carry several: hidden and disabled together read as 0x12.
enum {
    GP_DynStreamFlag_ACTIVE_EYEBALL = 1,
    GP_DynStreamFlag_HIDDEN = 2,
    GP_DynStreamFlag_DISABLED = 0x10,
    GP_DynStreamFlag_ELIDED = 0x20,
};

#define kGPPFInterfaceSuite "GP PF Interface Suite"
#define kGPPFInterfaceSuiteVersion1 1
typedef struct {
    A_Err (*GP_GetEffectLayer)(PF_ProgPtr effect_ref, GP_LayerH* layerPH);
    A_Err (*GP_GetNewEffectForEffect)(GP_PluginID gp_plugin_id, PF_ProgPtr effect_ref, GP_EffectRefH* effectPH);
    // Turns the effect's own time, as in current_time and time_scale of PF_InData, into the A_Time
    // that the two camera calls below expect.
    A_Err (*GP_ConvertEffectToCompTime)(PF_ProgPtr effect_ref, A_long what_time, A_u_long time_scale, A_Time* comp_timePT);
    A_Err (*GP_GetEffectCamera)(PF_ProgPtr effect_ref, const A_Time* comp_timePT, GP_LayerH* camera_layerPH);
    A_Err (*GP_GetEffectCameraMatrix)(PF_ProgPtr effect_ref, const A_Time* comp_timePT, A_Matrix4* camera_matrixP,
                                      A_FpLong* dist_to_image_planePF, A_short* image_plane_widthPL,
                                      A_short* image_plane_heightPL);
} GP_PFInterfaceSuite1;

#define kGPDynamicStreamSuite "GP Dynamic Stream Suite"
#define kGPDynamicStreamSuiteVersion2 2
typedef struct {
    A_Err (*GP_GetDynamicStreamFlags)(GP_StreamRefH streamH, GP_DynStreamFlags* flagsP);
    A_Err (*GP_SetDynamicStreamFlag)(GP_StreamRefH streamH, GP_DynStreamFlags one_flag, A_Boolean undoableB, A_Boolean setB);
} GP_DynamicStreamSuite2;

#define kGPStreamSuite "GP Stream Suite"
// The number to request is the macro's value, not the digit in its name: this version 2 is
// acquired as 7.
#define kGPStreamSuiteVersion2 7
typedef struct {
    A_Err (*GP_GetNewEffectStreamByIndex)(GP_PluginID gp_plugin_id, GP_EffectRefH effect_refH,
                                          PF_ParamIndex param_index, GP_StreamRefH* streamPH);
    A_Err (*GP_DisposeStream)(GP_StreamRefH streamH);
} GP_StreamSuite2;

#define kGPEffectSuite "GP Effect Suite"
#define kGPEffectSuiteVersion2 2
typedef struct {
    A_Err (*GP_DisposeEffect)(GP_EffectRefH effectH);
} GP_EffectSuite2;

#define kGPUtilitySuite "GP Utility Suite"
#define kGPUtilitySuiteVersion5 11
#define kGPUtilitySuiteVersion6 13
typedef struct {
    A_Err (*GP_RegisterWithGP)(GP_GlobalRefcon global_refcon, const A_char* plugin_name, GP_PluginID* plugin_id);
    // The result and the error text arrive as memory handles, to be read through GP_LockMemHandle
    // of the memory suite.
    A_Err (*GP_ExecuteScript)(GP_PluginID plugin_id, const A_char* scriptZ, A_Boolean platform_encodingB,
                              GP_MemHandle* resultPH, GP_MemHandle* error_stringPH);
} GP_UtilitySuite5;
// Both versions use one record, so a member added or moved there changes the layout under either
// number.
typedef GP_UtilitySuite5 GP_UtilitySuite6;

#define kGPMemorySuite "GP Memory Suite"
#define kGPMemorySuiteVersion1 1
typedef struct {
    A_Err (*GP_NewMemHandle)(GP_PluginID plugin_id, const A_char* what, A_u_long size, A_long flags, GP_MemHandle* memPH);
    A_Err (*GP_FreeMemHandle)(GP_MemHandle memH);
    A_Err (*GP_LockMemHandle)(GP_MemHandle memH, void** ptr_to_ptr);
    A_Err (*GP_UnlockMemHandle)(GP_MemHandle memH);
    A_Err (*GP_GetMemHandleSize)(GP_MemHandle memH, A_u_long* sizeP);
} GP_MemorySuite1;

#define kGPLayerSuite "GP Layer Suite"
#define kGPLayerSuiteVersion5 11
typedef struct {
    // First step from a layer to the size of its composition: GP_GetItemFromComp and then
    // GP_GetItemDimensions follow.
    A_Err (*GP_GetLayerParentComp)(GP_LayerH layerH, GP_CompH* compPH);
} GP_LayerSuite5;

#define kGPItemSuite "GP Item Suite"
#define kGPItemSuiteVersion6 10
#define kGPItemSuiteVersion9 13
typedef struct {
    A_Err (*GP_GetItemDimensions)(GP_ItemH itemH, A_long* widthPL, A_long* heightPL);
} GP_ItemSuite6;
typedef GP_ItemSuite6 GP_ItemSuite9;

#define kGPCompSuite "GP Comp Suite"
#define kGPCompSuiteVersion11 21
typedef struct {
    A_Err (*GP_GetItemFromComp)(GP_CompH compH, GP_ItemH* itemPH);
} GP_CompSuite11;
