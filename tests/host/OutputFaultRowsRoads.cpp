// Output fault rows about the roads a path takes: links, descriptors, pipes, signals, names shown.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "ExactBytes.h"
#include "FifoReader.h"
#include "HostTestSupport.h"
#include "LoopMountedFolder.h"
#include "OutputFaultTable.h"
#include "ProcessFaultSupport.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PngIO.h"
#include "ToolRun.h"
#include "WithoutProc.h"

namespace HostTest {

namespace {

using TamrelHost::World;
using TamrelHost::writePng;

// Standard output appended to a log that holds lines already (`>> log`),
// reached by another spelling of /dev/stdout, through a link, or by the
// log's own path: the picture follows the lines, as the shell's append
// gives it, and no line is lost to a write from the log's start or a new
// file in the log's place.
void appendedOutputKeptHoweverReached()
{
    const World picture = noiseWorld(40, 30);
    const std::string expected = renderedBytes(picture);
    const std::string lines = "an earlier line\nand another\n";
    struct Case { const char* what; const char* out; const char* link; };
    const Case cases[] = {
        {"-o /dev/./stdout", "/dev/./stdout", nullptr},
        {"-o /dev/../dev/stdout", "/dev/../dev/stdout", nullptr},
        {"a link to /dev/stdout", "out.png", "/dev/stdout"},
        {"a link to /proc/self/fd/1", "out.png", "/proc/self/fd/1"},
        {"the log's own path", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        writePng(dir.file("noise.png"), picture);
        if (c.link) {
            ASSERT_EQ(symlink(c.link, dir.file("out.png").c_str()), 0);
        }
        const std::vector<std::string> listing = dir.tree();
        const Collected log, err;
        writeBytes(log.path(), lines);
        const ino_t logFile = statusOf(log.path()).st_ino;
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out = log.open(O_WRONLY | O_APPEND);
        const int error = err.open();
        const pid_t tool = startProgram(dir.path(), renderArgs({"-o", c.out ? c.out : log.path()}), in, out, error);
        for (int descriptor : {in, out, error})
            close(descriptor);
        const int status = waitFor(tool);
        EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << ": " << err.text();
        EXPECT_TRUE(sameBytes(log.text(), lines + expected));
        EXPECT_EQ(statusOf(log.path()).st_ino, logFile);
        EXPECT_EQ(dir.tree(), listing);
    }
}

// What a dangling link's case needs: the render's folder with the links
// (name, where it leads) and the tool waiting on the gate to render into
// the first of them.
struct DanglingRender {
    using Links = std::vector<std::pair<std::string, std::string>>;
    World picture = gatePicture();
    TempDir dir;
    Collected err;
    pid_t tool = -1;
    int gate = -1;

    explicit DanglingRender(const Links& links = {{"out.png", "nothing.png"}})
    {
        setUpRender(dir, picture);
        for (const auto& link : links)
            EXPECT_EQ(symlink(link.second.c_str(), dir.file(link.first).c_str()), 0);
        tool = startGatedRender(dir, links.front().first, err);
        gate = openGate(dir.file("gate.png"), tool);
    }
    // Lets the render go on, and gives how the tool ended.
    int finish()
    {
        if (gate >= 0)
            feedGate(gate, slurp(dir.file("noise.png")));
        gate = -1;
        return waitFor(tool);
    }
};

// The link is aimed at an existing file while the picture renders: that
// file keeps its bytes, and the picture is a new file where the link led
// when it was looked up.
void danglingLinkReaimedDuringRender()
{
    DanglingRender render;
    const std::string expected = renderedBytes(render.picture);
    const TempDir& dir = render.dir;
    writeBytes(dir.file("other.png"), "another file");
    EXPECT_GE(render.gate, 0) << "the tool ended before its render";
    EXPECT_EQ(symlink("other.png", dir.file("aimed").c_str()), 0);
    EXPECT_EQ(rename(dir.file("aimed").c_str(), dir.file("out.png").c_str()), 0);
    const int status = render.finish();
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << ": " << render.err.text();
    EXPECT_TRUE(sameBytes(slurp(dir.file("other.png")), "another file"));
    EXPECT_TRUE(sameBytes(slurp(dir.file("nothing.png")), expected));
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"gate.png", "noise.png", "nothing.png", "other.png", "out.png"}));
}

// Another program makes the file the link leads to while the picture
// renders: its file is kept, and the write fails with "File exists".
void fileMadeWhereADanglingLinkLed()
{
    DanglingRender render;
    const TempDir& dir = render.dir;
    EXPECT_GE(render.gate, 0) << "the tool ended before its render";
    const int other = open(dir.file("nothing.png").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    EXPECT_GE(other, 0) << std::strerror(errno);
    EXPECT_EQ(write(other, "another program's file", 22), 22);
    close(other);
    const int status = render.finish();
    const std::string errText = render.err.text();
    EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << errText;
    EXPECT_NE(errText.find(writeError("out.png", EEXIST)), std::string::npos) << errText;
    EXPECT_TRUE(sameBytes(slurp(dir.file("nothing.png")), "another program's file"));
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"gate.png", "noise.png", "nothing.png", "out.png"}));
}

