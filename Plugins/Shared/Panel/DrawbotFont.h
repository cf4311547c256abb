#pragma once

#include "Panel/DrawbotObject.h"
#include "Panel/DrawbotSupplier.h"

TAMREL_BEGIN_NAMESPACE

// The host's default font at a size in pixels, made by the supplier; not
// made when the supplier was not obtained.
class DrawbotFont : public DrawbotObject {
public:
    DrawbotFont(const DrawbotSupplier& supplier, float size);
};

TAMREL_END_NAMESPACE
