// The textured cylinder plug-in: its parameters and the renderer singleton
// (the render command is the camera mesh effects' own, with a depth buffer).
#include "FinalRender.h"
#include "Camera/MeshPlacement.h"
#include "Camera/MeshPlugin.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

FinalRender* kRender = new FinalRender();

const int kNumParams = 29; // the input layer and 28 controls and groups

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
    AddMeshPercentSlider(params, "Progress Start", 6, 0, 100, 0, 100, 0);
    AddMeshPercentSlider(params, "Progress End", 7, 0, 100, 0, 100, 100);

    AddMeshPlacementParams(params, 8);
    return params.error();
}

const PluginDescription kDescription =
    MakeDescription("Olm Tubral", 1, 2, 0, PF_OutFlag2_I_USE_3D_CAMERA, kClassicCommands);

const PluginHandlers kHandlers = MeshHandlers<FinalRender, kRender>(ParamsSetup);

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
