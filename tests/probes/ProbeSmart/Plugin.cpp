// The identity renderer on the smart road: pre-render asks for the input
// region the host requests, render checks its one parameter out directly
// before the upload and holds the GP suites, as the smart plug-ins do.
#include "Common/IdentityRender.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

IdentityRender* mRender = new IdentityRender();
double mLevel = 0.0;   // the last "Level" read, kept for nothing but the read itself

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = 2;
    ParamDeclarer params(in_data);
    params.addFloatSlider("Level", 1, 0, 100, 0, 100, 10, 1);
    return params.error();
}

PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*, void* extra)
{
    RenderOptions options;
    options.holdGpSuites = true;
    options.prepareBeforeUpload = true;
    return RenderRoad::SmartRender(options, in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra),
                                   [](RenderFrame& f) { mLevel = f.checkouts.number(1); },
                                   [](RenderFrame& f) { mRender->draw(f.texture, f.multiplier16bit); });
}

const PluginDescription kDescription =
    MakeDescription("Probe Smart", 1, 0, 0, PF_OutFlag2_SUPPORTS_SMART_RENDER, kSmartCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<IdentityRender, mRender>();
    h.paramsSetup = ParamsSetup;
    h.smartPreRender = RenderRoad::SmartPreRenderCommand;
    h.smartRender = SmartRender;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
