// Output fault rows about processes, signals, descriptors and names.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ExactBytes.h"
#include "HostTestSupport.h"
#include "OutputFaultTable.h"
#include "ProcessFaultSupport.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PngIO.h"
#include "ToolRun.h"
#include "support/FailingAllocations.h"

namespace HostTest {

namespace {

using TamrelHost::HostError;
using TamrelHost::World;
using TamrelHost::writePng;

enum class Before { Nothing, File, DanglingLink };

// The process ends while the picture renders, as nothing it could catch
// makes it end: SIGKILL, SIGQUIT, a crash (SIGSEGV, SIGABRT) sent from
// another process, or a write to standard error whose reader has gone.
// The output's folder is as it was, the old file untouched.
void endedDuringRender(Before before)
{
    struct End { const char* what; int signal; bool readerGone; };
    const End ends[] = {
        {"SIGKILL", SIGKILL, false},
        {"SIGQUIT", SIGQUIT, false},
        {"SIGSEGV", SIGSEGV, false},
        {"SIGABRT", SIGABRT, false},
        {"standard error's reader gone (SIGPIPE)", SIGPIPE, true},
    };
    const World picture = gatePicture();
    for (const End& end : ends) {
        SCOPED_TRACE(end.what);
        const TempDir dir;
        setUpRender(dir, picture);
        if (before == Before::File)
            writeBytes(dir.file("out.png"), "the old picture");
        if (before == Before::DanglingLink) {
            ASSERT_EQ(symlink("target.png", dir.file("out.png").c_str()), 0);
        }
        const std::vector<std::string> listing = dir.tree();
        int errorPipe[2] = {-1, -1};
        if (end.readerGone) {
            ASSERT_EQ(pipe2(errorPipe, O_CLOEXEC), 0);
        }
        // The call log (-v) goes to standard error once the picture is made.
        const pid_t tool = startGatedRender(dir, "out.png", errorPipe[1], end.readerGone);
        if (end.readerGone)
            close(errorPipe[1]);
        const int gate = openGate(dir.file("gate.png"), tool);
        EXPECT_GE(gate, 0) << "the tool ended before its render";
        if (end.readerGone) {
            close(errorPipe[0]);
            if (gate >= 0)
                feedGate(gate, slurp(dir.file("noise.png")));
        } else {
            kill(tool, end.signal);
            if (gate >= 0)
                close(gate);
        }
        const int status = waitFor(tool);
        EXPECT_TRUE(endedBy(status, end.signal)) << describeStatus(status);
        EXPECT_EQ(dir.tree(), listing);
        if (before == Before::File) {
            EXPECT_TRUE(sameBytes(slurp(dir.file("out.png")), "the old picture"));
        }
    }
}

// Two runs write through one link that leads to no file yet: the one that
// fails (its layer refused, or SIGTERM from elsewhere) after the other has
// written does not take the other's picture away.
void failedRunKeepsAnotherRunsPicture()
{
    const World picture = gatePicture();
    const std::string expected = renderedBytes(picture);
    struct Failure { const char* what; bool terminated; };
    for (const Failure failure : {Failure{"its layer refused", false}, Failure{"SIGTERM", true}}) {
        SCOPED_TRACE(failure.what);
        const TempDir dir;
        setUpRender(dir, picture);
        ASSERT_EQ(symlink("target.png", dir.file("out.png").c_str()), 0);
        const pid_t first = startGatedRender(dir, "out.png", -1);
        const int gate = openGate(dir.file("gate.png"), first);
        EXPECT_GE(gate, 0) << "the first run ended before its render";
        const ProgramEnd second = runProgram(dir.path(), renderArgs({"-o", "out.png"}));
        EXPECT_TRUE(exitedWith(second.status, 0)) << describeStatus(second.status) << ": " << second.err;
        EXPECT_TRUE(sameBytes(slurp(dir.file("target.png")), expected)) << "the second run's picture";
        if (failure.terminated) {
            kill(first, SIGTERM);
            if (gate >= 0)
                close(gate);
        } else if (gate >= 0) {
            feedGate(gate, "not a picture");
        }
        const int status = waitFor(first);
        EXPECT_TRUE(failure.terminated ? endedBy(status, SIGTERM) : exitedWith(status, 1)) << describeStatus(status);
        EXPECT_TRUE(sameBytes(slurp(dir.file("target.png")), expected))
            << "the second run's picture, after the first failed";
    }
}

// With no /proc (a tmpfs mounted over it in a mount namespace of the
// child's own) files are written as with it.
void writtenWithoutProc()
{
    const World picture = HostTest::noiseWorld(64, 64);
    const std::string expected = pictureBytes(picture);
    struct Case { const char* what; bool secondName; bool devNull; };
    for (const Case c : {Case{"an existing file", false, false}, Case{"a hard-linked file", true, false},
                         Case{"/dev/null", false, true}}) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const std::string path = c.devNull ? "/dev/null" : dir.file("out.png");
        if (!c.devNull)
            writeBytes(path, "old");
        if (c.secondName) {
            ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
        }
        const ChildEnd end = runInChild([&] {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
                throw HostError(std::string("mounting is not allowed here: ") + std::strerror(errno));
            if (access("/proc/self/fd", F_OK) == 0)
                throw HostError("mounting is not allowed here: /proc is still there");
            writePng(path, picture);
        });
        if (end.message.rfind("mounting is not allowed here", 0) == 0)
            GTEST_SKIP() << end.message;
        EXPECT_TRUE(endedWell(end)) << describeStatus(end.status);
        EXPECT_EQ(end.message, "");
        if (!c.devNull) {
            EXPECT_TRUE(sameBytes(slurp(path), expected));
        }
        if (c.secondName) {
            EXPECT_TRUE(sameBytes(slurp(dir.file("second.png")), expected));
        }
    }
}

// A descriptor named by another spelling of the descriptor folder, with
// no descriptor 3 given to the tool: refused, and nothing written, not
// into the tool's own copy of its standard output either.
void descriptorSpellingsNotGiven()
{
    const TempDir dir;
    writePng(dir.file("noise.png"), gatePicture());
    const std::vector<std::string> listing = dir.tree();
    struct Case { const char* what; std::string folder; std::vector<std::string> args; };
    const std::vector<Case> cases = {
        {"/dev/./fd/3", dir.path(), {toolPath(), "render", fakeEffectPath(), "-o", "/dev/./fd/3"}},
        // Run from the shell's exec, so that $$ is the tool's own pid.
        {"/proc/self/task/PID/fd/3", dir.path(),
         {"/bin/sh", "-c", "exec \"$0\" render \"$1\" -o /proc/self/task/$$/fd/3", toolPath(), fakeEffectPath()}},
        {"fd/3 from /dev", "/dev", {toolPath(), "render", fakeEffectPath(), "-o", "fd/3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir collected;
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out = open(collected.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const int err = open(collected.file("err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const pid_t tool = startProgram(c.folder, c.args, in, out, err);
        for (int descriptor : {in, out, err})
            close(descriptor);
        const int status = waitFor(tool);
        const std::string shown = c.args[0] == "/bin/sh" ? "/proc/self/task/" + std::to_string(tool) + "/fd/3"
                                                          : c.args.back();
        const std::string errText = slurp(collected.file("err"));
        EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << errText;
        EXPECT_NE(errText.find("cannot write " + shown + ": " + std::strerror(EBADF)), std::string::npos) << errText;
        EXPECT_EQ(slurp(collected.file("out")).size(), 0u);
        EXPECT_EQ(dir.tree(), listing);
    }
}

// A real plug-in that prints as its GL starts: with the picture going
// where standard error goes, what it prints goes elsewhere, and the file
// holds the picture alone, byte for byte.
void pictureAloneWhereStandardErrorGoes()
{
    const std::string plugin = std::string(TAMREL_PLUGIN_DIR) + "/Tintorra.so";
    if (access(plugin.c_str(), R_OK) != 0)
        GTEST_SKIP() << plugin << " is not built";
    const TempDir dir;
    const ProgramEnd plain = runProgram(dir.path(), {toolPath(), "render", plugin, "-o", "plain.png"});
    ASSERT_TRUE(exitedWith(plain.status, 0)) << describeStatus(plain.status) << ": " << plain.err;
    // Else nothing could come between the picture's bytes.
    ASSERT_NE(plain.err, "") << "the plug-in printed nothing as it started";
    const std::string expected = slurp(dir.file("plain.png"));
    ASSERT_FALSE(expected.empty());

    {
        SCOPED_TRACE("-o /dev/stderr, standard error to a file");
        const ProgramEnd run = runProgram(dir.path(), {toolPath(), "render", plugin, "-o", "/dev/stderr"});
        EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status);
        EXPECT_TRUE(sameBytes(run.err, expected));
    }
    {
        SCOPED_TRACE("-o - 2>&1 into one file");
        const ProgramEnd run = runProgram(dir.path(), {toolPath(), "render", plugin, "-o", "-"}, true);
        EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status);
        EXPECT_TRUE(sameBytes(run.out, expected));
    }
}

// A plug-in whose loading prints (here the host's warning for a library
// without its description beside it), with the picture going where
// standard error goes: nothing printed comes ahead of the picture, which
// is alone there, byte for byte.
void loadingTextStaysOutOfThePicture()
{
    const TempDir dir;
    writePng(dir.file("noise.png"), noiseWorld(8, 6));
    const std::string lone = dir.file("Lone.so");
    writeBytes(lone, slurp(fakeEffectPath()));
    const auto args = [&](const std::string& out) {
        return std::vector<std::string>{toolPath(), "render", lone, "-i", "noise.png", "-o", out};
    };
    const ProgramEnd plain = runProgram(dir.path(), args("plain.png"));
    ASSERT_TRUE(exitedWith(plain.status, 0)) << describeStatus(plain.status) << ": " << plain.err;
    ASSERT_NE(plain.err.find("warning: no resource description"), std::string::npos) << plain.err;
    const std::string expected = slurp(dir.file("plain.png"));
    {
        SCOPED_TRACE("-o /dev/stderr");
        const ProgramEnd run = runProgram(dir.path(), args("/dev/stderr"));
        EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status);
        EXPECT_TRUE(sameBytes(run.err, expected));
    }
    {
        SCOPED_TRACE("-o - 2>&1");
        const ProgramEnd run = runProgram(dir.path(), args("-"), true);
        EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status);
        EXPECT_TRUE(sameBytes(run.out, expected));
    }
}

// A run that fails before a byte of its picture goes out says its one
// line, also where the picture was to go where standard error goes: a
// wrong parameter or layer is found after the output is opened.
void failureBeforeThePictureSaid()
{
    const TempDir dir;
    writePng(dir.file("noise.png"), noiseWorld(8, 6));
    struct Case {
        const char* name;
        std::vector<std::string> more;
        bool together;   // standard output and error into one file, as 2>&1
        const char* says;
    };
    const Case cases[] = {
        {"-o - 2>&1, a wrong value", {"-o", "-", "-p", "Count=many"}, true, "tamrel-host: "},
        {"-o - 2>&1, no such parameter", {"-o", "-", "-p", "Nothing=1"}, true, "tamrel-host: no parameter"},
        {"-o /dev/stderr, no such layer", {"-o", "/dev/stderr", "--layer", "Nothing=none"}, false, "tamrel-host: "},
        {"-o /dev/stderr, a wrong value", {"-o", "/dev/stderr", "-p", "Count=many"}, false, "tamrel-host: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramEnd run = runProgram(dir.path(), renderArgs(c.more), c.together);
        EXPECT_TRUE(exitedWith(run.status, 2)) << describeStatus(run.status);
        // The tool's own lines (a sanitizer's runtime may add its own).
        const std::string said = c.together ? run.out : run.err;
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        size_t own = 0;
        for (size_t at = 0; (at = said.find("tamrel-host: ", at)) != std::string::npos; ++at)
            own += at == 0 || said[at - 1] == '\n';
        EXPECT_EQ(own, 1u) << said;
    }
}

// A file that appears at a new output's name while the picture renders
// is left as it is: the write fails with "File exists".
void fileAppearingAtNewName()
{
    const TempDir dir;
    const World picture = gatePicture();
    setUpRender(dir, picture);
    const Collected err;
    const pid_t tool = startGatedRender(dir, "out.png", err);
    const int gate = openGate(dir.file("gate.png"), tool);
    EXPECT_GE(gate, 0) << "the tool ended before its render";
    const int other = open(dir.file("out.png").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    EXPECT_GE(other, 0) << std::strerror(errno);
    EXPECT_EQ(write(other, "another program's file", 22), 22);
    close(other);
    if (gate >= 0)
        feedGate(gate, slurp(dir.file("noise.png")));
    const int status = waitFor(tool);
    const std::string errText = err.text();
    EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << errText;
    EXPECT_NE(errText.find(writeError("out.png", EEXIST)), std::string::npos) << errText;
    EXPECT_TRUE(sameBytes(slurp(dir.file("out.png")), "another program's file"));
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"gate.png", "noise.png", "out.png"}));
}

// Another program moves its file onto an existing output's name just as
// the writer renames (the hook runs right before the kernel's rename): the
// moved file is what the name holds afterwards.
void fileMovedOntoNameAtRename()
{
    const TempDir dir;
    const std::string path = dir.file("out.png");
    const std::string moved = "another program's file";
    writeBytes(path, "old");
    writeBytes(dir.file("moved.png"), moved);
    const World picture = noiseWorld(64, 64);
    const ChildEnd end = runInChild([&] {
        std::atomic<bool> done {false};
        SyscallHook hook(renameCalls(), [&](SyscallHook& self, const SyscallHook::Call* call) {
            if (!call)
                return;
            const bool plainRename = call->number != SYS_renameat && call->number != SYS_renameat2;
            const char* from = reinterpret_cast<const char*>(call->args[plainRename ? 0 : 1]);
            const char* to = renameTarget(*call);
            if (!done && (baseName(from) == "out.png" || baseName(to) == "out.png")) {
                done = true;
                rename(dir.file("moved.png").c_str(), path.c_str());
            }
            self.resume(call->id);
        });
        const std::string refused = hook.install();
        if (!refused.empty())
            throw HostError("no system call hook here: " + refused);
        const std::string error = hostErrorOf([&] { writePng(path, picture); });
        if (!done)
            throw HostError("the writer renamed nothing onto out.png (" + error + ")");
        throw HostError(error);
    });
    if (end.message.rfind("no system call hook here", 0) == 0)
        GTEST_SKIP() << end.message;
    EXPECT_TRUE(endedWell(end)) << describeStatus(end.status);
    // The file opened lost its only name to the one moved there: the
    // picture would reach no folder, and the write says so.
    EXPECT_EQ(end.message, "cannot write " + path + ": the file was removed while the picture was made");
    EXPECT_TRUE(sameBytes(slurp(path), moved));
    EXPECT_EQ(dir.tree(), std::vector<std::string>{"out.png"});
}

// The race's row; run afresh, its case is the file it writes.
const char kCommitRaceRow[] = "SignalOnAnotherThreadAtTheCommitNeverCutsARewrite";

// The race, in this process, which ends by SIGTERM: when the writer's
// handler for SIGTERM is in (the next call of the writing thread after
// that sigaction waits meanwhile), another thread sends SIGTERM to itself.
// Should its handler go on to end the process (its sigaction back to the
// default), that sigaction waits, with the writing thread going on, until
// the writing thread's second write into the file, which then waits (or
// a few seconds). Exits with 3 where there is no system call hook, 4 when
// the write returned, 5 when it failed.
[[noreturn]] void commitRaceInThisProcess(const std::string& path)
{
    struct stat written {};
    if (stat(path.c_str(), &written) != 0)
        _exit(5);
    int go[2];
    if (pipe(go) != 0)
        _exit(5);
    const pid_t writer = static_cast<pid_t>(syscall(SYS_gettid));
    std::atomic<pid_t> signalled {0};
    std::atomic<bool> handlerReturned {false};
    enum Phase { WaitingForHandler, HandlerInstalled, Signalled, Ending, Done };
    Phase phase = WaitingForHandler;
    uint64_t writerCall = 0, signalledCall = 0;
    bool writerStopped = false;
    int writes = 0;
    auto deadline = std::chrono::steady_clock::now();
    const auto later = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(5); };
    const auto intoTheFile = [&](int descriptor) {
        struct stat target {};
        return fstat(descriptor, &target) == 0 && target.st_dev == written.st_dev && target.st_ino == written.st_ino;
    };
    // Kept to the end of the process: the calls it stops must be answered.
    auto* hook = new SyscallHook(
        {SYS_rt_sigaction, SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2},
        [&](SyscallHook& self, const SyscallHook::Call* call) {
            const auto now = std::chrono::steady_clock::now();
            if (!call) {
                if (phase == Signalled && handlerReturned) {
                    // The handler left the end to the commit.
                    self.resume(writerCall);
                    phase = Done;
                } else if (phase == Ending && now > deadline) {
                    self.resume(signalledCall);
                    phase = Done;
                } else if (phase == Done && writerStopped && now > deadline) {
                    self.resume(writerCall);
                    writerStopped = false;
                }
                return;
            }
            const bool fromWriter = call->thread == writer;
            const bool setsAction = call->number == SYS_rt_sigaction && call->args[1] != 0;
            switch (phase) {
            case WaitingForHandler:
                if (fromWriter && setsAction && call->args[0] == SIGTERM
                    && *reinterpret_cast<const uintptr_t*>(call->args[1]) > reinterpret_cast<uintptr_t>(SIG_IGN))
                    phase = HandlerInstalled;
                break;
            case HandlerInstalled:
                if (fromWriter) {
                    writerCall = call->id;
                    phase = Signalled;
                    const char byte = 1;
                    if (write(go[1], &byte, 1) != 1)
                        break;
                    return;
                }
                break;
            case Signalled:
                if (call->thread == signalled.load() && setsAction) {
                    signalledCall = call->id;
                    deadline = later();
                    phase = Ending;
                    self.resume(writerCall);
                    return;
                }
                break;
            case Ending:
                if (fromWriter && writesData(call->number) && intoTheFile(static_cast<int>(call->args[0]))
                    && ++writes == 2) {
                    // Some of the picture is in: the handler goes on now.
                    writerCall = call->id;
                    writerStopped = true;
                    deadline = later();
                    phase = Done;
                    self.resume(signalledCall);
                    return;
                }
                break;
            case Done: break;
            }
            self.resume(call->id);
        });
    if (!hook->install().empty())
        _exit(3);
    std::thread other([&] {
        signalled = static_cast<pid_t>(syscall(SYS_gettid));
        char byte;
        if (read(go[0], &byte, 1) == 1) {
            pthread_kill(pthread_self(), SIGTERM);
            handlerReturned = true;
        }
        for (;;)
            pause();
    });
    other.detach();
    while (signalled.load() == 0)
        sched_yield();
    try {
        writePng(path, noiseWorld(64, 64));
    } catch (const HostError&) {
        _exit(5);
    }
    _exit(4);
}