// A chain of links (a -> b -> missing-folder/x.png) whose last folder does
// not exist is refused before the render: the tool never opens the gate
// to read its layer.
void danglingChainIntoAMissingFolder()
{
    DanglingRender render({{"a", "b"}, {"b", "missing-folder/x.png"}});
    const TempDir& dir = render.dir;
    EXPECT_LT(render.gate, 0) << "the render started before the output was refused";
    const int status = render.finish();
    const std::string errText = render.err.text();
    EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << errText;
    EXPECT_NE(errText.find(writeError("a", ENOENT)), std::string::npos) << errText;
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"a", "b", "gate.png", "noise.png"}));
}

// A link to no file is followed as the kernel follows links where it
// guards them: in a sticky folder others may write, only one owned by the
// writer or the folder's owner (else "Permission denied", nothing made
// where it led), and as many links deep as the kernel goes. Such a link to
// a file that is there is the kernel's to follow or refuse.
void danglingLinkFollowedAsTheKernelDoes()
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the case gives a link to another user";
    // Whether the kernel follows such a link itself, to a file that is there.
    const bool kernelFollows = slurp("/proc/sys/fs/protected_symlinks") == "0\n";
    struct Case {
        const char* what;
        uid_t owner;   // of the links (only the first, with `firstOnly`; the others root's)
        int chain;
        bool written;
        bool existing = false;
        mode_t folderMode = 01777;
        uid_t folderOwner = 0;
        bool firstOnly = false;
    };
    const Case cases[] = {
        {"another user's link in a sticky folder", 65534, 1, false},
        {"the folder owner's link there", 0, 1, true},
        {"a chain of 20 links", 0, 20, true},
        {"another user's link to a file that is there", 65534, 1, kernelFollows, true},
        {"another user's link in a sticky folder others may not write", 65534, 1, true, false, 01770},
        {"the folder owner's link, the folder another user's", 1234, 1, true, false, 01777, 1234},
        {"the writer's own link, the folder another user's", 0, 1, true, false, 01777, 1234},
        {"another user's link leading to the writer's own", 65534, 2, false, false, 01777, 0, true},
    };
    const World picture = noiseWorld(8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        ASSERT_EQ(mkdir(dir.file("shared").c_str(), 0777), 0);
        ASSERT_EQ(chmod(dir.file("shared").c_str(), c.folderMode), 0);
        ASSERT_EQ(chown(dir.file("shared").c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(mkdir(dir.file("kept").c_str(), 0755), 0);
        if (c.existing)
            writeBytes(dir.file("kept/made.png"), "old");
        for (int link = 1; link < c.chain; ++link)
            ASSERT_EQ(symlink(("link" + std::to_string(link + 1)).c_str(),
                              dir.file("shared/link" + std::to_string(link)).c_str()), 0);
        const std::string last = dir.file("shared/link" + std::to_string(c.chain));
        ASSERT_EQ(symlink("../kept/made.png", last.c_str()), 0);
        for (int link = 1; link <= c.chain; ++link) {
            const uid_t owner = link == 1 || !c.firstOnly ? c.owner : 0;
            ASSERT_EQ(lchown(dir.file("shared/link" + std::to_string(link)).c_str(), owner, owner), 0);
        }
        const std::string path = dir.file("shared/link1");
        const std::string error = hostErrorOf([&] { writePng(path, picture); });
        if (c.written) {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(holdsPicture(dir.file("kept/made.png"), picture));
        } else {
            EXPECT_EQ(error, writeError(path, EACCES));
            EXPECT_EQ(namesIn(dir.file("kept")), c.existing ? std::vector<std::string>{"made.png"}
                                                            : std::vector<std::string>{});
        }
    }
}

// How a case run afresh ended, with what its own exit codes mean.
std::string describeAfresh(const AfreshEnd& end)
{
    std::string text = describeStatus(end.status);
    if (exitedWith(end.status, 4))
        text += " (the process went on after the signal)";
    else if (exitedWith(end.status, 5))
        text += " (a write failed)";
    else if (exitedWith(end.status, 6))
        text += " (the writer made no such call)";
    return text + " " + end.err;
}

struct Signal {
    const char* name;
    int number;
};

const char kSignalsAtCommitRow[] = "CatchableEndingSignalsWaitForTheCommit";

// The case in the process started afresh: a picture written over `path`
// with `signal` sent to the process just as the first rename runs (the
// commit's swap: "swap"), or at the writer's first call on the file after
// bytes went into it (a rewrite in place: "rewrite"). Ends by the signal
// if nothing else ends it; else exits with 3 where there is no system call
// hook, 4 when the process went on, 5 when the write failed, 6 when the
// call never came.
[[noreturn]] void signalAtCommitInThisProcess(const std::string& what)
{
    std::istringstream words(what);
    std::string moment, path;
    int signal = 0;
    words >> moment >> signal >> path;
    const bool swap = moment == "swap";
    struct stat file {};
    if (stat(path.c_str(), &file) != 0)
        _exit(5);
    const auto intoTheFile = [&](uint64_t descriptor) {
        struct stat target {};
        return fstat(static_cast<int>(descriptor), &target) == 0 && target.st_dev == file.st_dev
               && target.st_ino == file.st_ino;
    };
    const std::vector<int> renames = renameCalls();
    const std::vector<int> fileCalls
        = {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2, SYS_fsync, SYS_fdatasync};
    std::atomic<bool> sent {false};
    bool wrote = false;
    // The hook's thread starts with the signal blocked, so that it goes
    // to the writing thread (or waits, should that block it).
    sigset_t only, previous;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_BLOCK, &only, &previous);
    SyscallHook hook(swap ? renames : fileCalls, [&](SyscallHook& self, const SyscallHook::Call* call) {
        if (!call)
            return;
        if (!sent && (swap || intoTheFile(call->args[0]))) {
            if (swap || wrote) {
                sent = true;
                kill(getpid(), signal);
            }
            wrote = wrote || writesData(call->number);
        }
        self.resume(call->id);
    });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!hook.install().empty())
        _exit(3);
    try {
        writePng(path, noiseWorld(64, 64));
    } catch (const TamrelHost::HostError&) {
        _exit(5);
    }
    _exit(sent ? 4 : 6);
}

