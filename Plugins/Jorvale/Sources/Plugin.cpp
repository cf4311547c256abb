// The fill plug-in: parameters, the render command, the show/hide handlers
// and the renderer singleton.
#include <string>

#include "FillParams.h"
#include "FillVisibility.h"
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// One renderer serves the render command, so what prepare does not rewrite, such as the radius
// after a failed read, carries over from the frame before. It can be created while the plug-in
// loads because its constructor does no OpenGL work.
FinalRender* kRender = new FinalRender();

const A_u_char kRed[3] = {255, 0, 0};

// Declares the five parameters of one stop in index order: k = 3 takes 22 to 26. Default positions
// step by 10, from 0 for k = 1 to 100 for k = 11, so no two stops start on one spot and merge.
void AddStopGroup(ParamDeclarer& params, int k)
{
    using namespace FillParams;
    const int first = StopGroupIndex(k);
    const std::string number = std::to_string(k);
    params.addGroupStart(("Color " + number).c_str(), first + kStopGroupStart, 0, PF_PUI_INVISIBLE);
    params.addColor(("Color " + number).c_str(), first + kStopColor, kRed[0], kRed[1], kRed[2], 0,
                    PF_PUI_INVISIBLE);
    params.addFloatSlider(("Opacity " + number).c_str(), first + kStopOpacity, 0, 100, 0, 100, 100, 1,
                          PF_ValueDisplayFlag_PERCENT, 0, PF_PUI_INVISIBLE);
    params.addFloatSlider(("Stop " + number).c_str(), first + kStopPosition, 0, 100, 0, 100, 10.0 * (k - 1), 1,
                          PF_ValueDisplayFlag_PERCENT, 0, PF_PUI_INVISIBLE);
    params.addGroupEnd(first + kStopGroupEnd, 0, PF_PUI_INVISIBLE);
}

// The add calls follow the order of the ids in FillParams, because the handlers index the
// parameter array by those ids.
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    using namespace FillParams;
    // The calls below declare 66 parameters; the input layer at index 0 makes 67.
    out_data->num_params = kNumParams;
    ParamDeclarer params(in_data);
    // SUPERVISE makes the host report a change of this popup, which UserChangedParam needs to swap
    // the controls. The stop amount carries it for the same reason.
    params.addPopup("Fill Type", kFillType, kFillTypeCount, 1, kFillTypes, PF_ParamFlag_SUPERVISE);
    params.addColor("Solid Color", kSolidColor, kRed[0], kRed[1], kRed[2]);
    params.addPoint("Gradient Start", kGradientStart, 0, 50, false, 0, PF_PUI_INVISIBLE);
    params.addPoint("Gradient End", kGradientEnd, 100, 50, false, 0, PF_PUI_INVISIBLE);
    params.addFloatSlider("Radial Radius", kRadialRadius, 0, 30000, 0, 3000, kDefaultRadius, 0);
    params.addPoint("Radial Center", kRadialCenter, 50, 50, false, 0, PF_PUI_INVISIBLE);
    params.addAngle("Focal Offset Angle", kFocalOffsetAngle, 0, PF_ParamFlag_COLLAPSE_TWIRLY, PF_PUI_INVISIBLE);
    params.addFloatSlider("Focal Offset Distance", kFocalOffsetDistance, 0, 100, 0, 100, 0, 1,
                          PF_ValueDisplayFlag_PERCENT);
    params.addPoint("Sweep Center", kSweepCenter, 50, 50, false, 0, PF_PUI_INVISIBLE);
    params.addPopup("Blend Mode", kBlendMode, kBlendModeCount, 1, kBlendModes);
    // Ten choices for 2 to 11 stops; the default, value 1, means 2 stops.
    params.addPopup("Color Stop Amount", kColorStopAmount, kMaxStops - 1, 1, kColorSteps, PF_ParamFlag_SUPERVISE,
                    PF_PUI_INVISIBLE);
    for (int k = 1; k <= kMaxStops; ++k)
        AddStopGroup(params, k);
    return params.error();
}

const PluginDescription kDescription =
    MakeDescription("Olm Fill", 1, 0, 0, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG,
                    kClassicCommands | kShowHideCommands);

// Starts from the handlers common to singleton renderers and then sets the four that this plug-in
// supplies itself.
const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<FinalRender, kRender, Sampling::Single>;
    h.userChangedParam = FillVisibility::UserChangedParam;
    h.updateParamsUI = FillVisibility::UpdateParamsUI;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
