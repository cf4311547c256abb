#pragma once

#include "Helper/SuiteScoper.h"
#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The GP effect of the calling effect instance, for the length of a scope:
// "GP Effect Suite" 2 and "GP PF Interface Suite" 1 are acquired in this
// order (a missing one throws 13), the effect is taken with
// GP_GetNewEffectForEffect (plug-in id 0) and disposed of with
// GP_DisposeEffect when the scope ends, also while an exception unwinds.
// The show/hide handlers hand `effect()` to ParamHelper::ChangeParamVisibility.
class GPEffectScope {
public:
    explicit GPEffectScope(PF_InData* in_data)
        : mEffectSuite(in_data, kGPEffectSuite, kGPEffectSuiteVersion2),
          mInterfaceSuite(in_data, kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1)
    {
        // The result is not examined: without an effect the stream calls
        // find nothing and change nothing.
        mInterfaceSuite->GP_GetNewEffectForEffect(0, in_data->effect_ref, &mEffect);
    }
    ~GPEffectScope()
    {
        if (mEffect)
            mEffectSuite->GP_DisposeEffect(mEffect);
    }

    GPEffectScope(const GPEffectScope&) = delete;
    GPEffectScope& operator=(const GPEffectScope&) = delete;

    GP_EffectRefH effect() const { return mEffect; }

private:
    SuiteScoper<GP_EffectSuite2> mEffectSuite;
    SuiteScoper<GP_PFInterfaceSuite1> mInterfaceSuite;
    GP_EffectRefH mEffect = nullptr;
};

TAMREL_END_NAMESPACE
