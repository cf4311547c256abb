// The slicer plug-in: parameters, the render command and the renderer
// singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Bound into the handlers at compile time as a template argument, so every command works on this
// one renderer and its members.
FinalRender* kRender = new FinalRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    // The order is that of the shader's edgeType, 0 to 3; moving a choice means changing uvMap and
    // pixelAlpha too.
    static const char kEdgeTypes[] = "Normal|Repeat|Mirror|Clamp";
    const A_short percent = PF_ValueDisplayFlag_PERCENT;

    out_data->num_params = FinalRender::kNumParams;
    ParamDeclarer params(in_data);
    // Parameters are read by their place in this sequence, which has to follow FinalRender::Param,
    // not by the id in the second argument: Layer Opacity is read at 9 but has id 11.
    params.addSlider("Slices", 1, 1, FinalRender::kMaxSlices, 1, 100, FinalRender::kDefaultSlices);
    params.addAngle("Angle", 2, 0);
    params.addFixSlider("Size Random", 3, 0, 100, 0, 100, 0, 1, percent);
    params.addSlider("Size Random Seed", 4, 0, 10000, 0, 100, 0);
    // Values beyond the slider's 0 to 100 are accepted: 1000 percent shifts a strip by up to ten
    // times the frame's extent.
    params.addFloatSlider("Offset Random", 5, -1000, 1000, 0, 100, 0, 0, percent);
    params.addSlider("Offset Random Seed", 6, 0, 10000, 0, 100, 0);
    params.addCheckbox("Offset Both Direction", 7, true, "");
    params.addLayer("Custom Layer", 8, PF_LayerDefault_NONE);
    // The host stores these three under ids that differ from their indices.
    params.addFixSlider("Layer Opacity", 11, 0, 100, 0, 100, 100, 1, percent);
    params.addSlider("Layer Random Seed", 9, 0, 10000, 0, 100, 0);
    // The default 1 is the first choice, Normal, which the renderer holds as 0.
    params.addPopup("Edge Type", 10, FinalRender::kEdgeTypes, 1, kEdgeTypes);
    return params.error();
}

const PluginDescription kDescription =
    MakeDescription("Olm Slicer", 1, 1, 0, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<FinalRender, kRender, Sampling::Single>;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