// Each signal that ends a process by default and can be caught, sent from
// elsewhere as the commit swaps a replacement in, or in mid-rewrite of a
// file with a second name: the process ends by it once the commit is done.
// The file holds the old bytes or the whole picture, its other name the
// same, and no temporary is left beside it.
void catchableEndingSignalsWaitForTheCommit()
{
    if (const char* what = std::getenv(kAfreshCase))
        signalAtCommitInThisProcess(what);
    const std::string expected = pictureBytes(noiseWorld(64, 64));
    const Signal signals[] = {{"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM},
                              {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF}, {"SIGPIPE", SIGPIPE},
                              {"SIGRTMIN", SIGRTMIN},   {"SIGRTMAX", SIGRTMAX}};
    for (const std::string moment : {"swap", "rewrite"})
        for (const Signal& signal : signals) {
            SCOPED_TRACE(moment + ", " + signal.name);
            const bool rewrite = moment == "rewrite";
            const TempDir dir;
            const std::string path = dir.file("out.png");
            writeBytes(path, "old");
            if (rewrite) {
                ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
            }
            const AfreshEnd end
                = runRowAfresh(kSignalsAtCommitRow, moment + " " + std::to_string(signal.number) + " " + path);
            if (exitedWith(end.status, 3))
                GTEST_SKIP() << "no system call hook here (seccomp user notification)";
            EXPECT_TRUE(endedBy(end.status, signal.number)) << describeAfresh(end);
            const std::string now = slurp(path);
            EXPECT_TRUE(now == "old" || now == expected)
                << "the file holds " << now.size() << " bytes: neither the old 3 nor the picture's "
                << expected.size() << " (" << sameBytes(now, expected).message() << ")";
            if (rewrite) {
                EXPECT_TRUE(sameBytes(slurp(dir.file("second.png")), now));
            }
            std::vector<std::string> names = {"out.png"};
            if (rewrite)
                names.push_back("second.png");
            EXPECT_EQ(dir.tree(), names);
        }
}

const char kAfterAFirstCommitRow[] = "SignalsAfterAFirstCommitDoAsBefore";

// The case in the process started afresh: `signal` ignored ("ignored") or
// left at its default, a picture written to `path` (the first commit),
// the signal raised, and a second picture written where it was ignored.
// Exits with 0 when it came to the end, 4 when it went on after a signal
// at its default, 5 when a write failed.
[[noreturn]] void afterAFirstCommitInThisProcess(const std::string& what)
{
    std::istringstream words(what);
    std::string how, path;
    int signal = 0;
    words >> how >> signal >> path;
    if (how == "ignored") {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(signal, &ignore, nullptr);
    }
    try {
        writePng(path, noiseWorld(8, 8, 1));
        raise(signal);
        // Outside a commit a signal at its default has ended the process
        // by now, before anything else could start.
        if (how != "ignored")
            _exit(4);
        writePng(path, noiseWorld(8, 8, 2));
    } catch (const TamrelHost::HostError&) {
        _exit(5);
    }
    _exit(0);
}

// Once a commit has installed the writer's handlers, a signal outside a
// commit ends the process as its default does, and one the process
// ignored before its first commit stays ignored.
void signalsAfterAFirstCommitDoAsBefore()
{
    if (const char* what = std::getenv(kAfreshCase))
        afterAFirstCommitInThisProcess(what);
    struct Case { Signal signal; bool ignored; };
    const Case cases[] = {
        {{"SIGUSR1", SIGUSR1}, false}, {{"SIGTERM", SIGTERM}, false}, {{"SIGQUIT", SIGQUIT}, false},
        {{"SIGUSR1", SIGUSR1}, true},  {{"SIGTERM", SIGTERM}, true},  {{"SIGHUP", SIGHUP}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signal.name) + (c.ignored ? " ignored" : " at its default"));
        const TempDir dir;
        const std::string path = dir.file("out.png");
        const AfreshEnd end = runRowAfresh(
            kAfterAFirstCommitRow,
            std::string(c.ignored ? "ignored " : "default ") + std::to_string(c.signal.number) + " " + path);
        if (c.ignored) {
            EXPECT_TRUE(exitedWith(end.status, 0)) << describeAfresh(end);
            EXPECT_TRUE(holdsPicture(path, noiseWorld(8, 8, 2)));
        } else {
            EXPECT_TRUE(endedBy(end.status, c.signal.number)) << describeAfresh(end);
            EXPECT_TRUE(holdsPicture(path, noiseWorld(8, 8, 1)));
        }
        EXPECT_EQ(dir.tree(), std::vector<std::string>{"out.png"});
    }
}

