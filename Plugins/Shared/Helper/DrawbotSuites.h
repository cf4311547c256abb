#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

// Acquires the four drawing suites (draw 1, supplier 1, surface 2, path 1)
// into `suites`, in that order, stopping at the first that fails. A null
// record is refused with 514. Returns the first error, or 0; on an error the
// suites acquired before it stay acquired and their fields set, the refused
// suite's field is null and the fields after it are untouched.
PF_Err AcquireDrawbotSuites(PF_InData* in_data, PF_OutData* out_data, DRAWBOT_Suites* suites);

// Releases the four drawing suites by name and version, in the same order.
// Always returns 0.
PF_Err ReleaseDrawbotSuites(PF_InData* in_data, PF_OutData* out_data);

TAMREL_END_NAMESPACE
