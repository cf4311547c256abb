/*
 * Obtains the surface of a drawing reference and draws filled paths and text on it. Construction
 * keeps either a handle or an error, and each drawing call checks its objects before using the
 * surface suite. The suites are held by pointer and must outlive this object.
 */
#include "Panel/DrawbotSurface.h"

TAMREL_BEGIN_NAMESPACE

DrawbotSurface::DrawbotSurface(const DRAWBOT_Suites& suites, DRAWBOT_DrawRef drawRef) : mSuites(&suites)
{
    DRAWBOT_SurfaceRef ref = nullptr;
    mError = suites.drawbot_suiteP ? CallDrawbot(suites.drawbot_suiteP->GetSurface, drawRef, &ref)
                                   : DRAWBOT_Err(PF_Err_BAD_CALLBACK_PARAM);
    // A null surface reported as success is turned into an error, so error() is 0 exactly when
    // ok() is true.
    if (!mError && !ref)
        mError = PF_Err_BAD_CALLBACK_PARAM;
    if (!mError)
        mRef = ref;
}

DRAWBOT_Err DrawbotSurface::fillPath(const DrawbotObject& brush, const DrawbotObject& path,
                                     DRAWBOT_FillType fillType) const
{
    // An object already released also fails made(), since release() clears its handle.
    if (!ok() || !brush.made() || !path.made() || !mSuites->surface_suiteP)
        return PF_Err_BAD_CALLBACK_PARAM;
    return CallDrawbot(mSuites->surface_suiteP->FillPath, mRef, brush.get(), path.get(), fillType);
}

DRAWBOT_Err DrawbotSurface::drawString(const DrawbotObject& brush, const DrawbotObject& font,
                                       const DRAWBOT_UTF16Char* text, const DRAWBOT_PointF32& origin,
                                       DRAWBOT_TextAlignment alignment, DRAWBOT_TextTruncation truncation,
                                       float truncationWidth) const
{
    if (!ok() || !brush.made() || !font.made() || !text || !mSuites->surface_suiteP)
        return PF_Err_BAD_CALLBACK_PARAM;
    // The origin goes to the host by address, while the handles, text pointer and layout options
    // are passed by value.
    return CallDrawbot(mSuites->surface_suiteP->DrawString, mRef, brush.get(), font.get(), text, &origin,
                       alignment, truncation, truncationWidth);
}

TAMREL_END_NAMESPACE
