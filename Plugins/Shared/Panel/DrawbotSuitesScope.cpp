#include "Panel/DrawbotSuitesScope.h"

#include "Helper/DrawbotSuites.h"
#include "Helper/SuiteScoper.h"

TAMREL_BEGIN_NAMESPACE

DrawbotSuitesScope::DrawbotSuitesScope(PF_InData* in_data, PF_OutData* out_data)
    : mInData(in_data), mOutData(out_data)
{
    mError = AcquireDrawbotSuites(in_data, out_data, &mSuites);
}

DrawbotSuitesScope::~DrawbotSuitesScope()
{
    if (!mError) {
        ReleaseDrawbotSuites(mInData, mOutData);
        return;
    }
    // Releasing a suite that was never handed out would upset the host's
    // count of it: give back only what was obtained.
    if (mSuites.drawbot_suiteP)
        ReleaseSuite(mInData, mOutData, kDRAWBOT_DrawSuite, kDRAWBOT_DrawSuite_Version1, nullptr);
    if (mSuites.supplier_suiteP)
        ReleaseSuite(mInData, mOutData, kDRAWBOT_SupplierSuite, kDRAWBOT_SupplierSuite_Version1, nullptr);
    if (mSuites.surface_suiteP)
        ReleaseSuite(mInData, mOutData, kDRAWBOT_SurfaceSuite, kDRAWBOT_SurfaceSuite_Version2, nullptr);
    if (mSuites.path_suiteP)
        ReleaseSuite(mInData, mOutData, kDRAWBOT_PathSuite, kDRAWBOT_PathSuite_Version1, nullptr);
}

TAMREL_END_NAMESPACE
