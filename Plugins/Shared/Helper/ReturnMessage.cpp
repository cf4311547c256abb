/*
 * Flags an error message for display and fills return_msg, first cutting the text to that field's
 * size so that both ways of copying stay within it.
 */
#include "Helper/ReturnMessage.h"

#include <cstdio>
#include <cstring>

TAMREL_BEGIN_NAMESPACE

void WriteReturnMessage(PF_InData* in_data, PF_OutData* out_data, const char* text)
{
    if (!out_data)
        return;
    out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    char bounded[sizeof(out_data->return_msg)];
    // Null text becomes an empty message.
    std::snprintf(bounded, sizeof(bounded), "%s", text ? text : "");
    if (in_data && in_data->utils && in_data->utils->ansi.sprintf)
        in_data->utils->ansi.sprintf(out_data->return_msg, "%s", bounded);
    else
        std::memcpy(out_data->return_msg, bounded, sizeof(bounded));
}

TAMREL_END_NAMESPACE
