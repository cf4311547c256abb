// The basic suite: every other suite by name and version.
#include <cstdlib>
#include <cstring>

#include "HostInternals.h"
#include "TamrelHost/EffectInstance.h"

namespace TamrelHost {
namespace detail {

namespace {

// Clears `*suite` before anything can fail, so a caller that ignores the error finds null and not
// an old pointer.
SPErr acquire(const char* name, A_long version, const void** suite)
{
    if (suite)
        *suite = nullptr;
    EffectInstance* instance = currentInstance();
    if (!instance) {
        // No instance to answer for: hand out nothing.
        return kSPSuiteNotFoundError_Code;
    }
    return instance->acquireSuite(name, version, suite);
}

// Goes to the instance current at the time of release, so it must be the one that acquired the
// suite for the two calls to meet.
SPErr release(const char* name, A_long version)
{
    EffectInstance* instance = currentInstance();
    return instance ? instance->releaseSuite(name, version) : kSPSuiteNotFoundError_Code;
}

// Null equals nothing, not even another null.
A_Boolean isEqual(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

// A size of 0 becomes 1 because malloc(0) may return null, which would be reported here as out of
// memory.
SPErr allocateBlock(size_t size, void** block)
{
    if (!block)
        return PF_Err_BAD_CALLBACK_PARAM;
    *block = std::malloc(size ? size : 1);
    return *block ? PF_Err_NONE : PF_Err_OUT_OF_MEMORY;
}

SPErr freeBlock(void* block)
{
    std::free(block);
    return PF_Err_NONE;
}

// A null `block` makes this a plain allocation. On failure `*grown` is null, but the old block is
// still allocated and still the caller's to free.
SPErr reallocateBlock(void* block, size_t size, void** grown)
{
    if (!grown)
        return PF_Err_BAD_CALLBACK_PARAM;
    *grown = std::realloc(block, size ? size : 1);
    return *grown ? PF_Err_NONE : PF_Err_OUT_OF_MEMORY;
}

SPErr undefined()
{
    return PF_Err_BAD_CALLBACK_PARAM;
}

} // namespace

SPBasicSuite basicSuite()
{
    SPBasicSuite suite{};
    suite.AcquireSuite = acquire;
    suite.ReleaseSuite = release;
    suite.IsEqual = isEqual;
    suite.AllocateBlock = allocateBlock;
    suite.FreeBlock = freeBlock;
    suite.ReallocateBlock = reallocateBlock;
    suite.Undefined = undefined;
    return suite;
}

// The PF suites are asked first, so they win if both tables know a name and version.
const void* findSuite(const std::string& name, int version)
{
    if (const void* suite = findPFSuite(name, version))
        return suite;
    return findGPSuite(name, version);
}

} // namespace detail
} // namespace TamrelHost
