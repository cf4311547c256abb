#pragma once
// Running out of memory on demand: a test program that links
// FailingAllocations.cpp replaces the global operator new, and while a
// FailingAllocations lives, every request of at least the chosen size made
// on its thread throws std::bad_alloc, as when memory is gone. Memory the C
// library hands out (malloc, exception objects) stays available.

#include <cstddef>

namespace TestSupport {

class FailingAllocations {
public:
    // Requests of `fromBytes` or more fail from now on; 0: none fail until
    // failFromNow() is called within this window.
    explicit FailingAllocations(size_t fromBytes = 0);
    // Allocations are as they were again, also when the code under test
    // let an exception out, so the test's own reporting has memory.
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // From now on to the end of the window, requests of `fromBytes` or
    // more fail: code under test may call it to run out at the point a
    // test chooses.
    static void failFromNow(size_t fromBytes = 1);

private:
    size_t mPrevious;
};

} // namespace TestSupport
