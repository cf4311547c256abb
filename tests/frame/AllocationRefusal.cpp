/*
 * A flag per thread decides whether the replaced operator new throws or calls malloc; operator
 * delete ignores it, so memory can be returned during a refusal.
 */
#include "AllocationRefusal.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool tRefusing = false;

} // namespace

void* operator new(std::size_t size)
{
    if (tRefusing)
        throw std::bad_alloc();
    // Zero bytes must still yield a non-null pointer.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace FrameTest {

AllocationRefusal::AllocationRefusal()
{
    tRefusing = false;
}

AllocationRefusal::~AllocationRefusal()
{
    tRefusing = false;
}

void AllocationRefusal::RefuseFromNow()
{
    tRefusing = true;
}

} // namespace FrameTest
