#pragma once

#include "Panel/DrawbotObject.h"
#include "Panel/DrawbotSupplier.h"

TAMREL_BEGIN_NAMESPACE

// A brush of one colour, made by the supplier; not made when the supplier
// was not obtained.
class DrawbotBrush : public DrawbotObject {
public:
    DrawbotBrush(const DrawbotSupplier& supplier, const DRAWBOT_ColorRGBA& colour);
};

TAMREL_END_NAMESPACE