// The tool started with SIGHUP and SIGUSR1 ignored, as nohup starts it,
// and sent both during the render and as its commit names the picture
// (the first link or rename it makes, stopped until they are sent): they
// stay ignored, and the picture is written.
void ignoredAtStartStayIgnored()
{
    const World picture = gatePicture();
    const std::string expected = renderedBytes(picture);
    const TempDir dir;
    setUpRender(dir, picture);
    const std::vector<int> ignored = {SIGHUP, SIGUSR1};
    std::atomic<pid_t> tool {0};
    std::atomic<bool> atCommit {false};
    const std::vector<int> naming = {
#ifdef SYS_link
        SYS_link, SYS_rename,
#endif
        SYS_linkat, SYS_renameat, SYS_renameat2};
    SyscallHook hook(naming, [&](SyscallHook& self, const SyscallHook::Call* call) {
        if (!call)
            return;
        if (!atCommit.exchange(true))
            for (const int signal : ignored)
                kill(tool, signal);
        self.resume(call->id);
    });
    const Collected err;
    tool = startWithError(dir.path(), renderArgs({"-o", "out.png", "--layer", kGateLayer}), err, {}, ignored,
                          hook.forProgram());
    const std::string refused = hook.adopt();
    if (!refused.empty()) {
        kill(tool, SIGKILL);
        waitFor(tool);
        GTEST_SKIP() << "no system call hook here: " << refused;
    }
    const int gate = openGate(dir.file("gate.png"), tool);
    EXPECT_GE(gate, 0) << "the tool ended before its render";
    for (const int signal : ignored)
        kill(tool, signal);
    if (gate >= 0)
        feedGate(gate, slurp(dir.file("noise.png")));
    const int status = waitFor(tool);
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << ": " << err.text();
    EXPECT_TRUE(atCommit) << "the tool named no file";
    EXPECT_TRUE(sameBytes(slurp(dir.file("out.png")), expected));
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"gate.png", "noise.png", "out.png"}));
}

