// The folding box plug-in: its parameters and the renderer singleton (the
// render command is the camera mesh effects' own, with a depth buffer).
#include "FinalRender.h"
#include "Camera/MeshPlacement.h"
#include "Camera/MeshPlugin.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

FinalRender* kRender = new FinalRender();

const int kNumParams = 54; // the input layer and 53 controls and groups

// One face group: Visible, Layer (the effect's own by default) and Fold.
void AddFaceGroup(ParamDeclarer& params, const char* name, A_long first)
{
    params.addGroupStart(name, first);
    params.addCheckbox("Visible", first + 1, true, "");
    params.addLayer("Layer", first + 2, PF_LayerDefault_MYSELF);
    AddMeshPercentSlider(params, "Fold", first + 3, 0, 100, 0, 100, 100);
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

const PluginDescription kDescription =
    MakeDescription("Olm Cubbit", 1, 0, 0, PF_OutFlag2_I_USE_3D_CAMERA, kClassicCommands);

const PluginHandlers kHandlers = MeshHandlers<FinalRender, kRender>(ParamsSetup);

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
