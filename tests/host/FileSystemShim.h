#pragma once
// File systems as some are, for this test process's writes in place: one
// that cannot reserve room (fallocate answers EOPNOTSUPP), one whose room
// runs out, a disk that fails in mid-write, a file that cannot be cut
// (ftruncate fails), one that reports no room only when flushed (fsync,
// fdatasync), one without unnamed files, a signal that comes while the
// bytes go in, attributes that cannot be read, names that cannot be
// swapped. The test binary defines fallocate, pwrite, ftruncate, openat
// and flistxattr itself (fsync, fdatasync and renameat2 in SyncRecorder.cpp,
// which asks beforeSync() and beforeRename()), so the host
// library's calls pass through here on their way to the C library; they
// behave as the C library's unless a FileSystemShim lives.

#include <signal.h>

#include <functional>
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
        // What every ftruncate fails with, without cutting; 0: it cuts.
        int ftruncateError = 0;
        // What every fsync and fdatasync fails with, without flushing; 0:
        // they flush. The same for a folder's alone.
        int syncError = 0;
        int folderSyncError = 0;
        // Run once, at the first fsync or fdatasync, before it: what
        // another process does at that moment.
        std::function<void()> atFirstSync = nullptr;
        // A file system without unnamed files: an open with O_TMPFILE
        // fails with EOPNOTSUPP.
        bool noUnnamedFiles = false;
        // What every flistxattr fails with (a disk that cannot be read, a
        // file system without attributes); 0: it lists.
        int listAttributesError = 0;
        // The same, only once two names were swapped (the look at what
        // came out of a swap).
        int listAttributesErrorAfterSwap = 0;
        // What a rename that swaps two names fails with (a file system
        // without the swap); 0: it swaps.
        int exchangeError = 0;
    };

    explicit FileSystemShim(const Behaviour& behaviour);
    ~FileSystemShim();
    FileSystemShim(const FileSystemShim&) = delete;
    FileSystemShim& operator=(const FileSystemShim&) = delete;

    // The pwrite calls that put bytes in, while this lived.
    static int writes();
    // For an fsync or fdatasync of `descriptor` about to be made: runs what
    // is due at the first, and says what it fails with; 0: it goes on.
    static int beforeSync(int descriptor);
    // For a renameat2 with `flags` about to be made: what it fails with; 0:
    // it goes on.
    static int beforeRename(unsigned int flags);
};

} // namespace HostTest
