// The textured cylinder plug-in: parameters, the render command (with a
// depth buffer) and the renderer singleton.
#include "FinalRender.h"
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

void AddPixelSlider(ParamDeclarer& params, const char* name, A_long id)
{
    params.addFloatSlider(name, id, -30000, 30000, -800, 800, 0, 1, PF_ValueDisplayFlag_NONE);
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

    params.addGroupStart("UV", 8);
    AddPercentSlider(params, "UV Offset X", 9, -3000, 3000, -100, 100, 0);
    AddPercentSlider(params, "UV Offset Y", 10, -3000, 3000, -100, 100, 0);
    AddPercentSlider(params, "UV Scale X", 11, 1, 3000, 1, 300, 100);
    AddPercentSlider(params, "UV Scale Y", 12, 1, 3000, 1, 300, 100);
    params.addGroupEnd(13);

    params.addGroupStart("Position", 14);
    AddPixelSlider(params, "Position X", 15);
    AddPixelSlider(params, "Position Y", 16);
    AddPixelSlider(params, "Position Z", 17);
    params.addGroupEnd(18);

    params.addGroupStart("Rotation", 19);
    params.addAngle("Rotation X", 20, 0);
    params.addAngle("Rotation Y", 21, 0);
    params.addAngle("Rotation Z", 22, 0);
    params.addGroupEnd(23);

    params.addGroupStart("Scale", 24);
    AddPercentSlider(params, "Scale X", 25, 0, 3000, 0, 300, 100);
    AddPercentSlider(params, "Scale Y", 26, 0, 3000, 0, 300, 100);
    AddPercentSlider(params, "Scale Z", 27, 0, 3000, 0, 300, 100);
    params.addGroupEnd(28);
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
