/*
 * Makes a host brush from the supplier and a colour, leaving setMade() to record either the handle
 * or the error.
 */
#include "Panel/DrawbotBrush.h"

TAMREL_BEGIN_NAMESPACE

DrawbotBrush::DrawbotBrush(const DrawbotSupplier& supplier, const DRAWBOT_ColorRGBA& colour)
    : DrawbotObject(supplier.suites())
{
    if (!supplier.ok() || !mSuites->supplier_suiteP) {
        // The supplier's own error takes precedence; the bad-callback code covers a missing
        // supplier suite.
        mError = supplier.error() ? supplier.error() : DRAWBOT_Err(PF_Err_BAD_CALLBACK_PARAM);
        return;
    }
    DRAWBOT_BrushRef ref = nullptr;
    const DRAWBOT_Err err = CallDrawbot(mSuites->supplier_suiteP->NewBrush, supplier.get(), &colour, &ref);
    setMade(err, ref);
}

TAMREL_END_NAMESPACE
