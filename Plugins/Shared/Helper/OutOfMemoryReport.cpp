#include "Helper/OutOfMemoryReport.h"

#include "Helper/ReturnMessage.h"

TAMREL_BEGIN_NAMESPACE

PF_Err ReportOutOfMemory(PF_OutData* out_data, const char* message) noexcept
{
    // Without in_data the text is copied in directly.
    WriteReturnMessage(nullptr, out_data, message);
    return PF_Err_OUT_OF_MEMORY;
}

TAMREL_END_NAMESPACE
