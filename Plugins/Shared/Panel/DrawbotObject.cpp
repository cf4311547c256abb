/*
 * Records how the making of a host object went and hands a made one back to the host.
 */
#include "Panel/DrawbotObject.h"

TAMREL_BEGIN_NAMESPACE

DrawbotObject::~DrawbotObject()
{
    release();
}

DRAWBOT_Err DrawbotObject::release()
{
    if (!mRef)
        return 0;
    DRAWBOT_ObjectRef ref = mRef;
    // Cleared before the host call, so even a failed release is not tried again by the destructor.
    mRef = nullptr;
    if (!mSuites->supplier_suiteP)
        return PF_Err_BAD_CALLBACK_PARAM;
    return CallDrawbot(mSuites->supplier_suiteP->ReleaseObject, ref);
}

void DrawbotObject::setMade(DRAWBOT_Err err, DRAWBOT_ObjectRef ref)
{
    if (err) {
        // A failed call may still have written something; it is not ours.
        mError = err;
        return;
    }
    if (!ref) {
        mError = PF_Err_BAD_CALLBACK_PARAM;
        return;
    }
    mRef = ref;
}

TAMREL_END_NAMESPACE
