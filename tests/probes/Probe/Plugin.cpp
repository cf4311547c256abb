// The shared frame with an empty renderer: lets the frame be tested before
// any effect exists.
#include "GL/AEOpenGLContextManager.h"
#include "GL/PluginFrame.h"
#include "GL/SaveRestoreGLContextMac.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

struct ProbeRender {
    int draws = 0;
};

ProbeRender* kRender = new ProbeRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = 4;
    ParamDeclarer params(in_data);
    params.addFloatSlider("Amount", 1, 0, 100, 0, 100, 50, 1);
    params.addColor("Tint", 2, 255, 128, 0);
    params.addPopup("Mode", 3, 3, 2, "One|Two|Three");
    return params.error();
}

PF_Err Render(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*)
{
    SaveRestoreGLContextMac saver;
    AEOpenGLContextManager::getCurrentRenderContext()->makeContextCurrent();
    ++kRender->draws;
    return PF_Err_NONE;
}

const PluginDescription kDescription = [] {
    PluginDescription d;
    d.displayName = "Probe";
    d.majorVersion = 1;
    d.minorVersion = 2;
    d.myVersion = PackVersion(1, 2);
    d.outFlags = 0;
    d.outFlags2 = PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG;
    d.commands = kClassicCommands;
    return d;
}();

const PluginHandlers kHandlers = [] {
    PluginHandlers h;
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    h.createRenderer = [] {
        if (!kRender)
            kRender = new ProbeRender();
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