// SIGTERM comes on another thread just as the commit of a rewrite in
// place (a file with a second name) starts, and its handler is slowed
// down where it could cut the rewrite short (commitRaceInThisProcess). The
// process ends by the signal, and the file holds the old bytes or the
// whole new picture, never a mix. The race runs in the test program
// started again for this row alone: a process no earlier commit has
// installed its handlers in.
void signalOnAnotherThreadAtCommit()
{
    if (const char* path = std::getenv(kAfreshCase))
        commitRaceInThisProcess(path);
    const TempDir dir;
    const std::string path = dir.file("out.png");
    writeBytes(path, "old");
    ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
    const std::string expected = pictureBytes(noiseWorld(64, 64));
    const AfreshEnd race = runRowAfresh(kCommitRaceRow, path);
    if (exitedWith(race.status, 3))
        GTEST_SKIP() << "no system call hook here (seccomp user notification)";
    EXPECT_TRUE(endedBy(race.status, SIGTERM)) << describeStatus(race.status) << " " << race.err;
    const std::string now = slurp(path);
    EXPECT_TRUE(now == "old" || now == expected)
        << "the file holds " << now.size() << " bytes: neither the old 3 nor the picture's " << expected.size()
        << " (" << sameBytes(now, expected).message() << ")";
    EXPECT_TRUE(sameBytes(slurp(dir.file("second.png")), now));
}