// Without /proc, a named pipe output swapped for another named pipe while
// the picture renders is refused with "No such device or address" (the
// tool under a time limit: waiting for a reader of the new pipe would
// hang it), whether the new pipe has a reader or not; a pipe left as it
// was is written when its reader comes, after the render.
void namedPipeSwappedWithoutProc()
{
    const std::string whyNot = whyNotWithoutProc();
    if (!whyNot.empty())
        GTEST_SKIP() << whyNot;
    const World picture = gatePicture();
    const std::string expected = renderedBytes(picture);
    struct Case { const char* what; bool swapped; bool readerOnTheNew; };
    const Case cases[] = {
        {"swapped for a pipe nobody reads", true, false},
        {"swapped for a pipe with a reader", true, true},
        {"left as it was, its reader coming after the render", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        setUpRender(dir, picture);
        ASSERT_EQ(mkfifo(dir.file("out.png").c_str(), 0600), 0);
        std::vector<std::string> args = {"/usr/bin/timeout", "-k", "5", "20"};
        for (const std::string& arg : withoutProc(renderArgs({"-o", "out.png", "--layer", kGateLayer})))
            args.push_back(arg);
        const Collected err;
        const pid_t tool = startWithError(dir.path(), args, err);
        const int gate = openGate(dir.file("gate.png"), tool);
        EXPECT_GE(gate, 0) << "the tool ended before its render";
        std::unique_ptr<FifoReader> reader;
        if (c.swapped) {
            EXPECT_EQ(rename(dir.file("out.png").c_str(), dir.file("moved.png").c_str()), 0);
            EXPECT_EQ(mkfifo(dir.file("out.png").c_str(), 0600), 0);
            if (c.readerOnTheNew)
                reader = std::make_unique<FifoReader>(dir.file("out.png"));
        }
        if (gate >= 0)
            feedGate(gate, slurp(dir.file("noise.png")));
        if (!c.swapped)
            reader = std::make_unique<FifoReader>(dir.file("out.png"));
        const int status = waitFor(tool);
        const std::string received = reader ? reader->finish() : "";
        if (c.swapped) {
            EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << err.text();
            EXPECT_NE(err.text().find(writeError("out.png", ENXIO)), std::string::npos) << err.text();
            EXPECT_EQ(received.size(), 0u);
        } else {
            EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << ": " << err.text();
            EXPECT_TRUE(sameBytes(received, expected));
        }
    }
}

// A link to a descriptor's name gets the name's own checks: a descriptor
// the tool was not given (its own error log is at 3), one closed (the tool
// puts /dev/null or its error log there) or one open only for reading is
// refused before the render as the plain name is, and nothing is written
// into the file behind it.
void descriptorNamesReachedThroughALinkGetTheirChecks()
{
    struct Case { const char* what; const char* name; bool inClosed; bool outClosed; bool outReadOnly; };
    const Case cases[] = {
        {"descriptor 3 not given", "/proc/self/fd/3", false, false, false},
        {"standard output closed", "/dev/stdout", false, true, false},
        {"standard input closed", "/proc/self/fd/0", true, false, false},
        {"standard output open only for reading", "/dev/stdout", false, false, true},
    };
    for (const Case& c : cases)
        for (const bool throughALink : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (throughALink ? ", a link to " : ", -o ") + c.name);
            const TempDir dir;
            writePng(dir.file("noise.png"), noiseWorld(8, 8));
            writeBytes(dir.file("notes.txt"), "notes kept");
            if (throughALink) {
                ASSERT_EQ(symlink(c.name, dir.file("out.png").c_str()), 0);
            }
            const std::string out = throughALink ? "out.png" : c.name;
            const std::vector<std::string> listing = dir.tree();
            const Collected err, results;
            const int in = c.inClosed ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC);
            const int output = c.outClosed     ? -1
                               : c.outReadOnly ? open(dir.file("notes.txt").c_str(), O_RDONLY | O_CLOEXEC)
                                               : results.open();
            const int error = err.open();
            const pid_t tool = startProgram(dir.path(), renderArgs({"-o", out}), in, output, error);
            for (int descriptor : {in, output, error})
                if (descriptor >= 0)
                    close(descriptor);
            const int status = waitFor(tool);
            const std::string said = err.text();
            EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << said;
            EXPECT_NE(said.find(writeError(out, EBADF)), std::string::npos) << said;
            EXPECT_EQ(said.find("\x89PNG"), std::string::npos) << "the picture went into the error log";
            EXPECT_EQ(results.text(), "");
            EXPECT_TRUE(sameBytes(slurp(dir.file("notes.txt")), "notes kept"));
            EXPECT_EQ(dir.tree(), listing);
        }
}

