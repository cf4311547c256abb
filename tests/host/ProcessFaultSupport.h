#pragma once
// Fixtures of the output fault rows about processes: the tool started with
// its descriptors, signals and folder as a test sets them (not as the
// test's own shell would: a non-interactive shell starts background
// commands with SIGINT and SIGQUIT ignored), a gate the tool waits on while
// it renders, and a hook that stops chosen system calls of a child process
// before the kernel runs them.

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AddressSanitizer.h"
#include "HostTestSupport.h"
#include "ToolRun.h"

namespace HostTest {

inline std::string toolPath()
{
    return std::string(TAMREL_BINARY_DIR) + "/tamrel-host";
}

// The tool's arguments for a render of noise.png (in the folder it runs
// in) through the fake effect, followed by `more`.
inline std::vector<std::string> renderArgs(const std::vector<std::string>& more)
{
    std::vector<std::string> args = {toolPath(), "render", fakeEffectPath(), "-i", "noise.png"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Starts the program `args[0]` in `folder` with `in`, `out` and `err` as
// its descriptors 0, 1 and 2 (-1: closed) and no other descriptor, every
// signal at its default and none blocked, and no core file. Its
// environment is this process's, without the test framework's own
// settings (GTEST_...), and with `more` ("NAME=value") in place of what
// it had of those names. The signals in `ignored` it starts with ignored,
// as nohup starts a program. `beforeExec` runs in the child before its
// other descriptors are closed (only what may be called between fork and
// exec).
inline pid_t startProgram(const std::string& folder, const std::vector<std::string>& args, int in, int out, int err,
                          const std::vector<std::string>& more = {}, const std::vector<int>& ignored = {},
                          const std::function<void()>& beforeExec = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    const auto overridden = [&](const char* entry) {
        for (const std::string& setting : more)
            if (std::strncmp(entry, setting.c_str(), setting.find('=') + 1) == 0)
                return true;
        return false;
    };
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "GTEST_", 6) != 0 && !overridden(*entry))
            envp.push_back(*entry);
    for (const std::string& entry : more)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child != 0)
        return child;
    // Only what may be called between fork and exec.
    int standard[3] = {in, out, err};
    for (int& descriptor : standard)
        if (descriptor >= 0)
            descriptor = fcntl(descriptor, F_DUPFD, 10);
    for (int number = 0; number < 3; ++number) {
        if (standard[number] >= 0)
            dup2(standard[number], number);
        else
            close(number);
    }
    if (beforeExec)
        beforeExec();
    syscall(SYS_close_range, 3u, ~0u, 0u);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &plain, nullptr);
    plain.sa_handler = SIG_IGN;
    for (const int signal : ignored)
        sigaction(signal, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (chdir(folder.c_str()) != 0)
        _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Whether the child `pid` has ended (it is not reaped here).
inline bool hasEnded(pid_t pid)
{
    siginfo_t info {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// The system call the main thread of `pid` is in, or -1 for none.
inline long callOf(pid_t pid)
{
    std::istringstream line(slurp("/proc/" + std::to_string(pid) + "/syscall"));
    std::string number;
    return line >> number && number.find_first_not_of("0123456789") == std::string::npos ? std::stol(number) : -1;
}

// The status waitpid gives for `child`.
inline int waitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

inline std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("ended by ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

inline bool endedBy(int status, int signal)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

inline bool exitedWith(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

struct ProgramEnd {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs `args` in `folder` to its end with standard input from /dev/null;
// standard output and standard error are collected outside the folder,
// separately or (`together`) as `2>&1` does.
inline ProgramEnd runProgram(const std::string& folder, const std::vector<std::string>& args, bool together = false)
{
    const TempDir collected;
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = open(collected.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err
        = together ? out : open(collected.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t child = startProgram(folder, args, in, out, err);
    for (int descriptor : {in, out, err})
        if (descriptor >= 0 && (descriptor != err || !together))
            close(descriptor);
    ProgramEnd end;
    end.status = waitFor(child);
    end.out = slurp(collected.file("out"));
    end.err = together ? "" : slurp(collected.file("err"));
    return end;
}

// The writing end of the named pipe `gate` that `reader` reads a layer
// from, opened once the reader has opened it: from then on the reader is
// in its render and waits for the bytes. -1 when the reader ended first.
inline int openGate(const std::string& gate, pid_t reader)
{
    for (;;) {
        const int opened = open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (opened >= 0) {
            fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
            return opened;
        }
        if (errno != ENXIO && errno != EINTR)
            return -1;
        siginfo_t info {};
        if (waitid(P_PID, static_cast<id_t>(reader), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == reader)
            return -1;
        usleep(1000);
    }
}

// Writes `bytes` into the gate and closes it; a reader that left early
// ends the writing, without a SIGPIPE for the test.
inline void feedGate(int gate, const std::string& bytes)
{
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(gate, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<size_t>(put);
    }
    close(gate);
    const timespec now {};
    while (sigtimedwait(&pipeSignal, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// A file in a folder of its own for what a started program leaves in it:
// `open()` gives a descriptor to hand over, `text()` what it holds.
class Collected {
public:
    int open(int flags = O_WRONLY | O_CREAT | O_TRUNC) const
    {
        return ::open(mDir.file("file").c_str(), flags | O_CLOEXEC, 0644);
    }
    std::string path() const { return mDir.file("file"); }
    std::string text() const { return slurp(path()); }

private:
    TempDir mDir;
};

// A program started in `folder` as startProgram starts it, its standard
// input and output /dev/null, its standard error into `err`.
inline pid_t startWithError(const std::string& folder, const std::vector<std::string>& args, const Collected& err,
                            const std::vector<std::string>& environment = {}, const std::vector<int>& ignored = {},
                            const std::function<void()>& beforeExec = nullptr)
{
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int error = err.open();
    const pid_t started = startProgram(folder, args, nothing, nothing, error, environment, ignored, beforeExec);
    close(nothing);
    close(error);
    return started;
}

// The layer the gated render reads: the gate, a named pipe.
constexpr char kGateLayer[] = "Map Layer=gate.png";

inline TamrelHost::World gatePicture()
{
    return noiseWorld(40, 30);
}

// A folder with noise.png and the gate named pipe the render's layer is
// read from.
inline void setUpRender(const TempDir& dir, const TamrelHost::World& picture)
{
    TamrelHost::writePng(dir.file("noise.png"), picture);
    ASSERT_EQ(mkfifo(dir.file("gate.png").c_str(), 0600), 0);
}

// The tool rendering to `out` in `dir`, waiting on the gate (from
// setUpRender) with standard error going to `err`.
inline pid_t startGatedRender(const TempDir& dir, const std::string& out, int err, bool verbose = false)
{
    std::vector<std::string> more = {"-o", out, "--layer", kGateLayer};
    if (verbose)
        more.push_back("-v");
    std::vector<std::string> environment;
#ifdef TAMREL_TEST_ASAN
    // The sanitizer's own SIGSEGV handler would end the tool with exit
    // code 1: the crash is to end it as a crash does.
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") + ":handle_segv=0");
#endif
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t tool
        = startProgram(dir.path(), renderArgs(more), nothing, nothing, err < 0 ? nothing : err, environment);
    close(nothing);
    return tool;
}

// The same, with standard error going into `err`.
inline pid_t startGatedRender(const TempDir& dir, const std::string& out, const Collected& err)
{
    const int error = err.open();
    const pid_t tool = startGatedRender(dir, out, error);
    close(error);
    return tool;
}

// Set in the test program started afresh for one case of a row: the case,
// as words the row reads.
constexpr char kAfreshCase[] = "TAMREL_TEST_ROW_CASE";

struct AfreshEnd {
    int status = 0;
    std::string err;
};

// The test program started again for the row `row` alone, with `what` as
// its case: a process no commit has run in, every signal at its default,
// no core file. How it ended, and what it said on standard error.
inline AfreshEnd runRowAfresh(const char* row, const std::string& what)
{
    const TempDir folder;
    const Collected err;
    const pid_t started
        = startWithError(folder.path(), {"/proc/self/exe", std::string("--gtest_filter=Rows/OutputFault.Holds/") + row},
                         err, {std::string(kAfreshCase) + "=" + what});
    AfreshEnd end;
    end.status = waitFor(started);
    end.err = err.text();
    return end;
}

// The bytes the tool writes for a render of `input` through the fake
// effect into a plain new file.
inline std::string renderedBytes(const TamrelHost::World& input)
{
    const TempDir dir;
    TamrelHost::writePng(dir.file("noise.png"), input);
    const ProgramEnd end = runProgram(dir.path(), renderArgs({"-o", "plain.png"}));
    EXPECT_TRUE(exitedWith(end.status, 0)) << describeStatus(end.status) << ": " << end.err;
    return slurp(dir.file("plain.png"));
}

// The descriptors this process has open (the one that lists them too).
inline int openDescriptors()
{
    return static_cast<int>(namesIn("/proc/self/fd").size());
}

// System calls of this process, or of a program it starts, stopped
// before the kernel runs them (seccomp's user notification): a thread of
// the hook's own sees each stopped call and lets it go on at once or
// later. What the hook does runs just before the call, in whatever order
// the code under test makes it, through whichever C library function.
// Installed on a thread (and the threads it starts afterwards) for good,
// so only in a child process (runInChild) or a started program.
class SyscallHook {
public:
    struct Call {
        uint64_t id;
        pid_t thread;
        int number;
        uint64_t args[6];
    };
    // Runs on the hook's thread for each stopped call, and with nullptr
    // about every millisecond meanwhile; it calls resume() for each call,
    // now or later. A call never resumed waits until the process ends.
    using Decide = std::function<void(SyscallHook&, const Call*)>;

    SyscallHook(const std::vector<int>& numbers, Decide decide)
        : mProgram(filterProgram(numbers)), mDecide(std::move(decide))
    {
        // Started before the filter exists, so that its own calls pass.
        mThread = std::thread([this] { serve(); });
    }
    ~SyscallHook()
    {
        mStop = true;
        mThread.join();
        for (int descriptor : {mListener, mHandOver[0], mHandOver[1]})
            if (descriptor >= 0)
                close(descriptor);
    }
    SyscallHook(const SyscallHook&) = delete;
    SyscallHook& operator=(const SyscallHook&) = delete;

    // Stops the listed calls of the calling thread from now on; "" when
    // done, else why the kernel would not.
    std::string install()
    {
        const char* step = "";
        const long listener = filterCallingThread(&step);
        if (listener < 0)
            return std::string(step) + std::strerror(errno);
        mListener = static_cast<int>(listener);
        mListening = true;
        return "";
    }

    // The same for the program startProgram starts next, instead of
    // install(): what this gives is its `beforeExec`; adopt() follows once
    // it started. The hook stays in this process, and a call's arguments
    // are the program's (its addresses are not this process's).
    std::function<void()> forProgram()
    {
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, mHandOver) != 0)
            mHandOver[0] = mHandOver[1] = -1;
        return [this] { handOver(); };
    }

    // Takes the listener the started program handed over; "" when done,
    // else why there is none.
    std::string adopt()
    {
        if (mHandOver[1] >= 0)
            close(mHandOver[1]);
        mHandOver[1] = -1;
        int error = ENOTCONN;
        iovec part = {&error, sizeof(error)};
        alignas(cmsghdr) char room[CMSG_SPACE(sizeof(int))] = {};
        msghdr message {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = room;
        message.msg_controllen = sizeof(room);
        ssize_t got;
        while ((got = recvmsg(mHandOver[0], &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
        }
        const cmsghdr* header = got > 0 ? CMSG_FIRSTHDR(&message) : nullptr;
        if (!header || header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            return std::string("a system call filter with a listener in the program: ") + std::strerror(error);
        std::memcpy(&mListener, CMSG_DATA(header), sizeof(int));
        mListening = true;
        return "";
    }

    // Lets the stopped call `id` go on into the kernel.
    void resume(uint64_t id)
    {
        seccomp_notif_resp answer {};
        answer.id = id;
        answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ioctl(mListener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }

    // Answers the stopped call `id` with `error`, without the kernel
    // running it.
    void fail(uint64_t id, int error)
    {
        seccomp_notif_resp answer {};
        answer.id = id;
        answer.error = -error;
        ioctl(mListener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }

private:
    // The filter that stops the calls `numbers`; none for a machine it is
    // not written for.
    static std::vector<sock_filter> filterProgram(const std::vector<int>& numbers)
    {
#if defined(__x86_64__)
        const uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        const uint32_t arch = AUDIT_ARCH_AARCH64;
#else
        return {};
#endif
        std::vector<sock_filter> program = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        };
        const size_t count = numbers.size();
        for (size_t i = 0; i < count; ++i)
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(numbers[i]),
                                       static_cast<uint8_t>(count - i), 0));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
        return program;
    }

    // The filter put on the calling thread: its listener, or -1 with errno
    // set and `step` naming what failed. Allocates nothing, for a child
    // between fork and exec.
    long filterCallingThread(const char** step)
    {
        *step = "no system call filter for this machine: ";
        if (mProgram.empty()) {
            errno = ENOSYS;
            return -1;
        }
        *step = "no new privileges: ";
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            return -1;
        *step = "a system call filter with a listener: ";
        const sock_fprog filter = {static_cast<unsigned short>(mProgram.size()), mProgram.data()};
        return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter);
    }

    // In the started program's child before exec: the filter, and its
    // listener (or why there is none) sent to this process.
    void handOver()
    {
        const char* step = "";
        const long listener = filterCallingThread(&step);
        int error = listener < 0 ? errno : 0;
        iovec part = {&error, sizeof(error)};
        alignas(cmsghdr) char room[CMSG_SPACE(sizeof(int))] = {};
        msghdr message {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (listener >= 0) {
            message.msg_control = room;
            message.msg_controllen = sizeof(room);
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int));
            const int descriptor = static_cast<int>(listener);
            std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
        }
        sendmsg(mHandOver[1], &message, MSG_NOSIGNAL);
    }

    void serve()
    {
        while (!mStop && !mListening)
            usleep(1000);
        while (!mStop) {
            pollfd wait = {mListener, POLLIN, 0};
            const int ready = poll(&wait, 1, 1);
            if (ready > 0 && (wait.revents & POLLIN)) {
                seccomp_notif stopped {};
                if (ioctl(mListener, SECCOMP_IOCTL_NOTIF_RECV, &stopped) != 0)
                    continue;
                Call call {stopped.id, static_cast<pid_t>(stopped.pid), stopped.data.nr, {}};
                std::memcpy(call.args, stopped.data.args, sizeof(call.args));
                mDecide(*this, &call);
            } else {
                // A started program that has ended leaves the listener
                // ready at once, with nothing to receive.
                if (ready > 0)
                    usleep(1000);
                mDecide(*this, nullptr);
            }
        }
    }

    std::vector<sock_filter> mProgram;
    Decide mDecide;
    int mListener = -1;
    int mHandOver[2] = {-1, -1};
    std::atomic<bool> mListening {false};
    std::atomic<bool> mStop {false};
    std::thread mThread;
};

// The last part of `path`.
inline std::string baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The system calls that rename, and the name a stopped one gives.
inline std::vector<int> renameCalls()
{
    return {
#ifdef SYS_rename
        SYS_rename,
#endif
        SYS_renameat, SYS_renameat2};
}
inline const char* renameTarget(const SyscallHook::Call& call)
{
    const bool plain = call.number != SYS_renameat && call.number != SYS_renameat2;
    return reinterpret_cast<const char*>(call.args[plain ? 1 : 3]);
}

// Whether system call `number` puts bytes into a file.
inline bool writesData(int number)
{
    return number == SYS_write || number == SYS_pwrite64 || number == SYS_writev || number == SYS_pwritev
           || number == SYS_pwritev2;
}

} // namespace HostTest
