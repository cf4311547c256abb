#pragma once
// The fsync and rename calls this process makes while a SyncRecorder
// lives, in order: "fsync PATH" (the path the descriptor names) and
// "rename FROM TO" (rename or renameat, names in a folder given as paths).
// The test binary defines fsync, rename and renameat itself, so the host
// library's calls pass through here on their way to the C library.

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
