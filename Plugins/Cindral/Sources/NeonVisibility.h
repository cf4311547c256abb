#pragma once

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The neon's show/hide rules in the effect controls:
// - "Color Count" n shows "Color 1" to "Color n" and hides the others;
// - "Color Type" Random shows "Random Seed", Loop and Gradient hide it.
// Values come from the host's parameter array of the command.
class NeonVisibility {
public:
    NeonVisibility() = delete;

    // Whether "Color k" (1..8) is shown for a colour count.
    static bool ColorShown(int k, int colorCount) { return k <= colorCount; }
    // Whether "Random Seed" is shown for the host's (1-based) colour type.
    static bool RandomSeedShown(int colorTypeHostValue);

    // Command 13: the rule of the changed parameter ("Color Type" or "Color
    // Count"); other parameters change nothing.
    static PF_Err UserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                                   PF_LayerDef* output, void* extra);
    // Command 14: the colour rule, then the random-seed rule.
    static PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                                 PF_LayerDef* output, void* extra);
};

TAMREL_END_NAMESPACE
