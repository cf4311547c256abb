// The identity renderer on the classic road with the older frame-buffer form
// (built with TAMREL_OLDER_FRAMEBUFFER): beginDrawing(depth, stencil), depth
// cleared with the colour.
#include "Common/IdentityRender.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

IdentityRender* kRender = new IdentityRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = 2;
    ParamDeclarer params(in_data);
    params.addCheckbox("Depth", 1, false);
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options;
    options.depth = true;   // as the 3D mesh effects ask
    return RenderRoad::Render(options, in_data, out_data, params, output, nullptr,
                              [](RenderFrame& f) { kRender->draw(f.texture, f.multiplier16bit); });
}

const PluginDescription kDescription =
    MakeDescription("Probe Older", 1, 0, 0, PF_OutFlag2_I_USE_3D_CAMERA, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<IdentityRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
