#include "NeonVisibility.h"

#include "Helper/ParamHelper.h"
#include "Helper/SuiteScoper.h"
#include "NeonParams.h"

TAMREL_BEGIN_NAMESPACE

using namespace NeonParams;

namespace {

// The AEGP effect of the calling instance for one command, disposed when the
// scope ends (also when a missing suite throws on the way).
class ScopedEffect {
public:
    explicit ScopedEffect(PF_InData* in_data)
        : mInterface(in_data, kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1),
          mEffects(in_data, kAEGPEffectSuite, kAEGPEffectSuiteVersion2)
    {
        mInterface->AEGP_GetNewEffectForEffect(0, in_data->effect_ref, &mEffect);
    }
    ~ScopedEffect()
    {
        if (mEffect)
            mEffects->AEGP_DisposeEffect(mEffect);
    }
    ScopedEffect(const ScopedEffect&) = delete;
    ScopedEffect& operator=(const ScopedEffect&) = delete;

    AEGP_EffectRefH get() const { return mEffect; }

private:
    SuiteScoper<AEGP_PFInterfaceSuite1> mInterface;
    SuiteScoper<AEGP_EffectSuite2> mEffects;
    AEGP_EffectRefH mEffect = nullptr;
};

// The two parameters the rules read must be in the command's array.
bool HasRuleValues(PF_ParamDef** params)
{
    return params && params[kColorType] && params[kColorCount];
}

void ApplyColorRule(PF_InData* in_data, AEGP_EffectRefH effect, PF_ParamDef** params)
{
    const int count = params[kColorCount]->u.sd.value;
    for (int k = 1; k <= kMaxColors; ++k)
        ParamHelper::ChangeParamVisibility(in_data, effect, params, kColor1 + k - 1,
                                           NeonVisibility::ColorShown(k, count));
}

void ApplyRandomSeedRule(PF_InData* in_data, AEGP_EffectRefH effect, PF_ParamDef** params)
{
    ParamHelper::ChangeParamVisibility(in_data, effect, params, kRandomSeed,
                                       NeonVisibility::RandomSeedShown(params[kColorType]->u.pd.value));
}

} // namespace

bool NeonVisibility::RandomSeedShown(int colorTypeHostValue)
{
    return colorTypeHostValue == kRandomColorTypeHostValue;
}

PF_Err NeonVisibility::UserChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*,
                                        void* extra)
{
    const PF_UserChangedParamExtra* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
    if (!changed || !HasRuleValues(params))
        return PF_Err_BAD_CALLBACK_PARAM;
    ScopedEffect effect(in_data);
    if (changed->param_index == kColorType)
        ApplyRandomSeedRule(in_data, effect.get(), params);
    else if (changed->param_index == kColorCount)
        ApplyColorRule(in_data, effect.get(), params);
    return PF_Err_NONE;
}

PF_Err NeonVisibility::UpdateParamsUI(PF_InData* in_data, PF_OutData*, PF_ParamDef** params, PF_LayerDef*, void*)
{
    if (!HasRuleValues(params))
        return PF_Err_BAD_CALLBACK_PARAM;
    ScopedEffect effect(in_data);
    ApplyColorRule(in_data, effect.get(), params);
    ApplyRandomSeedRule(in_data, effect.get(), params);
    return PF_Err_NONE;
}

TAMREL_END_NAMESPACE
