// The textured cylinder plug-in: parameters, the render command (with a
// depth buffer) and the renderer singleton.
#include "FinalRender.h"
#include "Camera/MeshPlacement.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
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
            // A value that could not be read keeps its last one; the frame is
            // still drawn, but the host hears that it was not all read.
            if (!kRender->prepare(frame.in_data, frame.out_data, frame.output))
                frame.checkouts.noteError(PF_Err_BAD_CALLBACK_PARAM);
        },
        [](RenderFrame& frame) { kRender->draw(frame.texture, frame.multiplier16bit, frame.size); });
}

const PluginDescription kDescription = [] {
    PluginDescription d;
    d.displayName = "Olm Tubral";
    d.majorVersion = 1;
    d.minorVersion = 2;
    d.myVersion = PackVersion(1, 2);
    d.outFlags = 0;
    d.outFlags2 = PF_OutFlag2_I_USE_3D_CAMERA;
    d.commands = kClassicCommands;
    return d;
}();

const PluginHandlers kHandlers = [] {
    PluginHandlers h;
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    h.createRenderer = [] {
        if (!kRender)
            kRender = new FinalRender();
    };
    h.deleteRenderer = [] {
        delete kRender;
        kRender = nullptr;
    };
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
