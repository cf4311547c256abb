/*
 * Limits parameter values and derives the distance-field depth and ramp start from them, without
 * any state.
 */
#include "BevelMath.h"

#include <algorithm>
#include <cmath>

TAMREL_BEGIN_NAMESPACE

namespace BevelMath {

double Clamp(double value, double lo, double hi, double fallback)
{
    // Tested first, because the min and max below would turn a NaN into lo.
    if (std::isnan(value))
        return fallback;
    return std::min(hi, std::max(lo, value));
}

int ClampChoice(int choice, int count)
{
    return std::min(count - 1, std::max(0, choice));
}

int DistanceFieldLevels(double endPx, int scale)
{
    // endPx 100 at scale 4 gives reach 25, so levels stops at 5, as 16 < 25 <= 32.
    const double reach = std::ceil(std::ceil(std::max(0.0, endPx)) / std::max(1, scale));
    int levels = 1;
    while (levels < 11 && std::ldexp(1.0, levels) < reach)
        ++levels;
    return levels;
}

double StartClip(double startPx, double endPx)
{
    // Written as a negation so that a NaN width also gives 1.
    if (!(endPx > 0.0))
        return 1.0;
    return std::min(1.0, std::max(0.0, startPx / endPx));
}

} // namespace BevelMath

TAMREL_END_NAMESPACE
