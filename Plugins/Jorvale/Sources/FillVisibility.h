#pragma once
// Which of the fill's parameters the effect controls show: the geometry of
// the chosen fill type and the colour-stop groups in use. The tables are
// plain functions; the handlers of commands 13 and 14 apply them through
// ParamHelper::ChangeParamVisibility.

#include "Helper/ParamHelper.h"
#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

namespace FillVisibility {

using Changes = VisibilityChanges;

// The geometry parameters (2 to 9 and 11) for a host "Fill Type" value
// (1-based). Values outside 1 to 4 give no changes.
Changes GeometryChanges(int fillTypeValue);

// The five parameters of each stop group k = 1 .. 11: shown when k <= shown.
Changes StopGroupChanges(int shown);

// Stop groups shown for a host "Color Stop Amount" value (1-based, choice
// "2" is 1), kept to 2 .. 11.
int StopCountOfValue(int colorStopAmountValue);

// Command 13 (extra is PF_UserChangedParamExtra*) and command 14.
PF_Err UserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output,
                        void* extra);
PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output,
                      void* extra);

} // namespace FillVisibility

TAMREL_END_NAMESPACE
