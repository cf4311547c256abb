#include "FailingAllocations.h"

#include <cstdlib>
#include <new>

#include "AddressSanitizer.h"

namespace {

// The smallest request that fails on this thread; 0 while none does.
thread_local size_t failingFrom = 0;

} // namespace

namespace HostTest {

FailingAllocations::FailingAllocations(size_t fromBytes) : mPrevious(failingFrom)
{
    failingFrom = fromBytes;
}

FailingAllocations::~FailingAllocations()
{
    failingFrom = mPrevious;
}

bool FailingAllocations::available()
{
#ifdef TAMREL_TEST_ASAN
    return false;
#else
    return true;
#endif
}

} // namespace HostTest

#ifndef TAMREL_TEST_ASAN

// The library's other forms (arrays, sized and nothrow) come through these.
void* operator new(std::size_t size)
{
    if (failingFrom != 0 && size >= failingFrom)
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

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

#endif
