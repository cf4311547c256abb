// The banknote wave-line plug-in: parameters, the render command and the
// renderer singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

FinalRender* kRender = new FinalRender();

// Wave Height and Threshold are stored under one id in the host's projects.
const A_long kWaveHeightId = 2;
const A_long kThresholdId = 2;

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = FinalRender::kNumParams;
    ParamDeclarer params(in_data);
    params.addFloatSlider("Wave Width", FinalRender::kWaveWidth, 10, 500, 10, 200, FinalRender::kDefaultWaveWidth, 0);
    params.addFloatSlider("Wave Height", kWaveHeightId, 2, 100, 4, 30, FinalRender::kDefaultWaveHeight, 0);
    params.addFloatSlider("Threshold", kThresholdId, 0, 100, 0, 100, FinalRender::kDefaultThreshold, 1,
                          PF_ValueDisplayFlag_PERCENT);
    params.addColor("Wave Color", FinalRender::kWaveColor, 23, 37, 50);
    params.addCheckbox("Use Layer Color", FinalRender::kUseLayerColor, false);
    params.addPoint("Center", FinalRender::kCenter, 50, 50);
    params.addCheckbox("Transparent Background", FinalRender::kTransparentBackground, false);
    return params.error();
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
