// The chroma key plug-in: parameters, the render command and the renderer
// singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Created while the plug-in loads, when no OpenGL context need exist: the constructor does no
// OpenGL work. The handlers below are bound to this variable.
FinalRender* kRender = new FinalRender();

const int kNumParams = 5; // the input layer and four controls

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    // The numbers 1 to 4 are the ones FinalRender::prepare reads, so a control that is moved or
    // added must be changed there and in kNumParams as well.
    params.addColor("Key Color", 1, 0, 255, 0);
    params.addFloatSlider("Similarity", 2, 0, 1000, 0, 1000, FinalRender::kDefaultSimilarity, 0);
    params.addFloatSlider("Smoothness", 3, 0, 1000, 0, 1000, FinalRender::kDefaultSmoothness, 0);
    params.addFloatSlider("Spill", 4, 0, 1000, 0, 1000, FinalRender::kDefaultSpill, 0);
    return params.error();
}

const PluginDescription kDescription =
    MakeDescription("Olm Chroma Key", 1, 0, 0, 0, kClassicCommands);

// Starts from the singleton's standard handlers and then replaces two, so the assignments must
// follow that call.
const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<FinalRender, kRender, Sampling::Single>;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
