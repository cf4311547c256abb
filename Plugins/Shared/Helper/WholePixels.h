#pragma once
// Point coordinates cut to whole pixels of the full-resolution layer.

#include <cmath>

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// A point coordinate as the host hands it (16.16, in the pixels of the
// frame, that is times the axis's downsample factor), cut down to the whole
// layer pixel it lies in, in the frame's pixels. At full resolution this is
// the integer part; at 1/N the whole full-resolution pixel divided by N, so
// a reduced frame keeps the full frame's position. The host rounds the
// scaled value to 1/65536 of a frame pixel, which is allowed for before
// cutting.
inline double WholeLayerPixel(PF_Fixed value, const PF_RationalScale& factor)
{
    const double scale = factor.num > 0 && factor.den > 0 ? double(factor.num) / double(factor.den) : 1.0;
    if (scale == 1.0)
        return double(value >> 16);
    const double full = value / 65536.0 / scale;
    return std::floor(full + 1.0 / 65536.0 / scale) * scale;
}

TAMREL_END_NAMESPACE
