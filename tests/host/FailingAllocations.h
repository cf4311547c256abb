#pragma once
// Running out of memory at one chosen allocation: while a FailingAllocations
// lives, operator new throws std::bad_alloc on this thread for every request
// of at least the given size. The test binary replaces operator new for
// this, except under AddressSanitizer, whose own must stay: available()
// says which.

#include <cstddef>

namespace HostTest {

class FailingAllocations {
public:
    explicit FailingAllocations(size_t fromBytes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    static bool available();

private:
    size_t mPrevious;
};

} // namespace HostTest
