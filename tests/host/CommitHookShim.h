#pragma once
// The moment the writer has made the file a picture is put in before it
// is named (an unnamed file, O_TMPFILE, or a temporary ".tamrel-png-..."
// made with O_CREAT), for what can happen right then and no file system
// shows, such as memory running out. The test binary defines openat
// itself, so the host library's calls pass through here on their way to
// the C library; they behave as the C library's unless a CommitHookShim
// lives.

#include <functional>

namespace HostTest {

class CommitHookShim {
public:
    // `afterMade` runs on the thread that made the file, right after the
    // openat that made it returned.
    explicit CommitHookShim(std::function<void()> afterMade);
    ~CommitHookShim();
    CommitHookShim(const CommitHookShim&) = delete;
    CommitHookShim& operator=(const CommitHookShim&) = delete;

    // The files made that way while this lived.
    static int made();
};

} // namespace HostTest
