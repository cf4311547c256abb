// The 3D bevel plug-in: its description, parameters, render command, show/hide
// commands, the logo panel's events and the renderer singleton.
#include "BevelParamsSetup.h"
#include "EdgeRender.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Panel/SorrelPaintHelper.h"
#include "ShowHideHandlers.h"

TAMREL_BEGIN_NAMESPACE

namespace {

EdgeRender* kRender = new EdgeRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    return BevelParamsSetup(in_data, out_data);
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options; // 8-bit input, parameters read after the upload
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [](RenderFrame& frame) {
            // A value that could not be read keeps its last one; the frame is
            // still drawn, but the host hears that it was not all read.
            if (!kRender->prepare(frame.in_data, frame.out_data))
                frame.checkouts.noteError(PF_Err_BAD_CALLBACK_PARAM);
        },
        [](RenderFrame& frame) { kRender->draw(frame.texture, frame.multiplier16bit, frame.size); });
}

PF_Err Event(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output, void* extra)
{
    return SorrelPaintHelper::HandleUIEvent(in_data, out_data, params, output, static_cast<PF_EventExtra*>(extra));
}

const PluginDescription kDescription = [] {
    PluginDescription d;
    d.displayName = "Olm 3D Bevel";
    d.majorVersion = 1;
    d.minorVersion = 0;
    d.myVersion = PackVersion(1, 0);
    d.outFlags = PF_OutFlag_CUSTOM_UI;
    d.outFlags2 = PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG;
    d.commands = kClassicCommands | kShowHideCommands | CommandBit(PF_Cmd_EVENT);
    return d;
}();

const PluginHandlers kHandlers = [] {
    PluginHandlers h;
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    h.userChangedParam = ShowHideHandlers::UserChangedParam;
    h.updateParamsUI = ShowHideHandlers::UpdateParamsUI;
    h.event = Event;
    h.createRenderer = [] {
        if (!kRender)
            kRender = new EdgeRender();
    };
    h.deleteRenderer = [] {
        delete kRender;
        kRender = nullptr;
    };
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
