#pragma once
// Running out of memory on demand: this test program replaces the global
// operator new, and while a test has refused allocations every one made on
// its thread throws std::bad_alloc, as when memory is gone. Memory the C
// library hands out (malloc, the exception objects) stays available.

namespace FrameTest {

// One refusal window. Allocations are allowed again when it ends, also when
// the code under test lets an exception out, so the test's own reporting
// has memory.
class AllocationRefusal {
public:
    AllocationRefusal();
    ~AllocationRefusal();
    AllocationRefusal(const AllocationRefusal&) = delete;
    AllocationRefusal& operator=(const AllocationRefusal&) = delete;

    // From now on, to the end of the window, operator new fails. A handler
    // under test may call it, to run out at the point a test chooses.
    static void RefuseFromNow();
};

} // namespace FrameTest
