#pragma once
// An open file descriptor owned by one holder, closed when it goes.

#include <unistd.h>

#include <utility>

namespace TamrelHost {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : mDescriptor(descriptor) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : mDescriptor(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return mDescriptor; }
    bool isOpen() const { return mDescriptor >= 0; }
    int release() { return std::exchange(mDescriptor, -1); }

    // Closes now; the close's own result (0, or -1 with errno set), which
    // for a file written through is the last word on its data.
    int close() { return isOpen() ? ::close(release()) : 0; }
    void reset(int descriptor = -1)
    {
        if (isOpen())
            ::close(mDescriptor);
        mDescriptor = descriptor;
    }

private:
    int mDescriptor = -1;
};

} // namespace TamrelHost
