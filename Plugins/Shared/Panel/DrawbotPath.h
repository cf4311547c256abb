#pragma once

#include "Panel/DrawbotObject.h"
#include "Panel/DrawbotSupplier.h"

TAMREL_BEGIN_NAMESPACE

// A path made by the supplier and built through the path suite. After the
// first error (in making or in any building step) further steps are skipped
// and error() reports it.
class DrawbotPath : public DrawbotObject {
public:
    explicit DrawbotPath(const DrawbotSupplier& supplier);

    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void addRect(const DRAWBOT_RectF32& rect);
    void close();

private:
    bool canBuild() const { return made() && !mError && mSuites->path_suiteP; }
    void keep(DRAWBOT_Err err);
};

TAMREL_END_NAMESPACE
