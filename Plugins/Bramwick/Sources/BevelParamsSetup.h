#pragma once

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Parameter set-up of the bevel: the logo panel first, then the groups
// "Bevel", "Refine Edge" and "Render" (with "Light 1" and "Light 2" inside),
// then the panel's custom-UI registration. Returns the host's first refusal,
// else the registration's result.
PF_Err BevelParamsSetup(PF_InData* in_data, PF_OutData* out_data);

TAMREL_END_NAMESPACE
