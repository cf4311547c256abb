// The pattern grid plug-in: parameters, the render command, the show/hide
// handlers and the renderer singleton.
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "GridParams.h"
#include "GridVisibility.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Created while the plug-in loads, before any command arrives, so its constructor cannot count on
// a current OpenGL context. The pointer is also a template argument of the handlers below, which
// is why it is a variable at namespace scope.
FinalRender* kRender = new FinalRender();

// Float sliders shown in percent with one decimal.
PF_Err AddPercent(ParamDeclarer& params, const char* name, int id, float validMin, float validMax, double dflt)
{
    // The valid range doubles as the slider range. Callers drop the returned error; ParamsSetup
    // reports params.error() once at the end.
    return params.addFloatSlider(name, id, validMin, validMax, validMin, validMax, dflt, 1,
                                 PF_ValueDisplayFlag_PERCENT);
}

PF_Err AddSeed(ParamDeclarer& params, const char* name, int id, PF_ParamUIFlags uiFlags = 0)
{
    // Seeds run from 1 to 5000 and start at 1.
    return params.addSlider(name, id, 1, 5000, 1, 5000, 1, 0, uiFlags);
}

void AddContent(ParamDeclarer& params)
{
    using namespace GridParams;
    // The slider covers 5 to 30, while a typed count may use the wider range from kMinCount to
    // kMaxCount.
    params.addSlider("Column Count", kColumnCount, kMinCount, kMaxCount, 5, 30, kDefaultCount);
    params.addSlider("Row Count", kRowCount, kMinCount, kMaxCount, 5, 30, kDefaultCount);
    // The supervise flag makes the host send the user-changed command for this popup; without it
    // GridVisibility::UserChangedParam would not hear of the edit.
    params.addPopup("Content Type", kContentType, kContentTypeCount, 1, kContentTypeStr, PF_ParamFlag_SUPERVISE);
    params.addColor("Content Color", kContentColor, 200, 200, 0);
    // Hidden at first because the default type, host value 1, is not Custom Layer; ContentChanges
    // gives the same answer for it.
    params.addLayer("Content Layer", kContentLayer, PF_LayerDefault_MYSELF, 0, PF_PUI_INVISIBLE);
    params.addPopup("Content Mode", kContentMode, kContentModeCount, 1, kSwatchModeStr, PF_ParamFlag_SUPERVISE);
    params.addCheckbox("Clip Content", kClipContent, false, "");
    params.addPopup("Mirror", kMirror, kMirrorModeCount, 1, kMirrorModeStr);
}

void AddOffsetGroup(ParamDeclarer& params)
{
    using namespace GridParams;
    params.addGroupStart("Offset", kOffsetGroup);
    params.addPopup("Affect Mode", kAffectMode, kAffectModeCount, 1, kAffectModeStr, PF_ParamFlag_SUPERVISE);
    params.addAngle("Affect Angle", kAffectAngle, 0);
    AddPercent(params, "Affect Range", kAffectRange, 0, 100, 50);
    params.addFloatSlider("Affect Feather", kAffectFeather, 0, 1000, 0, 500, 250, 1);
    // Hidden at first because the default mode, host value 1, is Linear, which shows the angle and
    // feather instead.
    AddSeed(params, "Affect Random Seed", kAffectRandomSeed, PF_PUI_INVISIBLE);

    // This group and the next three lie inside Offset, which closes only after the last of them.
    // Their seeds share one name, so only the ids tell them apart.
    params.addGroupStart("Position", kPositionGroup);
    params.addFloatSlider("Offset X", kOffsetX, -1000, 1000, -200, 200, 0, 1);
    params.addFloatSlider("Offset Y", kOffsetY, -1000, 1000, -200, 200, 0, 1);
    AddPercent(params, "Offset Random", kOffsetRandom, 0, 100, 0);
    params.addCheckbox("Random Direction", kRandomDirection, false, "");
    AddSeed(params, "Random Seed", kOffsetRandomSeed);
    params.addGroupEnd(kPositionGroupEnd);

    params.addGroupStart("Rotation", kRotationGroup);
    params.addAngle("Rotation", kRotation, 0);
    AddPercent(params, "Rotation Random", kRotationRandom, 0, 100, 0);
    AddSeed(params, "Random Seed", kRotationRandomSeed);
    params.addGroupEnd(kRotationGroupEnd);

    params.addGroupStart("Scale", kScaleGroup);
    // The one percentage here that may go below zero.
    AddPercent(params, "Scale", kScale, -100, 100, 0);
    AddPercent(params, "Scale Random", kScaleRandom, 0, 100, 0);
    AddSeed(params, "Random Seed", kScaleRandomSeed);
    params.addGroupEnd(kScaleGroupEnd);

    params.addGroupStart("Opacity", kOpacityGroup);
    AddPercent(params, "Opacity", kOpacity, 0, 100, 0);
    AddPercent(params, "Opacity Random", kOpacityRandom, 0, 100, 0);
    AddSeed(params, "Random Seed", kOpacityRandomSeed);
    params.addGroupEnd(kOpacityGroupEnd);
    params.addGroupEnd(kOffsetGroupEnd);
}

void AddGridGroup(ParamDeclarer& params)
{
    using namespace GridParams;
    params.addGroupStart("Grid", kGridGroup);
    params.addPopup("Grid Offset Mode", kGridOffsetMode, kOffsetModeCount, 1, kOffsetModeStr);
    params.addFloatSlider("Grid Offset", kGridOffset, -10000, 10000, -3000, 3000, 0, 1);
    // Though nothing lies between them, the start and the end each take a place in the parameter
    // order. Dropping the pair would shift every parameter after it.
    params.addGroupStart("", kEmptyGroup);
    params.addGroupEnd(kEmptyGroupEnd);
    params.addPopup("Grid X Overlap Mode", kGridXOverlapMode, 2, 1, kXOverlapModeStr);
    params.addPopup("Grid Y Overlap Mode", kGridYOverlapMode, 2, 1, kYOverlapModeStr);
    params.addFloatSlider("Grid Space X", kGridSpaceX, -1000, 1000, -300, 300, 0, 1);
    params.addFloatSlider("Grid Space Y", kGridSpaceY, -1000, 1000, -300, 300, 0, 1);
    params.addGroupEnd(kGridGroupEnd);
}

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    // The host expects this count to match the parameters added, with the input layer counted as
    // well.
    out_data->num_params = GridParams::kNumParams;
    ParamDeclarer params(in_data);
    // The host numbers parameters in the order they are added, and GridVisibility indexes the
    // parameter array with the GridParams constants. The order of these calls, and of the calls
    // inside them, must therefore follow those constants.
    AddContent(params);
    AddOffsetGroup(params);
    AddGridGroup(params);
    return params.error();
}

const PluginDescription kDescription =
    MakeDescription("Olm Motiflux", 1, 0, 0, 0, kClassicCommands | kShowHideCommands);

const PluginHandlers kHandlers = [] {
    // Starts from the shared singleton handlers and replaces only the four set below; the others
    // stay as they come.
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<FinalRender, kRender>;
    h.userChangedParam = GridVisibility::UserChangedParam;
    h.updateParamsUI = GridVisibility::UpdateParamsUI;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
