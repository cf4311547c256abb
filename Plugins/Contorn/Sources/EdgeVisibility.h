#pragma once
// Show and hide of the edge controls: Edge Type Shadow shows the shadow's
// size, colour and opacity and hides the stroke's; Stroke does the reverse.

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Command 13: acts only when the changed parameter is Edge Type.
PF_Err EdgeTypeChanged(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output,
                       void* extra);
// Command 14: applies the rule for the current Edge Type.
PF_Err UpdateEdgeParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output,
                          void* extra);

TAMREL_END_NAMESPACE
