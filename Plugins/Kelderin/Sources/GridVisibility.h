#pragma once
// Which of the pattern grid's parameters the effect controls show: the
// colour or the layer of the content, the sweep or the seed of the affect,
// and the clip switch of the sample map. The rules are plain functions; the
// handlers of commands 13 and 14 apply them through
// ParamHelper::ChangeParamVisibility.

#include "Helper/ParamHelper.h"
#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

namespace GridVisibility {

using Changes = VisibilityChanges;

// Host (1-based) popup values in, changes out.
Changes ContentChanges(int contentTypeValue);   // "Content Color" or "Content Layer"
Changes AffectChanges(int affectModeValue);     // angle and feather, or the seed
bool ClipShown(int contentModeValue);           // "Clip Content" only for Sample Map

// Command 13 (extra is PF_UserChangedParamExtra*) and command 14.
PF_Err UserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output,
                        void* extra);
PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output,
                      void* extra);

} // namespace GridVisibility

TAMREL_END_NAMESPACE