// A named pipe output removed, or replaced by a file, while the picture
// renders is refused when the picture is ready, with /proc and without:
// the pipe found is not opened again (it has a reader here, so that
// writing into it shows at once; without one, an open would wait for
// ever), and the file put at its name keeps its bytes.
void namedPipeThatLostItsNameIsRefused()
{
    const World picture = gatePicture();
    struct Case { const char* what; bool replaced; bool withProc; };
    const Case cases[] = {
        {"removed", false, true},
        {"replaced by a file", true, true},
        {"removed, without /proc", false, false},
        {"replaced by a file, without /proc", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string whyNot = c.withProc ? "" : whyNotWithoutProc();
        if (!whyNot.empty())
            GTEST_SKIP() << whyNot;
        const TempDir dir;
        setUpRender(dir, picture);
        ASSERT_EQ(mkfifo(dir.file("out.png").c_str(), 0600), 0);
        const std::vector<std::string> args = renderArgs({"-o", "out.png", "--layer", kGateLayer});
        const Collected err;
        const pid_t tool = startWithError(dir.path(), c.withProc ? args : withoutProc(args), err);
        const int gate = openGate(dir.file("gate.png"), tool);
        EXPECT_GE(gate, 0) << "the tool ended before its render";
        FifoReader lost(dir.file("out.png"));
        EXPECT_TRUE(lost.opened());
        if (c.replaced) {
            writeBytes(dir.file("other.png"), "another file");
            EXPECT_EQ(rename(dir.file("other.png").c_str(), dir.file("out.png").c_str()), 0);
        } else {
            EXPECT_EQ(unlink(dir.file("out.png").c_str()), 0);
        }
        if (gate >= 0)
            feedGate(gate, slurp(dir.file("noise.png")));
        const int status = waitFor(tool);
        EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << err.text();
        EXPECT_NE(err.text().find(writeError("out.png", c.replaced ? ENXIO : ENOENT)), std::string::npos)
            << err.text();
        EXPECT_EQ(lost.finish().size(), 0u) << "the picture went into the pipe that lost its name";
        std::vector<std::string> names = {"gate.png", "noise.png"};
        if (c.replaced) {
            names.push_back("out.png");
            EXPECT_TRUE(sameBytes(slurp(dir.file("out.png")), "another file"));
        }
        EXPECT_EQ(dir.tree(), names);
    }
}

// A named pipe output removed while the picture renders, with nothing
// holding it, and a file or another pipe made at its name at once: on a
// disk of its own, the newcomer would take the freed inode's number. The
// tool refuses it as another, and writes nothing into it (the new pipe has
// a reader, so that a write shows at once rather than a wait for ever).
void pipesInodeNumberTakenByANewcomer()
{
    const World picture = gatePicture();
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a new pipe" : "a file");
        LoopMountedFolder fs(LoopMountedFolder::Ext4, 4096);
        SKIP_UNLESS_MOUNTED(fs);
        const std::string out = fs.file("out.png");
        ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
        const TempDir dir;
        setUpRender(dir, picture);
        const Collected err;
        const pid_t tool = startGatedRender(dir, out, err);
        const int gate = openGate(dir.file("gate.png"), tool);
        EXPECT_GE(gate, 0) << "the tool ended before its render";
        EXPECT_EQ(unlink(out.c_str()), 0);
        if (pipe) {
            EXPECT_EQ(mkfifo(out.c_str(), 0600), 0);
        } else {
            writeBytes(out, "another file");
        }
        const std::unique_ptr<FifoReader> reader(pipe ? new FifoReader(out) : nullptr);
        if (gate >= 0)
            feedGate(gate, slurp(dir.file("noise.png")));
        // The tool ends at once, or is seen (twice in a row) waiting in the
        // open of a pipe no reader can reach: ended then. Not a measure of
        // time, the bound: what should come at once.
        int waiting = 0;
        for (int polls = 0; polls < 20000 && waiting < 2 && !hasEnded(tool); ++polls) {
            waiting = callOf(tool) == SYS_openat ? waiting + 1 : 0;
            usleep(1000);
        }
        if (!hasEnded(tool))
            kill(tool, SIGKILL);
        EXPECT_LT(waiting, 2) << "the tool waits in the open of a pipe no reader can reach";
        const int status = waitFor(tool);
        EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << err.text();
        EXPECT_NE(err.text().find(writeError(out, ENXIO)), std::string::npos) << err.text();
        if (pipe) {
            EXPECT_EQ(reader->finish().size(), 0u) << "the picture went into the new pipe";
        } else {
            EXPECT_TRUE(sameBytes(slurp(out), "another file"));
        }
    }
}

// A named pipe output with no reader when the picture is ready: the tool
// is seen waiting for one (asleep between looks, twice in a row), never in
// an open that would wait on the pipe itself (killed at once then). A
// reader that comes gets the whole picture; a pipe removed meanwhile is
// refused as gone, promptly. The bounds are on what should come at once.
void namedPipeWaitedOnUntilAReaderOrItsNameGoes()
{
    const World picture = gatePicture();
    const std::string expected = renderedBytes(picture);
    for (const bool readerComes : {true, false}) {
        SCOPED_TRACE(readerComes ? "a reader comes" : "the pipe is removed");
        const TempDir dir;
        setUpRender(dir, picture);
        const std::string out = dir.file("out.png");
        ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
        const Collected err;
        const pid_t tool = startGatedRender(dir, "out.png", err);
        const int gate = openGate(dir.file("gate.png"), tool);
        EXPECT_GE(gate, 0) << "the tool ended before its render";
        if (gate >= 0)
            feedGate(gate, slurp(dir.file("noise.png")));
        int asleep = 0, opening = 0;
        for (int polls = 0; polls < 20000 && asleep < 2 && opening < 2 && !hasEnded(tool); ++polls) {
            const long in = callOf(tool);
            asleep = in == SYS_nanosleep || in == SYS_clock_nanosleep ? asleep + 1 : 0;
            opening = in == SYS_openat ? opening + 1 : 0;
            usleep(1000);
        }
        EXPECT_LT(opening, 2) << "the tool waits in the open of the pipe";
        std::unique_ptr<FifoReader> reader;
        if (asleep == 2 && readerComes) {
            reader = std::make_unique<FifoReader>(out);
        } else if (asleep == 2) {
            EXPECT_EQ(unlink(out.c_str()), 0);
        }
        for (int polls = 0; polls < 20000 && asleep == 2 && !hasEnded(tool); ++polls)
            usleep(1000);
        const bool ended = hasEnded(tool);
        if (!ended)
            kill(tool, SIGKILL);
        const int status = waitFor(tool);
        const std::string received = reader ? reader->finish() : "";
        EXPECT_EQ(asleep, 2) << "the tool was not seen waiting for a reader: " << describeStatus(status) << ": "
                             << err.text();
        if (asleep < 2)
            continue;
        EXPECT_TRUE(ended) << "the tool did not end";
        if (readerComes) {
            EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << ": " << err.text();
            EXPECT_TRUE(sameBytes(received, expected));
            EXPECT_EQ(dir.tree(), (std::vector<std::string>{"gate.png", "noise.png", "out.png"}));
        } else {
            EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << err.text();
            EXPECT_NE(err.text().find(writeError("out.png", ENOENT)), std::string::npos) << err.text();
            EXPECT_EQ(dir.tree(), (std::vector<std::string>{"gate.png", "noise.png"}));
        }
    }
}