// As root: the output's name is moved away during the render, a new file
// takes it, and any temporary beside it is swapped for a named pipe. The
// picture goes into the file opened (now moved.png), the new file keeps
// its bytes, and the tool does not wait on the pipe.
void nameMovedAwayDuringRender()
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the case is about a render run as root";
    const TempDir dir;
    const World picture = gatePicture();
    const std::string expected = renderedBytes(picture);
    setUpRender(dir, picture);
    writeBytes(dir.file("out.png"), "old");
    std::vector<std::string> args = {"/usr/bin/timeout", "-k", "5", "20"};
    for (const std::string& arg : renderArgs({"-o", "out.png", "--layer", kGateLayer}))
        args.push_back(arg);
    const Collected err;
    const pid_t tool = startWithError(dir.path(), args, err);
    const int gate = openGate(dir.file("gate.png"), tool);
    EXPECT_GE(gate, 0) << "the tool ended before its render";
    EXPECT_EQ(rename(dir.file("out.png").c_str(), dir.file("moved.png").c_str()), 0);
    writeBytes(dir.file("out.png"), "x");
    for (const std::string& name : dir.files())
        if (name.rfind(".tamrel-png-", 0) == 0) {
            unlink(dir.file(name).c_str());
            EXPECT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0);
        }
    if (gate >= 0)
        feedGate(gate, slurp(dir.file("noise.png")));
    const int status = waitFor(tool);
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << ": " << err.text();
    EXPECT_TRUE(sameBytes(slurp(dir.file("moved.png")), expected));
    EXPECT_TRUE(sameBytes(slurp(dir.file("out.png")), "x"));
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"gate.png", "moved.png", "noise.png", "out.png"}));
}

