// The textured cylinder plug-in: parameters, the render command (with a
// depth buffer) and the renderer singleton.
#include "FinalRender.h"
#include "Camera/MeshPlacement.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

FinalRender* kRender = new FinalRender();

const int kNumParams = 29; // the input layer and 28 controls and groups

void AddPercentSlider(ParamDeclarer& params, const char* name, A_long id, float validMin, float validMax,
                      float sliderMin, float sliderMax, double dflt)
{
    params.addFloatSlider(name, id, validMin, validMax, sliderMin, sliderMax, dflt, 1, PF_ValueDisplayFlag_PERCENT);
}

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    params.addLayer("Texture", 1, PF_LayerDefault_MYSELF);
    params.addFloatSlider("Top Radius", 2, 0, 4000, 10, 2000, 200, 0, PF_ValueDisplayFlag_NONE);
    params.addFloatSlider("Bottom Radius", 3, 0, 4000, 10, 2000, 200, 0, PF_ValueDisplayFlag_NONE);
    params.addSlider("Radial Segments", 4, 3, 60, 3, 60, 10);
    // Declared with a default below its valid range and a slider maximum
    // above it; the grid is built for any count of 1 or more.
    params.addSlider("Height Segments", 5, 3, 30, 3, 60, 1);
    AddPercentSlider(params, "Progress Start", 6, 0, 100, 0, 100, 0);
    AddPercentSlider(params, "Progress End", 7, 0, 100, 0, 100, 100);

    AddMeshPlacementParams(params, 8);
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options; // 8-bit input, parameters read after the upload
    options.depth = true;  // the near side hides the far side
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [](RenderFrame& frame) {
            NotePrepareResult(frame.checkouts, kRender->prepare(frame.in_data, frame.out_data, frame.output));
        },
        [](RenderFrame& frame) { kRender->draw(frame.texture, frame.multiplier16bit, frame.size); });
}

const PluginDescription kDescription =
    MakeDescription("Olm Tubral", 1, 2, 0, PF_OutFlag2_I_USE_3D_CAMERA, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