// A new file's folder the tool may not write (a read-only mount) is
// refused before the render, not after it: the tool never opens the gate
// to read its layer.
void newFilesFolderNotWritableRefusedBeforeRender()
{
    LoopMountedFolder readOnly(LoopMountedFolder::Tmpfs, 1024);
    SKIP_UNLESS_MOUNTED(readOnly);
    ASSERT_EQ(mount(nullptr, readOnly.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    const std::string out = readOnly.file("out.png");
    const TempDir dir;
    setUpRender(dir, gatePicture());
    const Collected err;
    const pid_t tool = startGatedRender(dir, out, err);
    const int gate = openGate(dir.file("gate.png"), tool);
    EXPECT_LT(gate, 0) << "the render started before the output was refused";
    if (gate >= 0)
        feedGate(gate, slurp(dir.file("noise.png")));
    const int status = waitFor(tool);
    EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << err.text();
    EXPECT_NE(err.text().find(writeError(out, EROFS)), std::string::npos) << err.text();
    EXPECT_EQ(namesIn(readOnly.path()), std::vector<std::string>{});
}

// Paths are shown with nothing a terminal would take as a control or a
// change of direction, and with bytes that are not UTF-8 escaped one by
// one; letters of any script stay as they are.
void pathsShownWithoutControlsOrBrokenText()
{
    struct Case { const char* what; std::string path; std::string shown; };
    const Case cases[] = {
        {"the 8-bit control introducer, a raw byte", "a\x9b" "b", "a\\x9bb"},
        {"U+009B as UTF-8", "a\xc2\x9b" "b", "a\\u009bb"},
        {"right-to-left override U+202E", "a\xe2\x80\xae" "b", "a\\u202eb"},
        {"U+200E", "\xe2\x80\x8e", "\\u200e"},
        {"U+200F", "\xe2\x80\x8f", "\\u200f"},
        {"U+202A", "\xe2\x80\xaa", "\\u202a"},
        {"U+202B", "\xe2\x80\xab", "\\u202b"},
        {"U+202C", "\xe2\x80\xac", "\\u202c"},
        {"U+202D", "\xe2\x80\xad", "\\u202d"},
        {"U+2066", "\xe2\x81\xa6", "\\u2066"},
        {"U+2067", "\xe2\x81\xa7", "\\u2067"},
        {"U+2068", "\xe2\x81\xa8", "\\u2068"},
        {"U+2069", "\xe2\x81\xa9", "\\u2069"},
        {"U+061C", "\xd8\x9c", "\\u061c"},
        {"zero-width space U+200B", "\xe2\x80\x8b", "\\u200b"},
        {"U+200C", "\xe2\x80\x8c", "\\u200c"},
        {"U+200D", "\xe2\x80\x8d", "\\u200d"},
        {"line separator U+2028", "\xe2\x80\xa8", "\\u2028"},
        {"paragraph separator U+2029", "\xe2\x80\xa9", "\\u2029"},
        {"soft hyphen U+00AD", "a\xc2\xad" "b", "a\\u00adb"},
        {"U+034F", "\xcd\x8f", "\\u034f"},
        {"Hangul filler U+115F", "\xe1\x85\x9f", "\\u115f"},
        {"U+17B4", "\xe1\x9e\xb4", "\\u17b4"},
        {"U+17B5", "\xe1\x9e\xb5", "\\u17b5"},
        {"U+180E", "\xe1\xa0\x8e", "\\u180e"},
        {"Hangul filler U+3164", "\xe3\x85\xa4", "\\u3164"},
        {"U+FFF9", "\xef\xbf\xb9", "\\ufff9"},
        {"U+FFFB", "\xef\xbf\xbb", "\\ufffb"},
        {"tag U+E0001", "a\xf3\xa0\x80\x81" "b", "a\\U000e0001b"},
        {"cancel tag U+E007F", "\xf3\xa0\x81\xbf", "\\U000e007f"},
        {"Hangul filler U+1160", "\xe1\x85\xa0", "\\u1160"},
        {"U+206A", "\xe2\x81\xaa", "\\u206a"},
        {"U+206F", "\xe2\x81\xaf", "\\u206f"},
        {"variation selector U+FE00", "\xef\xb8\x80", "\\ufe00"},
        {"shorthand format control U+1BCA0", "\xf0\x9b\xb2\xa0", "\\U0001bca0"},
        {"musical format control U+1D173", "\xf0\x9d\x85\xb3", "\\U0001d173"},
        {"an overlong slash in three bytes", "a\xe0\x80\xaf" "b", "a\\xe0\\x80\\xafb"},
        {"a surrogate as UTF-8", "a\xed\xa0\x80" "b", "a\\xed\\xa0\\x80b"},
        {"a letter beyond the basic plane", "\xf0\x9d\x90\x80", "\xf0\x9d\x90\x80"},
        {"0xff", "a\xff" "b", "a\\xffb"},
        {"a lone 0xc3", "a\xc3" "b", "a\\xc3b"},
        {"a lone 0xc3 at the end", "a\xc3", "a\\xc3"},
        {"an overlong slash", "a\xc0\xaf" "b", "a\\xc0\\xafb"},
        {"e acute", "caf\xc3\xa9.png", "caf\xc3\xa9.png"},
        {"two CJK letters", "\xe6\x97\xa5\xe6\x9c\xac.png", "\xe6\x97\xa5\xe6\x9c\xac.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TamrelHost::printablePath(c.path), c.shown) << c.what;

    const TempDir dir;
    const World pixel(1, 1, TamrelHost::Depth::Eight);
    EXPECT_EQ(hostErrorOf([&] { writePng(dir.file("a\xe2\x80\xae" "b\xff/out.png"), pixel); }),
              "cannot write " + dir.path() + "/a\\u202eb\\xff/out.png: " + std::strerror(ENOENT));

    writePng(dir.file("noise.png"), noiseWorld(4, 4));
    const ProgramEnd run = runProgram(dir.path(), renderArgs({"-o", "x\xe2\x80\xaegnp.png"}));
    EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << ": " << run.err;
    EXPECT_EQ(run.out, "x\\u202egnp.png\n");
}

// The host's call log (-v) while the picture goes where standard error
// goes: the log goes elsewhere, and the picture is alone there, byte for
// byte.
void pictureAloneWhereStandardErrorGoesWithAHostLog()
{
    const TempDir dir;
    const World picture = gatePicture();
    writePng(dir.file("noise.png"), picture);
    const std::string expected = renderedBytes(picture);
    const ProgramEnd logged = runProgram(dir.path(), renderArgs({"-o", "plain.png", "-v"}));
    ASSERT_TRUE(exitedWith(logged.status, 0)) << describeStatus(logged.status) << ": " << logged.err;
    // Else nothing could come between the picture's bytes.
    ASSERT_NE(logged.err, "") << "-v logged nothing";
    {
        SCOPED_TRACE("-o /dev/stderr -v");
        const ProgramEnd run = runProgram(dir.path(), renderArgs({"-o", "/dev/stderr", "-v"}));
        EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status);
        EXPECT_TRUE(sameBytes(run.err, expected));
    }
    {
        SCOPED_TRACE("-o - -v 2>&1");
        const ProgramEnd run = runProgram(dir.path(), renderArgs({"-o", "-", "-v"}), true);
        EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status);
        EXPECT_TRUE(sameBytes(run.out, expected));
    }
}

} // namespace

std::vector<OutputFaultRow> roadFaultRows()
{
    return {
        {"AppendedStandardOutputKeptHoweverItIsReached", appendedOutputKeptHoweverReached},
        {"DanglingLinkReaimedDuringRenderWritesWhereItLed", danglingLinkReaimedDuringRender},
        {"FileMadeWhereADanglingLinkLedIsKept", fileMadeWhereADanglingLinkLed},
        {"DanglingLinkChainIntoAMissingFolderRefusedBeforeRender", danglingChainIntoAMissingFolder},
        {"ADanglingLinkIsFollowedAsTheKernelFollowsIt", danglingLinkFollowedAsTheKernelDoes},
        {kSignalsAtCommitRow, catchableEndingSignalsWaitForTheCommit},
        {kAfterAFirstCommitRow, signalsAfterAFirstCommitDoAsBefore},
        {"SignalsIgnoredAtStartStayIgnored", ignoredAtStartStayIgnored},
        {"NamedPipeSwappedWithoutProcIsRefusedNotWaitedOn", namedPipeSwappedWithoutProc},
        {"DescriptorNamesReachedThroughALinkGetTheirChecks", descriptorNamesReachedThroughALinkGetTheirChecks},
        {"APipesInodeNumberTakenByANewcomerIsRefused", pipesInodeNumberTakenByANewcomer},
        {"ANamedPipeIsWaitedOnForAReaderUntilItsNameGoes", namedPipeWaitedOnUntilAReaderOrItsNameGoes},
        {"NamedPipeThatLostItsNameIsRefusedNotOpenedAgain", namedPipeThatLostItsNameIsRefused},
        {"NewFilesFolderNotWritableRefusedBeforeRender", newFilesFolderNotWritableRefusedBeforeRender},
        {"PathsShownWithoutControlsOrBrokenText", pathsShownWithoutControlsOrBrokenText},
        {"PictureAloneWhereStandardErrorGoesWithAHostLog", pictureAloneWhereStandardErrorGoesWithAHostLog},
    };
}

} // namespace HostTest
