// The identity renderer on the classic road of a deep-colour plug-in: it asks
// the host for the input's pixel format, so 16-bit and float worlds go up as
// such.
#include "Common/IdentityRender.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

IdentityRender* mRender = new IdentityRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = 2;
    ParamDeclarer params(in_data);
    params.addSlider("Level", 1, 0, 100, 0, 100, 10);
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options;
    options.askPixelFormat = true;
    return RenderRoad::Render(options, in_data, out_data, params, output, nullptr,
                              [](RenderFrame& f) { mRender->draw(f.texture, f.multiplier16bit); });
}

const PluginDescription kDescription =
    MakeDescription("Probe Deep", 1, 0, PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_CUSTOM_UI | PF_OutFlag_WIDE_TIME_INPUT,
                    PF_OutFlag2_FLOAT_COLOR_AWARE, kClassicCommands, true);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<IdentityRender, mRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
