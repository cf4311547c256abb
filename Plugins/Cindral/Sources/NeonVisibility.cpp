/*
 * Shows and hides the colour and seed controls by asking a small predicate per control and passing
 * its answer to the host. A change event runs just the rule of the parameter that changed, while
 * the general UI update runs both rules, so it does not depend on an earlier change event. Both
 * commands check the parameter array first and then open an effect scope, whose handle the rules
 * use.
 */
#include "NeonVisibility.h"

#include "Helper/GPEffectScope.h"
#include "Helper/ParamHelper.h"
#include "NeonParams.h"

TAMREL_BEGIN_NAMESPACE

using namespace NeonParams;

namespace {

// The two parameters the rules read must be in the command's array.
bool HasRuleValues(PF_ParamDef** params)
{
    return params && params[kColorType] && params[kColorCount];
}

void ApplyColorRule(PF_InData* in_data, GP_EffectRefH effect, PF_ParamDef** params)
{
    const int count = params[kColorCount]->u.sd.value;
    // All eight are visited, so a lower count hides and a higher one shows again: a count of 3
    // shows indices 15 to 17 and hides 18 to 22.
    for (int k = 1; k <= kMaxColors; ++k)
        ParamHelper::ChangeParamVisibility(in_data, effect, params, kColor1 + k - 1,
                                           NeonVisibility::ColorShown(k, count));
}

void ApplyRandomSeedRule(PF_InData* in_data, GP_EffectRefH effect, PF_ParamDef** params)
{
    ParamHelper::ChangeParamVisibility(in_data, effect, params, kRandomSeed,
                                       NeonVisibility::RandomSeedShown(params[kColorType]->u.pd.value));
}

} // namespace

bool NeonVisibility::RandomSeedShown(int colorTypeHostValue)
{
    // Host popups count from 1, so Random is 2 here, while the renderer's kRandomColors is 1; the
    // two must not be mixed.
    return colorTypeHostValue == kRandomColorTypeHostValue;
}

PF_Err NeonVisibility::UserChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*,
                                        void* extra)
{
    const PF_UserChangedParamExtra* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
    // Checked before the scope opens, because the rules dereference both entries without a test of
    // their own.
    if (!changed || !HasRuleValues(params))
        return PF_Err_BAD_CALLBACK_PARAM;
    GPEffectScope effect(in_data);
    if (changed->param_index == kColorType)
        ApplyRandomSeedRule(in_data, effect.effect(), params);
    else if (changed->param_index == kColorCount)
        ApplyColorRule(in_data, effect.effect(), params);
    return PF_Err_NONE;
}

PF_Err NeonVisibility::UpdateParamsUI(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*, void*)
{
    if (!HasRuleValues(params))
        return PF_Err_BAD_CALLBACK_PARAM;
    GPEffectScope effect(in_data);
    ApplyColorRule(in_data, effect.effect(), params);
    ApplyRandomSeedRule(in_data, effect.effect(), params);
    return PF_Err_NONE;
}

TAMREL_END_NAMESPACE
