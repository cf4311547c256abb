/*
 * Acquires and releases host suites for callers that want error codes instead of exceptions. The
 * two calls are a pair: a suite obtained from the first stays held until the second is called with
 * the same name and version.
 */
#include "Helper/SuiteScoper.h"

#include <cstdio>

TAMREL_BEGIN_NAMESPACE

PF_Err AcquireSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, int version,
                    const char* message, void** suite)
{
    PF_Err err = PF_Err_NONE;
    SPBasicSuite* basic = in_data ? in_data->pica_basicP : nullptr;
    if (!basic || !basic->AcquireSuite || !suite) {
        err = PF_Err_BAD_CALLBACK_PARAM;
    } else {
        const void* acquired = nullptr;
        basic->AcquireSuite(name, version, &acquired);
        *suite = const_cast<void*>(acquired);
        // Success is judged by the pointer alone; the host's result code is not consulted.
        if (!*suite)
            err = PF_Err_BAD_CALLBACK_PARAM;
    }
    if (err) {
        char text[1024];
        std::snprintf(text, sizeof(text), "Not able to acquire FX Suite-%s-%d", name ? name : "", version);
        // The caller's message takes precedence over the built text, which names the suite and
        // version.
        WriteReturnMessage(in_data, out_data, message ? message : text);
    }
    return err;
}

PF_Err ReleaseSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, int version,
                    const char* message)
{
    SPBasicSuite* basic = in_data ? in_data->pica_basicP : nullptr;
    if (basic && basic->ReleaseSuite) {
        basic->ReleaseSuite(name, version);
        return PF_Err_NONE;
    }
    WriteReturnMessage(in_data, out_data, message ? message : "Not able to release FX Suite.");
    return PF_Err_BAD_CALLBACK_PARAM;
}

TAMREL_END_NAMESPACE
