#pragma once
// The bevel's arithmetic that needs no OpenGL: how parameter values become
// the renderer's settings, kept apart so that it can be checked on its own.

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

namespace BevelMath {

// `value` limited to lo..hi; a value that is not a number gives `fallback`.
double Clamp(double value, double lo, double hi, double fallback);
// A 0-based popup choice limited to 0..count-1.
int ClampChoice(int choice, int count);

// Jump-flood levels for a bevel of `endPx` pixels on a map reduced by
// `scale`: the smallest L >= 1 with 2^L >= ceil(ceil(endPx) / scale), at
// most 11.
int DistanceFieldLevels(double endPx, int scale);

// Where the height ramp starts, as a fraction of the bevel: startPx / endPx.
// A bevel of no width (endPx 0) has its start at its end, 1.
double StartClip(double startPx, double endPx);

} // namespace BevelMath

TAMREL_END_NAMESPACE
