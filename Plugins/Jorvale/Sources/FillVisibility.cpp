/*
 * Works out which effect controls are on view and passes the result on through ParamHelper. Both
 * handlers take popup values from the parameter array, turn them into lists of indices with a
 * visible flag and hand these to Apply. UserChangedParam updates what the changed popup affects,
 * while UpdateParamsUI redoes geometry and stop groups together. Popup values here are the host's
 * 1-based ones, one higher than the choices in FillParams.
 */
#include "FillVisibility.h"

#include "FillParams.h"
#include "Helper/GPEffectScope.h"
#include "Helper/ParamHelper.h"

TAMREL_BEGIN_NAMESPACE

namespace FillVisibility {

namespace {

// Fill Type and Blend Mode are not listed, so GeometryChanges leaves them as they are.
const int kGeometry[] = {FillParams::kSolidColor,      FillParams::kGradientStart,     FillParams::kGradientEnd,
                         FillParams::kRadialRadius,    FillParams::kRadialCenter,      FillParams::kFocalOffsetAngle,
                         FillParams::kFocalOffsetDistance, FillParams::kSweepCenter, FillParams::kColorStopAmount};

// Expects 1 to 4: the default branch is the sweep, so the caller has to stop other values, as
// GeometryChanges does.
bool ShownFor(int fillTypeValue, int index)
{
    using namespace FillParams;
    switch (fillTypeValue) {
    case 1:
        return index == kSolidColor;
    case 2:
        return index == kGradientStart || index == kGradientEnd || index == kColorStopAmount;
    case 3:
        return index == kRadialRadius || index == kRadialCenter || index == kFocalOffsetAngle ||
               index == kFocalOffsetDistance || index == kColorStopAmount;
    default:
        return index == kSweepCenter || index == kColorStopAmount;
    }
}

// The host value of a popup in the command's parameter array; 0 when the
// array does not hold it.
int PopupValue(PF_ParamDef** params, int index)
{
    if (!params || !params[index] || params[index]->param_type != PF_Param_POPUP)
        return 0;
    return params[index]->u.pd.value;
}

// Stop groups shown for a fill type: none for the solid colour.
int StopGroupsShown(PF_ParamDef** params, int fillTypeValue)
{
    return fillTypeValue == 1 ? 0 : StopCountOfValue(PopupValue(params, FillParams::kColorStopAmount));
}

void Apply(PF_InData* in_data, const GPEffectScope& effect, PF_ParamDef** params, const Changes& changes)
{
    ParamHelper::ChangeParamVisibility(in_data, effect.effect(), params, changes.indices, changes.visible);
}

} // namespace

Changes GeometryChanges(int fillTypeValue)
{
    Changes changes;
    // PopupValue gives 0 for a popup it cannot read; that ends here with an empty list.
    if (fillTypeValue < 1 || fillTypeValue > FillParams::kFillTypeCount)
        return changes;
    for (int index : kGeometry)
        changes.add(index, ShownFor(fillTypeValue, index));
    return changes;
}

// Hidden groups are listed too, so lowering the amount also hides what was on view before. With
// shown = 3, indices 12 to 26 are visible and 27 to 66 hidden; with 0 the whole range is hidden.
Changes StopGroupChanges(int shown)
{
    Changes changes;
    for (int k = 1; k <= FillParams::kMaxStops; ++k)
        for (int field = 0; field < FillParams::kStopGroupSize; ++field)
            changes.add(FillParams::StopGroupIndex(k) + field, k <= shown);
    return changes;
}

int StopCountOfValue(int colorStopAmountValue)
{
    // Value 1 becomes choice 0 and gives 2 stops, value 10 gives 11. A 0 from a missing popup
    // becomes -1 and is raised to 2.
    return FillParams::StopCountOfChoice(colorStopAmountValue - 1);
}

PF_Err UserChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*, void* extra)
{
    const auto* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
    if (!changed)
        return PF_Err_NONE;
    GPEffectScope effect(in_data);
    const int fillType = PopupValue(params, FillParams::kFillType);
    if (changed->param_index == FillParams::kColorStopAmount) {
        // The fill type is not checked here: this popup is on view just for the gradients.
        Apply(in_data, effect, params, StopGroupChanges(StopCountOfValue(PopupValue(params, changed->param_index))));
    } else if (changed->param_index == FillParams::kFillType) {
        const Changes geometry = GeometryChanges(fillType);
        Apply(in_data, effect, params, geometry);
        // A new fill type also shows or hides the stop groups; otherwise a
        // solid fill would keep a gradient's stops on view (and a gradient
        // chosen after the solid colour would show none) until the next
        // full update.
        if (!geometry.indices.empty())
            Apply(in_data, effect, params, StopGroupChanges(StopGroupsShown(params, fillType)));
    }
    return PF_Err_NONE;
}

PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*, void*)
{
    GPEffectScope effect(in_data);
    const int fillType = PopupValue(params, FillParams::kFillType);
    Apply(in_data, effect, params, GeometryChanges(fillType));
    Apply(in_data, effect, params, StopGroupChanges(StopGroupsShown(params, fillType)));
    return PF_Err_NONE;
}

} // namespace FillVisibility

TAMREL_END_NAMESPACE
