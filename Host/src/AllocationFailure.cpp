/*
 * Composes "cannot allocate THING (SIZE)" for HostError and keeps SIZE separately in mSize.
 */
#include "TamrelHost/AllocationFailure.h"

namespace TamrelHost {

AllocationFailure::AllocationFailure(const std::string& thing, const std::string& size)
    : HostError("cannot allocate " + thing + " (" + size + ")"), mSize(size)
{
}

} // namespace TamrelHost
