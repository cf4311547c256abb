#pragma once
// The flushes and the namings this process makes while a SyncRecorder
// lives, in order: "fsync PATH" and "fdatasync PATH" (the path the
// descriptor names), "rename FROM TO" (rename, renameat or renameat2,
// whatever its flags) and "link FROM TO" (linkat; a descriptor linked by
// itself shows the path it names), names in a folder given as paths. The
// test binary defines these functions itself, so the host library's calls
// pass through here on their way to the C library. A FileSystemShim that
// makes flushes fail is asked here too: a failed flush is recorded all the
// same.

#include <string>
#include <vector>

namespace HostTest {

class SyncRecorder {
public:
    SyncRecorder();
    ~SyncRecorder();
    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;

    std::vector<std::string> calls() const;
};

} // namespace HostTest
