// The fast blur plug-in: parameters, the render command and the renderer
// singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

FinalRender* kRender = new FinalRender();

const int kNumParams = 3;   // the input layer and two controls

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    // Four of the eight choices are offered.
    params.addPopup("Blur Strength", 1, FinalRender::kStrengthChoices, FinalRender::kDefaultStrength + 1,
                    "1x|2x|3x|4x|5x|6x|7x|8x");
    params.addSlider("Blur Amount", 2, 0, FinalRender::kMaxAmount, 0, FinalRender::kMaxAmount,
                     FinalRender::kDefaultAmount);
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options;   // 8-bit input, parameters read after the upload
    options.multisample = false;   // full-frame quads only
    return RenderSingleton<FinalRender, kRender>(options, in_data, out_data, params, output);
}

const PluginDescription kDescription =
    MakeDescription("Olm Glow", 1, 1, 0, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
