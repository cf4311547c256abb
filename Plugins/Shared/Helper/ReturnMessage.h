#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

// Shows `text` to the user: sets the display-error flag and writes the text
// into return_msg through the host's sprintf. The text is passed as an
// argument, never as the format, and cut to what return_msg holds. Without
// in_data (or without the host's sprintf) the text is copied in directly,
// allocating nothing.
void WriteReturnMessage(PF_InData* in_data, PF_OutData* out_data, const char* text);

TAMREL_END_NAMESPACE
