#pragma once
// How a command that ran out of memory answers the host: PF_Err_OUT_OF_MEMORY,
// with a one-line message in out_data->return_msg and
// PF_OutFlag_DISPLAY_ERROR_MESSAGE set. The report itself needs no memory,
// so it cannot turn into another failure at the moment there is none.

#include <string>

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// What the host is told when nothing more precise can be said.
constexpr const char* kOutOfMemoryText = "out of memory";

// Writes `message` (cut to what return_msg holds) straight into out_data,
// not through the host's sprintf, which may need memory of its own.
// Allocates nothing; a null out_data gets nothing written.
PF_Err ReportOutOfMemory(PF_OutData* out_data, const char* message) noexcept;

// Reports the message `compose()` returns. Composing may allocate: when it
// throws, kOutOfMemoryText is reported instead, so the answer stays
// PF_Err_OUT_OF_MEMORY.
template <typename Compose>
PF_Err ReportOutOfMemoryComposed(PF_OutData* out_data, const Compose& compose) noexcept
{
    try {
        const std::string message = compose();
        return ReportOutOfMemory(out_data, message.c_str());
    } catch (...) {
        return ReportOutOfMemory(out_data, kOutOfMemoryText);
    }
}

TAMREL_END_NAMESPACE
