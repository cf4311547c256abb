// The logo panel in the shared frame with an empty renderer: the panel's
// parameter, its custom-UI registration and its events, as the effects that
// show it declare them.
#include "GL/AEOpenGLContextManager.h"
#include "GL/PluginFrame.h"
#include "GL/SaveRestoreGLContextMac.h"
#include "Helper/ParamDeclarer.h"
#include "Panel/SorrelPaintHelper.h"

TAMREL_BEGIN_NAMESPACE

namespace {

struct PanelProbeRender {
    int draws = 0;
};

PanelProbeRender* kRender = new PanelProbeRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = 3;
    ParamDeclarer params(in_data);
    SorrelPaintHelper::AddPanelParam(params);
    params.addFloatSlider("Amount", 1, 0, 100, 0, 100, 50, 1);
    if (params.error())
        return params.error();
    return SorrelPaintHelper::RegisterCustomUI(in_data);
}

PF_Err Render(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*)
{
    SaveRestoreGLContextMac saver;
    AEOpenGLContextManager::getCurrentRenderContext()->makeContextCurrent();
    ++kRender->draws;
    return PF_Err_NONE;
}

PF_Err Event(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output, void* extra)
{
    return SorrelPaintHelper::HandleUIEvent(in_data, out_data, params, output, static_cast<PF_EventExtra*>(extra));
}

const PluginDescription kDescription = [] {
    PluginDescription d;
    d.displayName = "Panel Probe";
    d.majorVersion = 1;
    d.minorVersion = 0;
    d.myVersion = PackVersion(1, 0);
    d.outFlags = PF_OutFlag_CUSTOM_UI;
    d.outFlags2 = 0;
    d.commands = kClassicCommands | CommandBit(PF_Cmd_EVENT);
    return d;
}();

const PluginHandlers kHandlers = [] {
    PluginHandlers h;
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    h.event = Event;
    h.createRenderer = [] {
        if (!kRender)
            kRender = new PanelProbeRender();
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
