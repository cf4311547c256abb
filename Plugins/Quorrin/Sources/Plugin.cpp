// The brick plug-in: its one parameter, the render command and the renderer
// singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Created while the plug-in loads, which needs no GL context because the constructor does no GL
// work.
FinalRender* kRender = new FinalRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    // The count includes the input layer, hence 2 for one slider.
    out_data->num_params = FinalRender::kNumParams;
    ParamDeclarer params(in_data);
    // BrickPixels clamps to these same limits, so changing the constants moves both together.
    params.addFloatSlider("Brick Size", FinalRender::kBrickSize, FinalRender::kMinBrickSize,
                          FinalRender::kMaxBrickSize, FinalRender::kMinBrickSize, FinalRender::kMaxBrickSize,
                          FinalRender::kDefaultBrickSize, 0);
    return params.error();
}

const PluginDescription kDescription = MakeDescription("Olm Kubrin", 1, 0, 0, 0, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    // Multisampling smooths triangle edges; this pass is one full-frame quad whose shader softens
    // the stud's rim itself.
    h.render = RenderSingletonCommand<FinalRender, kRender, Sampling::Single>;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
