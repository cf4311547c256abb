// The echoed shape cut-out plug-in: parameters, the render command, the
// show/hide of the edge controls and the renderer singleton, which checks
// its parameters out itself.
#include "EdgeVisibility.h"
#include "FinalRender.h"
#include "GL/PluginFrame.h"
#include "GL/SingletonRender.h"
#include "Helper/ParamDeclarer.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Constructing the renderer needs no OpenGL context, so it can happen while the plug-in loads. The
// pointer variable itself is a template argument below, so it needs static storage and cannot
// become a local.
FinalRender* kRender = new FinalRender();

// The ids the host stores in its projects: each index but the two size
// offsets, which share the ids of the two position offsets.
const A_long kShapeSize1OffsetId = 21;
const A_long kShapeSize2OffsetId = 22;

// The host numbers parameters in the order they are added, after the input layer at 0, so these
// calls must keep the order of the enum in FinalRender. The second argument is the stored id, not
// the position: the call after "Instances" (18) lands at index 19 although it passes 21.
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*)
{
    // Popup values count from 1 in this order, Circle 1 to Chevron 9. Projects store the number,
    // so a name inserted in the middle would turn saved shapes into others. The 9 passed to
    // addPopup has to match the number of names.
    static const char ShapeTypeStr[] = "Circle|Ring|Cross|Triangle|Rectangle|Hexagon|Octagon|T Shape|Chevron";
    static const char ShapeFillTypeStr[] = "Fill Outside|Fill Inside";
    static const char ShapeEdgeTypeStr[] = "Shadow|Stroke";

    typedef FinalRender R;
    out_data->num_params = R::kNumParams;
    ParamDeclarer params(in_data);
    params.addPopup("Shape Type", R::kShapeType, 9, 1, ShapeTypeStr, PF_ParamFlag_SUPERVISE);
    params.addSlider("Shape Size 1", R::kShapeSize1, 0, 2000, 0, 2000, 300);
    params.addSlider("Shape Size 2", R::kShapeSize2, 0, 2000, 0, 2000, 50);
    params.addPoint("Shape Center", R::kShapeCenter, 50, 50);
    params.addAngle("Shape Rotation", R::kShapeRotation, 0);
    params.addPopup("Fill Type", R::kFillType, 2, 1, ShapeFillTypeStr, PF_ParamFlag_SUPERVISE);
    params.addCheckbox("Transparent Background", R::kTransparentBackground, false);

    params.addGroupStart("Edge", R::kEdgeGroup);
    // Supervision makes the host report a change of this popup, which reaches EdgeTypeChanged
    // through the handler table.
    params.addPopup("Edge Type", R::kEdgeType, 2, 1, ShapeEdgeTypeStr, PF_ParamFlag_SUPERVISE);
    params.addSlider("Shadow Size", R::kShadowSize, 0, 1000, 0, 500, 100);
    params.addColor("Shadow Color", R::kShadowColor, 0, 0, 0);
    params.addFloatSlider("Shadow Opacity", R::kShadowOpacity, 0, 100, 0, 100, 40, 0, PF_ValueDisplayFlag_PERCENT);
    params.addSlider("Stroke Size", R::kStrokeSize, 0, 60, 0, 30, 10, 0, PF_PUI_INVISIBLE);
    params.addColor("Stroke Color", R::kStrokeColor, 0, 0, 0, 0, PF_PUI_INVISIBLE);
    params.addFloatSlider("Stroke Opacity", R::kStrokeOpacity, 0, 100, 0, 100, 100, 0, PF_ValueDisplayFlag_PERCENT);
    params.addGroupEnd(R::kEdgeGroupEnd);

    params.addGroupStart("Echo", R::kEchoGroup);
    // The upper limit is also the length of the renderer's echo transform array; the slider itself
    // spans 1 to 10.
    params.addSlider("Instances", R::kInstances, 1, R::kMaxInstances, 1, 10, 5);
    params.addFloatSlider("Shape Size 1 Offset", kShapeSize1OffsetId, -1000, 1000, -300, 300, 0, 1);
    params.addFloatSlider("Shape Size 2 Offset", kShapeSize2OffsetId, -1000, 1000, -300, 300, 0, 1);
    params.addFloatSlider("Position X Offset", R::kPositionXOffset, -2000, 2000, -300, 300, 0, 1);
    params.addFloatSlider("Position Y Offset", R::kPositionYOffset, -2000, 2000, -300, 300, 0, 1);
    params.addFloatSlider("Scale X Offset", R::kScaleXOffset, -200, 200, -100, 100, 10, 1, PF_ValueDisplayFlag_PERCENT);
    params.addFloatSlider("Scale Y Offset", R::kScaleYOffset, -200, 200, -100, 100, 10, 1, PF_ValueDisplayFlag_PERCENT);
    params.addFloatSlider("Rotation Offset", R::kRotationOffset, -360, 360, -360, 360, 0, 1);
    params.addFloatSlider("Opacity Offset", R::kOpacityOffset, 0, 100, 0, 100, 0, 1, PF_ValueDisplayFlag_PERCENT);
    params.addGroupEnd(R::kEchoGroupEnd);
    return params.error();
}

const PluginDescription kDescription =
    MakeDescription("Olm Contorn", 1, 0, 0, 0, kClassicCommands | kShowHideCommands);

// The singleton's table is taken first because it replaces the whole struct; the assignments after
// it then put this plug-in's own commands in place.
const PluginHandlers kHandlers = [] {
    PluginHandlers h = SingletonHandlers<FinalRender, kRender>();
    h.paramsSetup = ParamsSetup;
    h.render = RenderSingletonCommand<FinalRender, kRender, Sampling::Single>;
    h.userChangedParam = EdgeTypeChanged;
    h.updateParamsUI = UpdateEdgeParamsUI;
    return h;
}();

} // namespace

TAMREL_END_NAMESPACE

TAMREL_DEFINE_ENTRY_POINT(kDescription, kHandlers)
