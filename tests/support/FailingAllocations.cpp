#include "support/FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {

// The smallest request that fails on this thread; 0 while none does.
thread_local size_t tFailingFrom = 0;

} // namespace

namespace TestSupport {

FailingAllocations::FailingAllocations(size_t fromBytes) : mPrevious(tFailingFrom)
{
    tFailingFrom = fromBytes;
}

FailingAllocations::~FailingAllocations()
{
    tFailingFrom = mPrevious;
}

void FailingAllocations::failFromNow(size_t fromBytes)
{
    tFailingFrom = fromBytes;
}

} // namespace TestSupport

// The library's array and sized forms come through these.
void* operator new(std::size_t size)
{
    if (tFailingFrom != 0 && size >= tFailingFrom)
        throw std::bad_alloc();
    for (;;) {
        if (void* memory = std::malloc(size != 0 ? size : 1))
            return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// Replaced with the others, so that whatever the plain delete frees came
// from malloc, also under AddressSanitizer, which tells its own allocations
// from malloc's.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
