// The banknote wave-line plug-in: parameters, the render command and the
// renderer singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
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

const PluginDescription kDescription = MakeDescription("Olm Kubrin", 1, 0, 0, 0, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<FinalRender, kRender>;   // multisampled: single-sampled, a few pixels move by more than a level
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
