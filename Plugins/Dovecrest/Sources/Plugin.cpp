// The folding box plug-in: parameters, the render command (with a depth
// buffer) and the renderer singleton.
#include "FinalRender.h"
#include "Camera/MeshPlacement.h"
#include "GL/PluginFrame.h"
#include "GL/RenderRoad.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

FinalRender* kRender = new FinalRender();

const int kNumParams = 54; // the input layer and 53 controls and groups

void AddPercentSlider(ParamDeclarer& params, const char* name, A_long id, float validMin, float validMax,
                      float sliderMin, float sliderMax, double dflt)
{
    params.addFloatSlider(name, id, validMin, validMax, sliderMin, sliderMax, dflt, 1, PF_ValueDisplayFlag_PERCENT);
}

// One face group: Visible, Layer (the effect's own by default) and Fold.
void AddFaceGroup(ParamDeclarer& params, const char* name, A_long first)
{
    params.addGroupStart(name, first);
    params.addCheckbox("Visible", first + 1, true, "");
    params.addLayer("Layer", first + 2, PF_LayerDefault_MYSELF);
    AddPercentSlider(params, "Fold", first + 3, 0, 100, 0, 100, 100);
    params.addGroupEnd(first + 4);
}

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    params.addGroupStart("Faces", 1);
    AddFaceGroup(params, "Front", 2);
    AddFaceGroup(params, "Back", 7);
    AddFaceGroup(params, "Top", 12);
    AddFaceGroup(params, "Bottom", 17);
    AddFaceGroup(params, "Left", 22);
    AddFaceGroup(params, "Right", 27);
    params.addGroupEnd(32);

    AddMeshPlacementParams(params, 33);
    return params.error();
}

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params, PF_LayerDef* output)
{
    RenderOptions options; // 8-bit input, parameters read after the upload
    options.depth = true;  // the faces hide one another
    return RenderRoad::Render(
        options, in_data, out_data, params, output,
        [](RenderFrame& frame) {
            NotePrepareResult(frame.checkouts, kRender->prepare(frame.in_data, frame.out_data, frame.output));
        },
        [](RenderFrame& frame) { kRender->draw(frame.texture, frame.multiplier16bit, frame.size); });
}

const PluginDescription kDescription =
    MakeDescription("Olm Cubbit", 1, 0, 0, PF_OutFlag2_I_USE_3D_CAMERA, kClassicCommands);

const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = Render;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
