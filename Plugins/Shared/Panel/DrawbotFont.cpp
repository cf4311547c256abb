/*
 * Makes the host's default font at the requested size, with setMade() recording either the handle
 * or the error.
 */
#include "Panel/DrawbotFont.h"

TAMREL_BEGIN_NAMESPACE

DrawbotFont::DrawbotFont(const DrawbotSupplier& supplier, float size) : DrawbotObject(supplier.suites())
{
    if (!supplier.ok() || !mSuites->supplier_suiteP) {
        // Passes on why the supplier failed; with a working supplier, only the suite is missing.
        mError = supplier.error() ? supplier.error() : DRAWBOT_Err(PF_Err_BAD_CALLBACK_PARAM);
        return;
    }
    DRAWBOT_FontRef ref = nullptr;
    const DRAWBOT_Err err = CallDrawbot(mSuites->supplier_suiteP->NewDefaultFont, supplier.get(), size, &ref);
    setMade(err, ref);
}

TAMREL_END_NAMESPACE
