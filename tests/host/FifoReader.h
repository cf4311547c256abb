#pragma once
// The reading end of a named pipe, on a thread of its own: what a program
// at the other end of `-o PIPE` receives.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace HostTest {

class FifoReader {
public:
    // Opens the pipe at `path` for reading at once, so that a writer does
    // not wait for a reader, and reads until the writer closes it. With
    // `leaveAfter`, closes its end once that many bytes have come: a reader
    // that goes away early. The pipe holds one page, whatever the system's
    // default, so a picture larger than that makes its writer wait for the
    // reader.
    explicit FifoReader(const std::string& path, size_t leaveAfter = SIZE_MAX) : mLeaveAfter(leaveAfter)
    {
        mPipe = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (mPipe < 0 || ::pipe2(mStop, O_CLOEXEC) != 0)
            return;
        const int page = static_cast<int>(capacity());
        if (::fcntl(mPipe, F_SETPIPE_SZ, page) != page) {
            ADD_FAILURE() << "the pipe " << path << " cannot be made one page (" << page << " bytes) large";
            return;
        }
        mThread = std::thread([this] { read(); });
    }
    ~FifoReader() { finish(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool opened() const { return mThread.joinable(); }

    // What the pipe holds before its writer waits.
    static size_t capacity() { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

    // Stops waiting for a writer (one that never came, or that is done)
    // and returns what was read.
    std::string finish()
    {
        if (mThread.joinable()) {
            const char stop = 1;
            while (::write(mStop[1], &stop, 1) < 0 && errno == EINTR) {
            }
            mThread.join();
        }
        for (int* descriptor : {&mPipe, &mStop[0], &mStop[1]}) {
            if (*descriptor >= 0)
                ::close(*descriptor);
            *descriptor = -1;
        }
        return mBytes;
    }

private:
    void read()
    {
        pollfd waits[2] = {{mPipe, POLLIN, 0}, {mStop[0], POLLIN, 0}};
        for (;;) {
            if (::poll(waits, 2, -1) < 0)
                continue;
            if (waits[0].revents) {
                const int got = take();
                if (got == 0)
                    return;
                if (mBytes.size() >= mLeaveAfter) {
                    ::close(mPipe);
                    mPipe = -1;
                    waits[0].fd = -1;
                }
                continue;
            }
            if (waits[1].revents) {
                // What a writer that has finished left in the pipe.
                while (mPipe >= 0 && take() > 0) {
                }
                return;
            }
        }
    }

    // Reads what is there: 1 when bytes came, 0 at the end of the data,
    // -1 when there is nothing now.
    int take()
    {
        char block[16384];
        const size_t room = std::min(sizeof(block), mLeaveAfter - mBytes.size());
        const ssize_t got = ::read(mPipe, block, room);
        if (got > 0)
            mBytes.append(block, static_cast<size_t>(got));
        return got > 0 ? 1 : got == 0 ? 0 : -1;
    }

    size_t mLeaveAfter;
    int mPipe = -1;
    int mStop[2] = {-1, -1};
    std::string mBytes;
    std::thread mThread;
};

} // namespace HostTest
