// The displacement map plug-in: parameters, the render command and the
// renderer singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The handlers below take this variable itself as a template argument, so it needs static storage.
// It is filled when the library loads and stands above kHandlers, which names it.
FinalRender* kRender = new FinalRender();

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    // Each popup's choices are split by "|", and their number is passed again in the addPopup
    // call, so a new choice means changing both: two here, five channels and four edge types
    // below.
    static const char kMapTypes[] = "Pattern|Layer";
    static const char kChannelTypes[] = "Luma|Red|Green|Blue|Alpha";
    static const char kEdgeTypes[] = "Normal|Repeat|Mirror|Clamp";
    const A_short percent = PF_ValueDisplayFlag_PERCENT;

    // The host counts the input layer as parameter 0, so the ids 1 to 35 declared here, group
    // starts and ends included, go with a count of 36.
    out_data->num_params = FinalRender::kNumParams;
    ParamDeclarer params(in_data);
    params.addGroupStart("Map", 1);
    params.addPopup("Map Type", 2, 2, 1, kMapTypes);
    params.addGroupStart("Pattern", 3);
    // The first pair of numbers bounds the value, the second only the slider's travel. A value
    // above 100 can still be typed, up to kMaxCells, and the lower bound of 1 rules out a grid
    // without columns.
    params.addSlider("Columns", 4, 1, FinalRender::kMaxCells, 1, 100, 30);
    params.addSlider("Rows", 5, 1, FinalRender::kMaxCells, 1, 100, 30);
    params.addFloatSlider("Offset X", 6, -1000, 1000, -300, 300, 0, 1, percent);
    params.addFloatSlider("Offset Y", 7, -1000, 1000, -300, 300, 0, 1, percent);
    params.addAngle("Rotation", 8, 0, PF_ParamFlag_START_COLLAPSED);
    params.addFloatSlider("Blur", 9, 0, 100, 0, 100, 0, 1, percent);
    params.addFloatSlider("Position Random X", 10, 0, 100, 0, 100, 0, 1, percent);
    params.addFloatSlider("Position Random Y", 11, 0, 100, 0, 100, 0, 1, percent);
    params.addSlider("Position Random Seed", 12, 0, 10000, 0, 10000, 0);
    params.addSlider("Color Random Seed", 13, 0, 10000, 0, 10000, 0);
    // Closes Pattern only: it and Layer are nested in Map, which stays open until id 22.
    params.addGroupEnd(14);
    params.addGroupStart("Layer", 15);
    // The default choice is the layer that carries the effect, so the map is never unset at first.
    params.addLayer("Map Layer", 16, PF_LayerDefault_MYSELF);
    params.addPopup("Map Channel", 17, 5, 1, kChannelTypes);
    params.addGroupEnd(18);
    params.addFloatSlider("Gamma", 19, 0, 4, 0, 4, 1, 1);
    params.addCheckbox("Invert Map", 20, false);
    params.addCheckbox("Show Map", 21, false);
    params.addGroupEnd(22);
    params.addGroupStart("Displacement", 23);
    params.addCheckbox("Reflect Displacement", 24, true);
    params.addFloatSlider("Translate X", 25, -3000, 3000, -300, 300, 0, 1, percent);
    params.addFloatSlider("Translate Y", 26, -3000, 3000, -300, 300, 0, 1, percent);
    params.addFloatSlider("Center X", 27, -3000, 3000, -300, 300, 0, 1, percent);
    params.addFloatSlider("Center Y", 28, -3000, 3000, -300, 300, 0, 1, percent);
    // Scale starts at 100 percent while translation and rotation start at 0, which makes the
    // default transform neutral.
    params.addFloatSlider("Scale X", 29, -1000, 1000, -300, 300, 100, 1, percent);
    params.addFloatSlider("Scale Y", 30, -1000, 1000, -300, 300, 100, 1, percent);
    // Shares its label with id 8 in the Pattern group; only the id tells the two angles apart.
    params.addAngle("Rotation", 31, 0, PF_ParamFlag_START_COLLAPSED);
    params.addFloatSlider("Alpha", 32, 0, 100, 0, 100, 0, 1, percent);
    params.addPopup("Edge Type", 33, 4, 1, kEdgeTypes);
    params.addFloatSlider("Chromatic Aberration", 34, -100, 100, -100, 100, 0, 1, percent);
    params.addGroupEnd(35);
    return params.error();
}

const PluginDescription kDescription = MakeDescription("Olm Displacement Map", 1, 0, 0, 0, kClassicCommands);

// Starts from the singleton's common handlers and then replaces two entries, so the assignments
// have to follow the first line.
const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<FinalRender, kRender>;   // multisampled: single-sampled, a few pixels move by more than a level
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
