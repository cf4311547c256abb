// What writing a picture keeps of what it touches: a replaced file's mode,
// owner, group and other names; a write-protected file; the umask of a new
// one; the disk's copy before the rename; and nothing left by a signal
// that ends the process. The ordinary user's cases run under a dropped user
// id, which takes root to set up.
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FileSystemShim.h"
#include "HostTestSupport.h"
#include "OutputFile.h"
#include "WriteSignals.h"
#include "SyncRecorder.h"
#include "TamrelHost/PngIO.h"
#include "ToolRun.h"

using namespace TamrelHost;
using HostTest::ChildEnd;
using HostTest::runInChild;
using HostTest::holdsPicture;
using HostTest::slurp;
using HostTest::statusOf;
using HostTest::writeError;

namespace {

// The user and group an ordinary user runs as here, and a group that user
// is not in.
constexpr uid_t kUser = 65534;
constexpr gid_t kUserGroup = 65534;
constexpr gid_t kOtherGroup = 5678;

#define SKIP_UNLESS_ROOT()                                                                                   \
    if (geteuid() != 0)                                                                                      \
    GTEST_SKIP() << "needs root: the files are given other owners"

void writeText(const std::string& path, const std::string& text, mode_t mode, uid_t owner = 0, gid_t group = 0)
{
    std::ofstream(path) << text;
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    EXPECT_EQ(chown(path.c_str(), owner, group), 0);
}

// Runs `body` in a child that has become the ordinary user.
ChildEnd asOrdinaryUser(const std::function<void()>& body)
{
    return HostTest::runAs(kUser, kUserGroup, body);
}

} // namespace

TEST(ReplacedFile, KeepsItsModeOwnerAndGroup)
{
    SKIP_UNLESS_ROOT();
    struct Case { mode_t mode; uid_t owner; gid_t group; };
    const Case cases[] = {{0600, 1234, 5678}, {0640, 0, 5678}, {0604, 1234, 0}, {0644, 0, 0}};
    HostTest::TempDir dir;
    const World picture = HostTest::noiseWorld(6, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.owner) + ":" + std::to_string(c.group));
        const std::string path = dir.file("kept.png");
        writeText(path, "old", c.mode, c.owner, c.group);
        writePng(path, picture);
        const struct stat info = statusOf(path);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_TRUE(holdsPicture(path, picture));
        EXPECT_EQ(dir.tree(), std::vector<std::string>{"kept.png"});
    }
}

// 0666 less the umask, as any program's new file.
TEST(NewFile, TakesItsModeFromTheUmask)
{
    struct Case { mode_t umask; mode_t mode; };
    for (const Case& c : {Case{077, 0600}, Case{022, 0644}, Case{002, 0664}}) {
        SCOPED_TRACE(c.umask);
        HostTest::TempDir dir;
        const ChildEnd end = runInChild([&] {
            umask(c.umask);
            writePng(dir.file("new.png"), World(1, 1, Depth::Eight));
        });
        EXPECT_TRUE(HostTest::endedWell(end));
        EXPECT_EQ(end.message, "");
        EXPECT_EQ(statusOf(dir.file("new.png")).st_mode & 07777, c.mode);
    }
}

// A file with a second hard link is rewritten where it is: a rename would
// leave the other name with the old picture.
TEST(ReplacedFile, EveryNameOfItHoldsTheNewPicture)
{
    HostTest::TempDir dir;
    std::ofstream(dir.file("one.png")) << "old";
    ASSERT_EQ(link(dir.file("one.png").c_str(), dir.file("two.png").c_str()), 0);
    const ino_t inode = statusOf(dir.file("one.png")).st_ino;
    const World picture = HostTest::noiseWorld(6, 4);
    writePng(dir.file("one.png"), picture);
    for (const char* name : {"one.png", "two.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(statusOf(dir.file(name)).st_ino, inode);
        EXPECT_TRUE(holdsPicture(dir.file(name), picture));
    }
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"one.png", "two.png"}));
}