// Whether an openat with `flags` of `path` makes the file a picture goes
// in before it is named: an unnamed file, or a temporary.
bool makesTheWritersFile(const char* path, int flags)
{
    if ((flags & O_TMPFILE) == O_TMPFILE)
        return true;
    return (flags & O_CREAT) && baseName(path).rfind(".tamrel-png-", 0) == 0;
}

// Memory runs out right after the writer made the file the picture goes
// in before it is named (from the moment that openat returns, every
// allocation on the writing thread fails): no descriptor stays open and
// nothing stays in the folder (or the whole picture is there, where
// nothing more was needed). Also where the file system makes no unnamed
// files (O_TMPFILE refused) and a temporary is made instead.
void outOfMemoryAfterTheFileIsMade()
{
    const World picture = noiseWorld(64, 64);
    const std::string expected = pictureBytes(picture);
    struct Case { const char* what; bool existing; bool noUnnamedFiles; };
    for (const Case c : {Case{"a new file", false, false}, Case{"a replaced file", true, false},
                         Case{"a new file, no unnamed files", false, true},
                         Case{"a replaced file, no unnamed files", true, true}}) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const std::string path = dir.file("out.png");
        if (c.existing)
            writeBytes(path, "old");
        const std::vector<std::string> listing = dir.tree();
        const ChildEnd end = runInChild([&] {
            // Runs on the writing thread, just before the openat that makes
            // the file is made again.
            struct sigaction runOut {};
            runOut.sa_handler = [](int) { TestSupport::FailingAllocations::failFromNow(1); };
            runOut.sa_flags = SA_RESTART;
            sigaction(SIGUSR1, &runOut, nullptr);
            const pid_t writer = static_cast<pid_t>(syscall(SYS_gettid));
            std::atomic<bool> made {false};
            SyscallHook hook({SYS_openat}, [&](SyscallHook& self, const SyscallHook::Call* call) {
                if (!call)
                    return;
                const char* name = reinterpret_cast<const char*>(call->args[1]);
                const int flags = static_cast<int>(call->args[2]);
                if (call->thread == writer && c.noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
                    self.fail(call->id, EOPNOTSUPP);
                    return;
                }
                if (call->thread == writer && !made && makesTheWritersFile(name, flags)) {
                    // The signal breaks this stop off; the call is made
                    // again after the handler, and then goes through.
                    made = true;
                    syscall(SYS_tgkill, getpid(), writer, SIGUSR1);
                    return;
                }
                self.resume(call->id);
            });
            const std::string refused = hook.install();
            if (!refused.empty())
                throw HostError("no system call hook here: " + refused);
            const int before = openDescriptors();
            bool thrown = false;
            {
                const TestSupport::FailingAllocations window;
                try {
                    writePng(path, picture);
                } catch (...) {
                    thrown = true;
                }
            }
            const int after = openDescriptors();
            throw HostError(std::to_string(before) + " " + std::to_string(after) + (thrown ? " failed" : " written")
                            + (made ? "" : " unmade"));
        });
        if (end.message.rfind("no system call hook here", 0) == 0)
            GTEST_SKIP() << end.message;
        EXPECT_TRUE(endedWell(end)) << describeStatus(end.status) << " " << end.message;
        int before = -1, after = -1;
        std::string outcome, unmade;
        std::istringstream(end.message) >> before >> after >> outcome >> unmade;
        EXPECT_EQ(unmade, "") << "the writer made no file to name later";
        EXPECT_EQ(after, before) << "descriptors open before and after the write";
        if (outcome == "failed") {
            EXPECT_EQ(dir.tree(), listing);
            if (c.existing) {
                EXPECT_TRUE(sameBytes(slurp(path), "old"));
            }
        } else {
            EXPECT_EQ(outcome, "written") << end.message;
            EXPECT_TRUE(sameBytes(slurp(path), expected));
            EXPECT_EQ(dir.tree(), std::vector<std::string>{"out.png"});
        }
    }
}

