#pragma once

#include "Helper/SuiteScoper.h"
#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The AEGP effect of the calling effect instance, for the length of a scope:
// "AEGP Effect Suite" 2 and "AEGP PF Interface Suite" 1 are acquired in this
// order (a missing one throws 13), the effect is taken with
// AEGP_GetNewEffectForEffect (plug-in id 0) and disposed of with
// AEGP_DisposeEffect when the scope ends, also while an exception unwinds.
// The show/hide handlers hand `effect()` to ParamHelper::ChangeParamVisibility.
class AEGPEffectScope {
public:
    explicit AEGPEffectScope(PF_InData* in_data)
        : mEffectSuite(in_data, kAEGPEffectSuite, kAEGPEffectSuiteVersion2),
          mInterfaceSuite(in_data, kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1)
    {
        // The result is not examined: without an effect the stream calls
        // find nothing and change nothing.
        mInterfaceSuite->AEGP_GetNewEffectForEffect(0, in_data->effect_ref, &mEffect);
    }
    ~AEGPEffectScope()
    {
        if (mEffect)
            mEffectSuite->AEGP_DisposeEffect(mEffect);
    }

    AEGPEffectScope(const AEGPEffectScope&) = delete;
    AEGPEffectScope& operator=(const AEGPEffectScope&) = delete;

    AEGP_EffectRefH effect() const { return mEffect; }

private:
    SuiteScoper<AEGP_EffectSuite2> mEffectSuite;
    SuiteScoper<AEGP_PFInterfaceSuite1> mInterfaceSuite;
    AEGP_EffectRefH mEffect = nullptr;
};

TAMREL_END_NAMESPACE
