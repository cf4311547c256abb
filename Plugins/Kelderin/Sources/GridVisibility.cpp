/*
 * Decides from three popup values which of the pattern grid's controls are shown, and hands the
 * result to ParamHelper. A user's change to one popup reruns only the rule that depends on it,
 * while a request to refresh the controls reruns all three. No parameter belongs to two rules, so
 * the order in which they run does not matter.
 */
#include "GridVisibility.h"

#include "GridParams.h"
#include "Helper/GPEffectScope.h"
#include "Helper/ParamHelper.h"

TAMREL_BEGIN_NAMESPACE

namespace GridVisibility {

namespace {

// The host value of a popup in the command's parameter array; 0 when the
// array does not hold it.
int PopupValue(PF_ParamDef** params, int index)
{
    // u is a union, so pd may be read only once the type says popup. The 0 returned otherwise
    // matches no choice, as host values start at 1: the colour and the seed are then shown, and
    // the clip switch is hidden.
    if (!params || !params[index] || params[index]->param_type != PF_Param_POPUP)
        return 0;
    return params[index]->u.pd.value;
}

void ApplyContentRule(PF_InData* in_data, const GPEffectScope& effect, PF_ParamDef** params)
{
    const Changes changes = ContentChanges(PopupValue(params, GridParams::kContentType));
    ParamHelper::ChangeParamVisibility(in_data, effect.effect(), params, changes.indices, changes.visible);
}

void ApplyAffectRule(PF_InData* in_data, const GPEffectScope& effect, PF_ParamDef** params)
{
    const Changes changes = AffectChanges(PopupValue(params, GridParams::kAffectMode));
    ParamHelper::ChangeParamVisibility(in_data, effect.effect(), params, changes.indices, changes.visible);
}

void ApplyClipRule(PF_InData* in_data, const GPEffectScope& effect, PF_ParamDef** params)
{
    ParamHelper::ChangeParamVisibility(in_data, effect.effect(), params, GridParams::kClipContent,
                                       ClipShown(PopupValue(params, GridParams::kContentMode)));
}

} // namespace

Changes ContentChanges(int contentTypeValue)
{
    // The constants are 0-based and the host counts from 1, hence the + 1: Custom Layer is 10 and
    // arrives as 11.
    const bool customLayer = contentTypeValue == GridParams::kCustomLayer + 1;
    Changes changes;
    changes.add(GridParams::kContentLayer, customLayer);
    changes.add(GridParams::kContentColor, !customLayer);
    return changes;
}

Changes AffectChanges(int affectModeValue)
{
    // Linear is 0 here and 1 from the host; every other value shows the seed.
    const bool linear = affectModeValue == GridParams::kAffectLinear + 1;
    Changes changes;
    changes.add(GridParams::kAffectAngle, linear);
    changes.add(GridParams::kAffectFeather, linear);
    changes.add(GridParams::kAffectRandomSeed, !linear);
    return changes;
}

bool ClipShown(int contentModeValue)
{
    return contentModeValue == GridParams::kSampleMap + 1;
}

PF_Err UserChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*, void* extra)
{
    const auto* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
    if (!changed)
        return PF_Err_NONE;
    const int index = changed->param_index;
    // These three must stay in step with the popups declared with PF_ParamFlag_SUPERVISE. Other
    // parameters leave before the effect scope is opened.
    if (index != GridParams::kContentType && index != GridParams::kContentMode && index != GridParams::kAffectMode)
        return PF_Err_NONE;
    GPEffectScope effect(in_data);
    if (index == GridParams::kContentType)
        ApplyContentRule(in_data, effect, params);
    else if (index == GridParams::kContentMode)
        ApplyClipRule(in_data, effect, params);
    else
        ApplyAffectRule(in_data, effect, params);
    return PF_Err_NONE;
}

PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*, void*)
{
    GPEffectScope effect(in_data);
    ApplyContentRule(in_data, effect, params);
    ApplyAffectRule(in_data, effect, params);
    ApplyClipRule(in_data, effect, params);
    return PF_Err_NONE;
}

} // namespace GridVisibility

TAMREL_END_NAMESPACE
