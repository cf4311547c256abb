/*
 * Adds up the outstanding counts over all suite entries or all parameter entries, giving 0 when
 * there are none.
 */
#include "TamrelHost/HostDiagnostics.h"

namespace TamrelHost {

int HostCounters::outstandingSuites() const
{
    int total = 0;
    for (const auto& entry : suites)
        total += entry.second.outstanding();
    return total;
}

int HostCounters::outstandingParams() const
{
    int total = 0;
    for (const auto& entry : params)
        total += entry.second.outstanding();
    return total;
}

} // namespace TamrelHost