TEST(OrdinaryUser, WritesWhatTheyMayAndKeepsWhatTheyCannotChange)
{
    SKIP_UNLESS_ROOT();
    struct Case {
        const char* what;
        uid_t folderOwner;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t fileMode;
        int error;   // 0: written, in the same file
    };
    const Case cases[] = {
        {"a write-protected file of their own", kUser, kUser, kUserGroup, 0444, EACCES},
        {"their file in a folder they may not write", 0, kUser, kUserGroup, 0644, 0},
        {"another user's file they may write", kUser, 0, 0, 0666, 0},
        {"their file of a group they are not in", kUser, kUser, kOtherGroup, 0664, 0},
    };
    const World picture = HostTest::noiseWorld(6, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostTest::TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        const std::string folder = dir.file("folder");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderOwner == 0 ? 0 : kUserGroup), 0);
        const std::string path = folder + "/picture.png";
        writeText(path, "old", c.fileMode, c.fileOwner, c.fileGroup);
        const struct stat before = statusOf(path);

        const ChildEnd end = asOrdinaryUser([&] { writePng(path, picture); });

        EXPECT_TRUE(HostTest::endedWell(end)) << end.status;
        EXPECT_EQ(end.message, c.error ? writeError(path, c.error) : "");
        const struct stat after = statusOf(path);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        if (c.error)
            EXPECT_EQ(slurp(path), "old");
        else
            EXPECT_TRUE(holdsPicture(path, picture));
        EXPECT_EQ(dir.tree(), (std::vector<std::string>{"folder", "folder/picture.png"}));
    }
}

// The new file's data is on the disk before its name is: the file that
// replaces the old one is flushed before it is swapped in, and a file
// rewritten in place is flushed.
TEST(ReplacedFile, ItsDataIsFlushedBeforeTheRename)
{
    HostTest::TempDir dir;
    std::ofstream(dir.file("old.png")) << "old";
    std::ofstream(dir.file("linked.png")) << "old";
    ASSERT_EQ(link(dir.file("linked.png").c_str(), dir.file("other-name.png").c_str()), 0);
    std::vector<std::string> replaced, rewritten;
    {
        HostTest::SyncRecorder recorder;
        writePng(dir.file("old.png"), World(2, 2, Depth::Eight));
        replaced = recorder.calls();
    }
    {
        HostTest::SyncRecorder recorder;
        writePng(dir.file("linked.png"), World(2, 2, Depth::Eight));
        rewritten = recorder.calls();
    }
    const auto renamed = std::find_if(replaced.begin(), replaced.end(),
                                      [](const std::string& call) { return call.rfind("rename ", 0) == 0; });
    ASSERT_NE(renamed, replaced.end()) << ::testing::PrintToString(replaced);
    EXPECT_EQ(renamed->substr(renamed->rfind(' ') + 1), dir.file("old.png"));
    // The new file has no name of its own while it is flushed.
    const auto flushesTheNewFile = [&](const std::string& call) {
        return call.rfind("fsync ", 0) == 0 && call != "fsync " + dir.path() && call != "fsync " + dir.file("old.png");
    };
    EXPECT_TRUE(std::any_of(replaced.begin(), renamed, flushesTheNewFile)) << ::testing::PrintToString(replaced);
    EXPECT_NE(std::find(rewritten.begin(), rewritten.end(), "fsync " + dir.file("linked.png")), rewritten.end())
        << ::testing::PrintToString(rewritten);
}

// Where the file system has no unnamed files, the new file is made under a
// temporary name at commit and put in place the same way; nothing of it
// stays.
TEST(NewFile, AFileSystemWithoutUnnamedFilesGetsATemporaryAtCommit)
{
    HostTest::TempDir dir, plain;
    const World picture = HostTest::noiseWorld(6, 4);
    writePng(plain.file("expected.png"), picture);
    std::ofstream(dir.file("old.png")) << "old";
    std::vector<std::string> calls;
    {
        HostTest::FileSystemShim::Behaviour behaviour;
        behaviour.noUnnamedFiles = true;
        const HostTest::FileSystemShim shim(behaviour);
        HostTest::SyncRecorder recorder;
        writePng(dir.file("new.png"), picture);
        writePng(dir.file("old.png"), picture);
        calls = recorder.calls();
    }
    for (const char* name : {"new.png", "old.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(slurp(dir.file(name)), slurp(plain.file("expected.png")));
        const std::string placed = " " + dir.file(name);
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind("rename " + dir.file(".tamrel-png-"), 0) == 0
                   && call.size() > placed.size() && call.compare(call.size() - placed.size(), placed.size(), placed) == 0;
        })) << ::testing::PrintToString(calls);
    }
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"new.png", "old.png"}));
}

