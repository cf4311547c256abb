/*
 * Shows or hides parameters according to the supervised popups. Both commands go through
 * ApplyRule, which reads a popup's value, asks VisibilityRules for the changes and hands them to
 * the host in one call. A user change applies one rule, a refresh applies them all.
 */
#include "ShowHideHandlers.h"

#include "Helper/GPEffectScope.h"
#include "Helper/ParamHelper.h"
#include "VisibilityRules.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The rule of one supervised popup, its value read from the command's
// parameter array. A popup the array does not hold changes nothing.
void ApplyRule(PF_InData* in_data, GP_EffectRefH effect, PF_ParamDef** params, int index)
{
    // The type check comes before u.pd is read, because u is a union and pd is valid for popups
    // alone.
    if (!params || index < 0 || !params[index] || params[index]->param_type != PF_Param_POPUP)
        return;
    const std::vector<VisibilityChange> changes = VisibilityRules::ChangesFor(index, params[index]->u.pd.value);
    if (changes.empty())
        return;
    // Collects indices and flags side by side, so that entry n of one belongs to entry n of the
    // other.
    VisibilityChanges all;
    for (const VisibilityChange& change : changes)
        all.add(change.index, change.visible);
    ParamHelper::ChangeParamVisibility(in_data, effect, params, all.indices, all.visible);
}

bool IsSupervised(int index)
{
    for (int supervised : VisibilityRules::SupervisedParams())
        if (supervised == index)
            return true;
    return false;
}

} // namespace

PF_Err ShowHideHandlers::UserChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*,
                                          void* extra)
{
    GPEffectScope effect(in_data);
    const PF_UserChangedParamExtra* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
    // Without extra there is no index to look up, so the command succeeds and changes nothing.
    if (changed && IsSupervised(changed->param_index))
        ApplyRule(in_data, effect.effect(), params, changed->param_index);
    return PF_Err_NONE;
}

PF_Err ShowHideHandlers::UpdateParamsUI(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*,
                                        void*)
{
    GPEffectScope effect(in_data);
    for (int index : VisibilityRules::SupervisedParams())
        ApplyRule(in_data, effect.effect(), params, index);
    return PF_Err_NONE;
}

TAMREL_END_NAMESPACE
