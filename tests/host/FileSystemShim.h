#pragma once
// File systems as some are, for this test process's writes in place: one
// that cannot reserve room (fallocate answers EOPNOTSUPP), one whose room
// runs out, a disk that fails in mid-write, a signal that comes while the
// bytes go in. The test binary defines fallocate and pwrite itself, so the
// host library's calls pass through here on their way to the C library;
// they behave as the C library's unless a FileSystemShim lives.

#include <signal.h>

#include <vector>

namespace HostTest {

class FileSystemShim {
public:
    struct Behaviour {
        // What fallocate answers, one call after another, before it does
        // its work: an error, or 0 to do it (as from then on).
        std::vector<int> fallocateAnswers;
        // A pwrite that would put bytes at or past this offset stops there,
        // and fails with `error` when it has put none; -1: never.
        long long failsFrom = -1;
        int error = 0;
        // Raised on this thread before the first pwrite; 0: none.
        int signalAtFirstWrite = 0;
    };

    explicit FileSystemShim(const Behaviour& behaviour);
    ~FileSystemShim();
    FileSystemShim(const FileSystemShim&) = delete;
    FileSystemShim& operator=(const FileSystemShim&) = delete;

    // The pwrite calls that put bytes in, while this lived.
    static int writes();
};

} // namespace HostTest
