#pragma once

#include "Panel/DrawbotObject.h"

TAMREL_BEGIN_NAMESPACE

// The surface of one drawing reference: what paths and text are drawn on. It
// belongs to the drawing reference and is not released. Drawing with an
// object that was not made is skipped and reported as a bad callback.
class DrawbotSurface {
public:
    DrawbotSurface(const DRAWBOT_Suites& suites, DRAWBOT_DrawRef drawRef);

    bool ok() const { return mRef != nullptr; }
    DRAWBOT_Err error() const { return mError; }

    DRAWBOT_Err fillPath(const DrawbotObject& brush, const DrawbotObject& path, DRAWBOT_FillType fillType) const;
    DRAWBOT_Err drawString(const DrawbotObject& brush, const DrawbotObject& font, const DRAWBOT_UTF16Char* text,
                           const DRAWBOT_PointF32& origin, DRAWBOT_TextAlignment alignment,
                           DRAWBOT_TextTruncation truncation, float truncationWidth) const;

private:
    const DRAWBOT_Suites* mSuites;
    DRAWBOT_SurfaceRef mRef = nullptr;
    DRAWBOT_Err mError = 0;
};

TAMREL_END_NAMESPACE
