#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

// The supplier of one drawing reference: what paths, brushes and fonts are
// made with. It belongs to the drawing reference and is not released.
class DrawbotSupplier {
public:
    DrawbotSupplier(const DRAWBOT_Suites& suites, DRAWBOT_DrawRef drawRef);

    bool ok() const { return mRef != nullptr; }
    // The host's error, or 516 when it gave no supplier without one.
    DRAWBOT_Err error() const { return mError; }
    DRAWBOT_SupplierRef get() const { return mRef; }
    const DRAWBOT_Suites& suites() const { return *mSuites; }

    // The size of the host's default font, in pixels.
    DRAWBOT_Err defaultFontSize(float* size) const;

private:
    const DRAWBOT_Suites* mSuites;
    DRAWBOT_SupplierRef mRef = nullptr;
    DRAWBOT_Err mError = 0;
};

TAMREL_END_NAMESPACE
