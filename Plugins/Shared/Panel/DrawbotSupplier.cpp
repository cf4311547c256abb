/*
 * Obtains the supplier for a drawing reference and keeps either its handle or an error. The suites
 * are held by pointer, so they must outlive this object.
 */
#include "Panel/DrawbotSupplier.h"

#include "Panel/DrawbotObject.h"

TAMREL_BEGIN_NAMESPACE

DrawbotSupplier::DrawbotSupplier(const DRAWBOT_Suites& suites, DRAWBOT_DrawRef drawRef) : mSuites(&suites)
{
    DRAWBOT_SupplierRef ref = nullptr;
    mError = suites.drawbot_suiteP ? CallDrawbot(suites.drawbot_suiteP->GetSupplier, drawRef, &ref)
                                   : DRAWBOT_Err(PF_Err_BAD_CALLBACK_PARAM);
    // Success without a handle becomes an error, so ok() and a zero error() always agree.
    if (!mError && !ref)
        mError = PF_Err_BAD_CALLBACK_PARAM;
    if (!mError)
        mRef = ref;
}

DRAWBOT_Err DrawbotSupplier::defaultFontSize(float* size) const
{
    if (!ok() || !mSuites->supplier_suiteP)
        return mError ? mError : DRAWBOT_Err(PF_Err_BAD_CALLBACK_PARAM);
    return CallDrawbot(mSuites->supplier_suiteP->GetDefaultFontSize, mRef, size);
}

TAMREL_END_NAMESPACE
