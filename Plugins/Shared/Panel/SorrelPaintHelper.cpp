/*
 * Adds the logo panel to an effect and answers its events. Set-up goes through AddPanelParam and
 * then RegisterCustomUI. Later HandleEventCommand casts the untyped event data and passes it to
 * HandleUIEvent, which chooses between cursor, drawing and link. No state is kept between calls.
 */
#include "Panel/SorrelPaintHelper.h"

#include <cstring>

#include "Helper/ParamDeclarer.h"
#include "Panel/LinkSettings.h"
#include "Panel/SorrelLogoPainter.h"
#include "Web/OpenUrl.h"

TAMREL_BEGIN_NAMESPACE

PF_Err SorrelPaintHelper::AddPanelParam(ParamDeclarer& params)
{
    PF_ParamDef& def = params.begin(PF_Param_NO_DATA, kLinkTextName, kSorrelParamDiskID,
                                    PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_INTERP |
                                        PF_ParamFlag_CANNOT_TIME_VARY,
                                    PF_PUI_CONTROL);
    // The size goes into the definition that begin handed out, so it must be set before add()
    // closes the parameter.
    def.ui_width = kPanelWidth;
    def.ui_height = kPanelHeight;
    return params.add();
}

PF_Err SorrelPaintHelper::RegisterCustomUI(PF_InData* in_data)
{
    PF_CustomUIInfo info;
    // Zeroed first, so that the fields not set below reach the host as 0 and not as stack garbage.
    std::memset(&info, 0, sizeof(info));
    info.events = PF_CustomEFlag_COMP | PF_CustomEFlag_LAYER | PF_CustomEFlag_EFFECT;
    if (!in_data->inter.register_ui)
        return PF_Err_BAD_CALLBACK_PARAM;
    return in_data->inter.register_ui(in_data->effect_ref, &info);
}

PF_Err SorrelPaintHelper::HandleEventCommand(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                                             PF_LayerDef* output, void* extra)
{
    return HandleUIEvent(in_data, out_data, params, output, static_cast<PF_EventExtra*>(extra));
}

PF_Err SorrelPaintHelper::HandleUIEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**,
                                        PF_LayerDef* output, PF_EventExtra* extra)
{
    // contextH is a handle, a pointer to a pointer, so both levels are tested before the window
    // type is read through it.
    if (!extra || !extra->contextH || !*extra->contextH)
        return PF_Err_BAD_CALLBACK_PARAM;
    if ((*extra->contextH)->w_type != PF_Window_EFFECT)
        return PF_Err_NONE;

    switch (extra->e_type) {
    case PF_Event_ADJUST_CURSOR:
        extra->u.adjust_cursor.set_cursor = PF_Cursor_POINTING_HAND;
        return PF_Err_NONE;
    case PF_Event_DRAW:
        return SorrelLogoPainter::DrawEvent(in_data, out_data, nullptr, output, extra);
    case PF_Event_DO_CLICK:
        // Anywhere the host reports inside the panel; a browser that cannot
        // be started is not an error of the event.
        TamrelPlatform::OpenUrl(kLinkAddress);
        return PF_Err_NONE;
    default:
        return PF_Err_NONE;
    }
}

TAMREL_END_NAMESPACE
