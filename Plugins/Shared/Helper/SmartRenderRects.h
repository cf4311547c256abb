#pragma once

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// True when the rectangle holds no pixel: left >= right or top >= bottom
// (right and bottom lie outside it).
bool IsEmptyRect(PF_LRect const* rect);

// Grows `dst` to cover `src` too: an empty `dst` takes `src` as it is, an
// empty `src` leaves `dst`, otherwise `dst` becomes the bounding rectangle.
void UnionRect(PF_LRect const* src, PF_LRect* dst);

TAMREL_END_NAMESPACE
