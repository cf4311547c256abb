#pragma once
// The host's horizontal downsample divisor.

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

TAMREL_END_NAMESPACE
