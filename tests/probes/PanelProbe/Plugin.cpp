// The logo panel in the shared frame with an empty renderer: the panel's
// parameter, its custom-UI registration and its events, as the effects that
// show it declare them.
#include "GL/GLContextManager.h"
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
    GLContextManager::getCurrentRenderContext()->makeContextCurrent();
    ++kRender->draws;
    return PF_Err_NONE;
}

const PluginDescription kDescription =
    MakeDescription("Panel Probe", 1, 0, PF_OutFlag_CUSTOM_UI, 0, kClassicCommands | CommandBit(PF_Cmd_EVENT));

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<PanelProbeRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    h.event = SorrelPaintHelper::HandleEventCommand;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
