#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

// The four drawing suites for one scope. Acquired at construction with
// AcquireDrawbotSuites; at destruction exactly those that were acquired are
// released (all four with ReleaseDrawbotSuites, or after a failed
// acquisition only the ones obtained before it). Objects made with the
// suites must be released first, so declare this before them.
class DrawbotSuitesScope {
public:
    DrawbotSuitesScope(PF_InData* in_data, PF_OutData* out_data);
    ~DrawbotSuitesScope();
    DrawbotSuitesScope(const DrawbotSuitesScope&) = delete;
    DrawbotSuitesScope& operator=(const DrawbotSuitesScope&) = delete;

    // The acquisition's error, 0 when all four were acquired.
    PF_Err error() const { return mError; }
    const DRAWBOT_Suites& suites() const { return mSuites; }

private:
    PF_InData* mInData;
    PF_OutData* mOutData;
    DRAWBOT_Suites mSuites{};
    PF_Err mError = PF_Err_NONE;
};

TAMREL_END_NAMESPACE
