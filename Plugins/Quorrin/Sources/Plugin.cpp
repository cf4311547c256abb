// The brick plug-in: its one parameter, the render command and the renderer
// singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

FinalRender* kRender = new FinalRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = FinalRender::kNumParams;
    ParamDeclarer params(in_data);
    params.addFloatSlider("Brick Size", FinalRender::kBrickSize, FinalRender::kMinBrickSize,
                          FinalRender::kMaxBrickSize, FinalRender::kMinBrickSize, FinalRender::kMaxBrickSize,
                          FinalRender::kDefaultBrickSize, 0);
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options; // 8-bit input, parameters read after the upload
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [](RenderFrame& frame) {
            // The last brick size stays when it cannot be read; the frame is
            // still drawn, but the host hears of the failure.
            if (!kRender->prepare(frame.in_data, frame.out_data))
                frame.checkouts.noteError(PF_Err_BAD_CALLBACK_PARAM);
        },
        [](RenderFrame& frame) { kRender->draw(frame.texture, frame.multiplier16bit, frame.size); });
}

const PluginDescription kDescription = MakeDescription("Olm Kubrin", 1, 0, 0, 0, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
