#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

class ParamDeclarer;

// The logo panel of an effect's controls: its parameter, its custom-UI
// registration and the routing of its events.
class SorrelPaintHelper {
public:
    // The panel parameter's id, stored by the host in its projects.
    static constexpr A_long kSorrelParamDiskID = 10000;
    static constexpr A_short kPanelWidth = 200;
    static constexpr A_short kPanelHeight = 50;

    // Adds the panel parameter (no data, custom control of 200 x 50, named
    // after the link text). Call it first, right after the input layer.
    static PF_Err AddPanelParam(ParamDeclarer& params);

    // Registers the custom UI for composition, layer and effect windows.
    // Call it after the last parameter was added; its result is the result
    // of parameter set-up.
    static PF_Err RegisterCustomUI(PF_InData* in_data);

    // The event command: in the effect window, draws the panel, sets the
    // pointing-hand cursor over it and opens the link address on a click.
    // Events of other windows return 0 untouched.
    static PF_Err HandleUIEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                                PF_LayerDef* output, PF_EventExtra* extra);

    // HandleUIEvent in the shape of a command handler, for
    // PluginHandlers::event.
    static PF_Err HandleEventCommand(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                                     PF_LayerDef* output, void* extra);
};

TAMREL_END_NAMESPACE