// A backslash in a path is shown doubled, so that a name with a backslash
// and an n is told from one with a newline: in messages and in the
// tool's result line.
void backslashShownEscaped()
{
    const TempDir dir;
    const std::string missing = std::strerror(ENOENT);
    const World pixel(1, 1, TamrelHost::Depth::Eight);
    const std::string backslash = hostErrorOf([&] { writePng(dir.file("a\\nb/out.png"), pixel); });
    const std::string newline = hostErrorOf([&] { writePng(dir.file("a\nb/out.png"), pixel); });
    EXPECT_EQ(backslash, "cannot write " + dir.path() + "/a\\\\nb/out.png: " + missing);
    EXPECT_EQ(newline, "cannot write " + dir.path() + "/a\\nb/out.png: " + missing);
    EXPECT_NE(backslash, newline);

    writePng(dir.file("noise.png"), noiseWorld(4, 4));
    const ProgramEnd run = runProgram(dir.path(), renderArgs({"-o", "a\\b.png"}));
    EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << ": " << run.err;
    EXPECT_EQ(run.out, "a\\\\b.png\n");
}

} // namespace

std::vector<OutputFaultRow> processFaultRows()
{
    return {
        {"EndedDuringRender_NewFile_LeavesNothing", [] { endedDuringRender(Before::Nothing); }},
        {"EndedDuringRender_ReplacedFile_LeftAsItWas", [] { endedDuringRender(Before::File); }},
        {"EndedDuringRender_DanglingLink_LeftAsItWas", [] { endedDuringRender(Before::DanglingLink); }},
        {"FailedRunKeepsAnotherRunsPictureThroughALink", failedRunKeepsAnotherRunsPicture},
        {"WrittenWithoutProc", writtenWithoutProc},
        {"DescriptorSpellingsNotGivenAreRefused", descriptorSpellingsNotGiven},
        {"PictureAloneWhereStandardErrorGoes", pictureAloneWhereStandardErrorGoes},
        {"AFailureBeforeThePictureIsSaidWhereverStandardErrorGoes", failureBeforeThePictureSaid},
        {"WhatLoadingAPlugInPrintsStaysOutOfThePicture", loadingTextStaysOutOfThePicture},
        {"FileAppearingAtANewOutputsNameIsKept", fileAppearingAtNewName},
        {"FileMovedOntoTheNameAtTheRenameIsKept", fileMovedOntoNameAtRename},
        {kCommitRaceRow, signalOnAnotherThreadAtCommit},
        {"NameMovedAwayDuringRenderDoesNotHang", nameMovedAwayDuringRender},
        {"OutOfMemoryAfterTheFileIsMadeLeavesNothing", outOfMemoryAfterTheFileIsMade},
        {"BackslashInAPathIsShownEscaped", backslashShownEscaped},
    };
}

} // namespace HostTest