// What no write could reach is refused before a render starts.
TEST(OutputCheck, RefusesWhatNoWriteCouldReach)
{
    HostTest::TempDir dir;
    const int socketEnd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socketEnd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", dir.file("socket").c_str());
    ASSERT_EQ(bind(socketEnd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    std::ofstream(dir.file("kept.png")) << "old";
    const int readOnly = open(dir.file("kept.png").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    int closed = dup(readOnly);
    close(closed);

    struct Case { std::string path; int error; };
    const Case cases[] = {
        {dir.file(std::string(256, 'n') + ".png"), ENAMETOOLONG},
        {dir.file("socket"), ENXIO},
        {"/dev/fd/" + std::to_string(readOnly), EBADF},
        {"/proc/self/fd/" + std::to_string(closed), EBADF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HostTest::hostErrorOf([&] { checkPngWritable(c.path); }), writeError(c.path, c.error));
    }
    close(readOnly);
    close(socketEnd);
    EXPECT_EQ(slurp(dir.file("kept.png")), "old");
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"kept.png", "socket"}));
}

// Ctrl-C, kill (SIGXFSZ from elsewhere too) or a closed terminal while a
// picture is made, before it is put in place: nothing of it is left, the
// old file stays, and the process ends by the signal (the shell sees
// 128+N). A signal the program ignores changes nothing.
TEST(Interrupt, ASignalBeforeTheCommitLeavesTheOldFileAndEndsTheProcess)
{
    struct Case { int signal; bool ignored; };
    const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGXFSZ, false}, {SIGHUP, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignored ? " ignored" : ""));
        HostTest::TempDir dir;
        std::ofstream(dir.file("old.png")) << "old";
        const ChildEnd end = runInChild([&] {
            if (c.ignored)
                signal(c.signal, SIG_IGN);
            OutputFile output(dir.file("old.png"));
            output.write("new", 3);
            raise(c.signal);
            output.commit();
        });
        if (c.ignored) {
            EXPECT_TRUE(HostTest::endedWell(end)) << end.status;
            EXPECT_EQ(slurp(dir.file("old.png")), "new");
        } else {
            EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == c.signal) << end.status;
            EXPECT_EQ(slurp(dir.file("old.png")), "old");
        }
        EXPECT_EQ(dir.tree(), std::vector<std::string>{"old.png"});
    }
}

// A write's own SIGPIPE or SIGXFSZ is taken off once it is an error, but one
// that was pending before the write (blocked by the program around it)
// stays pending for that program: a reader gone, and a file-size limit.
TEST(WriteSignals, ASignalPendingBeforeTheWriteStaysPending)
{
    const HostTest::TempDir dir;
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(signal));
        const ChildEnd end = runInChild([&] {
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, signal);
            pthread_sigmask(SIG_BLOCK, &only, nullptr);
            raise(signal);
            int into = -1;
            if (signal == SIGPIPE) {
                int ends[2];
                if (pipe(ends) != 0)
                    throw HostError("no pipe");
                close(ends[0]);
                into = ends[1];
            } else {
                const rlimit small = {1, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &small);
                into = open(dir.file("limited").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            }
            {
                TamrelHost::WriteSignals signals;
                if (signals.writeAll(into, "bytes", 5))
                    throw HostError("the write went through");
            }
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, signal) != 1)
                throw HostError("the signal pending before the write was taken off");
        });
        EXPECT_TRUE(endedWell(end)) << "status " << end.status;
        EXPECT_EQ(end.message, "");
    }
}
