/*
 * Makes a host path, then forwards each building step to the path suite. Every step first asks
 * canBuild() and passes its result to keep(), so one error stops all later steps and callers can
 * check error() once at the end.
 */
#include "Panel/DrawbotPath.h"

TAMREL_BEGIN_NAMESPACE

DrawbotPath::DrawbotPath(const DrawbotSupplier& supplier) : DrawbotObject(supplier.suites())
{
    if (!supplier.ok() || !mSuites->supplier_suiteP) {
        mError = supplier.error() ? supplier.error() : DRAWBOT_Err(PF_Err_BAD_CALLBACK_PARAM);
        return;
    }
    DRAWBOT_PathRef ref = nullptr;
    const DRAWBOT_Err err = CallDrawbot(mSuites->supplier_suiteP->NewPath, supplier.get(), &ref);
    setMade(err, ref);
}

void DrawbotPath::keep(DRAWBOT_Err err)
{
    // Keeps an earlier error from being replaced, by a later one or by success.
    if (err && !mError)
        mError = err;
}

void DrawbotPath::moveTo(float x, float y)
{
    // Must come first: it establishes that path_suiteP is not null before MoveTo is read from it.
    if (canBuild())
        keep(CallDrawbot(mSuites->path_suiteP->MoveTo, mRef, x, y));
}

void DrawbotPath::lineTo(float x, float y)
{
    if (canBuild())
        keep(CallDrawbot(mSuites->path_suiteP->LineTo, mRef, x, y));
}

void DrawbotPath::bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    if (canBuild())
        keep(CallDrawbot(mSuites->path_suiteP->BezierTo, mRef, c1x, c1y, c2x, c2y, x, y));
}

void DrawbotPath::addRect(const DRAWBOT_RectF32& rect)
{
    if (canBuild())
        keep(CallDrawbot(mSuites->path_suiteP->AddRect, mRef, &rect));
}

void DrawbotPath::close()
{
    if (canBuild())
        keep(CallDrawbot(mSuites->path_suiteP->Close, mRef));
}

TAMREL_END_NAMESPACE
