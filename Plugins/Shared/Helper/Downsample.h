#pragma once
// The host's horizontal downsample divisor, and whole pixel counts scaled by it.

#include <cmath>

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The denominator of the host's horizontal downsample factor, which divides
// every pixel-sized value; 1 when the host gives none (0, or no in_data), so
// that nothing is divided by zero.
inline double DownsampleDivisor(const PF_InData* in_data)
{
    return in_data && in_data->downsample_x.den != 0 ? double(in_data->downsample_x.den) : 1.0;
}

// The same for the vertical factor.
inline double DownsampleDivisorY(const PF_InData* in_data)
{
    return in_data && in_data->downsample_y.den != 0 ? double(in_data->downsample_y.den) : 1.0;
}

// A whole number of pixels (a kernel's reach in taps) at a resolution
// reduced by `divisor`, to the nearest pixel; unchanged at full resolution.
inline int DownsampledPixels(int pixels, double divisor)
{
    return divisor > 1.0 ? static_cast<int>(std::floor(pixels / divisor + 0.5)) : pixels;
}

TAMREL_END_NAMESPACE
