// The bloom plug-in: parameters, the render command and the renderer
// singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The handler templates below take this variable as a template argument, so it has to stay at
// namespace scope.
FinalRender* kRender = new FinalRender();

const int kNumParams = 5;   // the input layer and four controls

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    static const char BlendTypeStr[] = "Multiply|Add|Lighten|Screen|Overlay";

    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    params.addFloatSlider("Threshold", 1, 0, 100, 0, 100, 80, 1, PF_ValueDisplayFlag_PERCENT);
    params.addFloatSlider("Size", 2, 0, 100, 0, 100, 50, 1, PF_ValueDisplayFlag_PERCENT);
    params.addFloatSlider("Intensity", 3, 0, 300, 0, 300, 50, 1, PF_ValueDisplayFlag_PERCENT);
    // Choices count from 1, so the default 2 is Add, and the 5 has to match the number of entries
    // in the string.
    params.addPopup("Blend Mode", 4, 5, 2, BlendTypeStr);
    return params.error();
}

const PluginDescription kDescription =
    MakeDescription("Olm Glow", 1, 1, 0, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG, kClassicCommands);

// The shared singleton handlers are filled in first and two of them replaced after; in the other
// order the assignment would overwrite both.
const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<FinalRender, kRender, Sampling::Single>;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
