#pragma once
// The bevel's show/hide commands: the user changed a parameter (13), and the
// host asks for the whole effect-controls state (14), e.g. after a project
// was opened.

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class ShowHideHandlers {
public:
    ShowHideHandlers() = delete;

    // Command 13: the rule of the changed parameter (`extra` is the host's
    // PF_UserChangedParamExtra); other parameters change nothing.
    static PF_Err UserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                                   PF_LayerDef* output, void* extra);
    // Command 14: the rules of "Map Type", "L1 Type" and "L2 Type", in order.
    static PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                                 PF_LayerDef* output, void* extra);
};

TAMREL_END_NAMESPACE
