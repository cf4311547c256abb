// Output fault rows about what another program does to a file while it is
// committed: its flags or mode changed, its folder made read-only or
// removed, a second run writing it at once, a lock it holds, a disk too
// full for it.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ExactBytes.h"
#include "HostTestSupport.h"
#include "LoopMountedFolder.h"
#include "OutputFaultTable.h"
#include "ProcessFaultSupport.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PngIO.h"
#include "ToolRun.h"

namespace HostTest {

namespace {

using TamrelHost::HostError;
using TamrelHost::World;
using TamrelHost::writePng;

const char kNoHook[] = "no system call hook here: ";

// Runs `write` in a child whose calls `numbers` stop for `decide`; how
// the child ended and what the write said.
ChildEnd hookedInChild(const std::vector<int>& numbers, const SyscallHook::Decide& decide,
                       const std::function<void()>& write)
{
    return runInChild([&] {
        SyscallHook hook(numbers, decide);
        const std::string refused = hook.install();
        if (!refused.empty())
            throw HostError(kNoHook + refused);
        write();
    });
}

#define SKIP_WITHOUT_HOOK(end)                                                                                \
    if ((end).message.rfind(kNoHook, 0) == 0)                                                                 \
    GTEST_SKIP() << (end).message

struct stat statusOf(const std::string& path)
{
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

// The inode flags (chattr's) of the file or folder at `path`; -1 when
// they cannot be read.
int flagsOf(const std::string& path)
{
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = -1;
    if (file >= 0 && ioctl(file, FS_IOC_GETFLAGS, &flags) != 0)
        flags = -1;
    if (file >= 0)
        close(file);
    return flags;
}

// Gives the file or folder at `path` the inode flags `add` and takes
// `remove` away; "" when done, else why not.
std::string changeFlags(const std::string& path, int add, int remove = 0)
{
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    std::string refused;
    if (file < 0 || ioctl(file, FS_IOC_GETFLAGS, &flags) != 0)
        refused = std::strerror(errno);
    flags = (flags | add) & ~remove;
    if (refused.empty() && ioctl(file, FS_IOC_SETFLAGS, &flags) != 0)
        refused = std::strerror(errno);
    if (file >= 0)
        close(file);
    return refused.empty() ? "" : "cannot change the flags of " + path + ": " + refused;
}

std::string hex(int flags)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(flags));
    return text;
}

// The tool's first line on standard error after it refused to write `path`
// for `error`.
std::string toolRefusal(const std::string& path, int error)
{
    return "tamrel-host: " + writeError(path, error) + "\n";
}

// A file with a second name (rewritten in place) on a nearly full ext4
// disk: the room reserved for the new picture runs out part-way. The
// write fails with the disk's error and gives every block it took back:
// the file and the disk have the room they had, and the old bytes.
void roomGivenBack()
{
    LoopMountedFolder fs(LoopMountedFolder::Ext4, 16 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const World picture = noiseWorld(128, 128);
    const size_t needed = pictureBytes(picture).size();
    const std::string path = fs.file("out.png");
    writeBytes(path, "old");
    ASSERT_EQ(link(path.c_str(), fs.file("second.png").c_str()), 0);
    // Some room, less than the picture takes: a reserve gets part of it.
    writeBytes(fs.file("spare"), std::string(needed * 2 / 5, 's'));
    ASSERT_TRUE(fs.fill());
    ASSERT_EQ(unlink(fs.file("spare").c_str()), 0);
    sync();
    const auto freeBlocks = [&] {
        sync();
        struct statvfs disk {};
        statvfs(fs.path().c_str(), &disk);
        return disk.f_bfree;
    };
    const blkcnt_t fileBlocks = statusOf(path).st_blocks;
    const fsblkcnt_t diskBlocks = freeBlocks();
    ASSERT_GT(diskBlocks, 0u) << "the disk kept no room for the reserve to take part of";

    EXPECT_EQ(hostErrorOf([&] { writePng(path, picture); }), writeError(path, ENOSPC));
    EXPECT_TRUE(holdsBytes(path, "old"));
    EXPECT_EQ(statusOf(path).st_size, 3);
    EXPECT_EQ(statusOf(path).st_blocks, fileBlocks) << "the file's blocks, in 512-byte units";
    EXPECT_GE(freeBlocks(), diskBlocks) << "the disk's free blocks";
    EXPECT_EQ(namesIn(fs.path()), (std::vector<std::string>{"filler", "lost+found", "out.png", "second.png"}));
}

// Whether the process `pid` waits in the kernel for a lock on a file.
bool waitsOnALock(pid_t pid)
{
    std::istringstream call(slurp("/proc/" + std::to_string(pid) + "/syscall"));
    long number = -1;
    std::string descriptor, command;
    call >> number >> descriptor >> command;
    if (number == SYS_flock)
        return true;
    if (number != SYS_fcntl || command.empty())
        return false;
    const long asked = std::strtol(command.c_str(), nullptr, 16);
    return asked == F_SETLKW || asked == F_OFD_SETLKW;
}

// Two runs write one file with a second name (rewritten in place) at
// once: the first (writePng in a child) is stopped at its first call on
// the file after a write into it (a flush, or a second write), where some
// of its bytes are in and the old ones are next; the second (the tool)
// runs meanwhile until it ends or waits for the first's lock, and the
// first goes on then. Both succeed and the file
// holds one of the two pictures whole, never the first's start on the
// second's rest.
void twoRunsIntoOneLinkedFile()
{
    const TempDir dir;
    const World input = noiseWorld(64, 64, 2);
    const std::string second = renderedBytes(input);
    const World picture = noiseWorld(128, 128, 3);
    const std::string first = pictureBytes(picture);
    writePng(dir.file("noise.png"), input);
    const std::string path = dir.file("out.png");
    writeBytes(path, std::string(1000, 'o'));
    ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
    const struct stat file = statusOf(path);

    // 's' from the first run once stopped, 'x' once it ended; a byte the
    // other way lets it go on.
    int stopped[2], go[2];
    ASSERT_EQ(pipe2(stopped, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    ChildEnd firstEnd;
    std::thread firstRun([&] {
        std::atomic<bool> held {false};
        bool wrote = false;
        firstEnd = hookedInChild(
            // Not write: the hook's own thread writes to the pipes.
            {SYS_pwrite64, SYS_pwritev, SYS_pwritev2, SYS_fsync, SYS_fdatasync},
            [&](SyscallHook& self, const SyscallHook::Call* call) {
                if (!call)
                    return;
                struct stat target {};
                if (!held && fstat(static_cast<int>(call->args[0]), &target) == 0 && target.st_ino == file.st_ino
                    && target.st_dev == file.st_dev) {
                    if (wrote) {
                        held = true;
                        char byte = 's';
                        if (write(stopped[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1)
                            _exit(6);
                    }
                    wrote = wrote || writesData(call->number);
                }
                self.resume(call->id);
            },
            [&] { writePng(path, picture); });
        const char ended = 'x';
        EXPECT_EQ(write(stopped[1], &ended, 1), 1);
    });
    char news = 0;
    const bool firstStopped = read(stopped[0], &news, 1) == 1 && news == 's';
    ProgramEnd secondEnd;
    bool secondWaited = false;
    if (firstStopped) {
        const Collected err;
        const pid_t tool = startWithError(dir.path(), renderArgs({"-o", "out.png"}), err);
        // Not a measure of time: a bound on a wait for what should come
        // at once, so that a run stopped elsewhere fails rather than hangs.
        for (int polls = 0; polls < 60000; ++polls) {
            siginfo_t info {};
            if (waitid(P_PID, static_cast<id_t>(tool), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == tool)
                break;
            if ((secondWaited = waitsOnALock(tool)))
                break;
            usleep(1000);
        }
        const char byte = 'g';
        EXPECT_EQ(write(go[1], &byte, 1), 1);
        secondEnd.status = waitFor(tool);
        secondEnd.err = err.text();
    }
    firstRun.join();
    for (const int end : {stopped[0], stopped[1], go[0], go[1]})
        close(end);
    SKIP_WITHOUT_HOOK(firstEnd);
    ASSERT_TRUE(firstStopped) << "the first run made no call on the file after writing it: " << firstEnd.message;
    EXPECT_TRUE(endedWell(firstEnd)) << describeStatus(firstEnd.status);
    EXPECT_EQ(firstEnd.message, "") << "the first run";
    EXPECT_TRUE(exitedWith(secondEnd.status, 0)) << "the second run: " << describeStatus(secondEnd.status) << ": "
                                                 << secondEnd.err;
    const std::string now = slurp(path);
    EXPECT_TRUE(now == first || now == second)
        << "neither picture whole; against the first's: " << sameBytes(now, first).message()
        << "; against the second's: " << sameBytes(now, second).message()
        << (secondWaited ? "" : " (the second run did not wait for the first)");
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"noise.png", "out.png", "second.png"}));
}

// A file made append-only (chattr +a) or immutable (chattr +i) while the
// picture renders, of one name or of two: nothing may change its bytes,
// and the write says so.
void flagsSetDuringRender()
{
    LoopMountedFolder fs(LoopMountedFolder::Ext4, 16 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    struct Case { const char* what; int flag; bool secondName; };
    const Case cases[] = {
        {"append-only, one name", FS_APPEND_FL, false},
        {"append-only, two names", FS_APPEND_FL, true},
        {"immutable, one name", FS_IMMUTABLE_FL, false},
        {"immutable, two names", FS_IMMUTABLE_FL, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        setUpRender(dir, gatePicture());
        const std::string folder = fs.file("case" + std::to_string(++number));
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "/out.png";
        writeBytes(path, "old picture");
        if (c.secondName) {
            ASSERT_EQ(link(path.c_str(), (folder + "/second.png").c_str()), 0);
        }
        const std::vector<std::string> names = namesIn(folder);
        const Collected err;
        const pid_t tool = startGatedRender(dir, path, err);
        const int gate = openGate(dir.file("gate.png"), tool);
        EXPECT_GE(gate, 0) << "the tool ended before its render";
        const std::string flagged = changeFlags(path, c.flag);
        EXPECT_EQ(flagged, "");
        if (gate >= 0)
            feedGate(gate, slurp(dir.file("noise.png")));
        const int status = waitFor(tool);
        EXPECT_EQ(changeFlags(path, 0, c.flag), "");
        const std::string errText = err.text();
        EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << errText;
        EXPECT_EQ(firstLine(errText), toolRefusal(path, EPERM));
        EXPECT_TRUE(holdsBytes(path, "old picture"));
        EXPECT_EQ(namesIn(folder), names);
    }
}

// A file of one name whose inode flags (chattr's) are set, replaced: the
// file at its name has exactly the flags it had, none lost (nodump,
// noatime, sync on ext4; no copy-on-write, given while the file was empty,
// and compression on btrfs) and none taken from its folder (no
// copy-on-write, compression) that it had not.
void inodeFlagsKept()
{
    struct Case {
        const char* what;
        LoopMountedFolder::Kind kind;
        int fileFlags;
        int folderFlags;
    };
    const Case cases[] = {
        {"ext4: nodump, noatime, sync", LoopMountedFolder::Ext4, FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL, 0},
        {"btrfs: no copy-on-write", LoopMountedFolder::Btrfs, FS_NOCOW_FL, 0},
        {"btrfs: compression", LoopMountedFolder::Btrfs, FS_COMPR_FL, 0},
        {"btrfs: a folder without copy-on-write", LoopMountedFolder::Btrfs, 0, FS_NOCOW_FL},
        {"btrfs: a compressing folder", LoopMountedFolder::Btrfs, 0, FS_COMPR_FL},
    };
    const World picture = noiseWorld(40, 30);
    const std::string expected = pictureBytes(picture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopMountedFolder fs(c.kind, 16 * 1024);
        SKIP_UNLESS_MOUNTED(fs);
        const std::string folder = fs.file("pictures");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "/out.png";
        // Flags set while the file is empty: no copy-on-write takes only so.
        writeBytes(path, "");
        ASSERT_EQ(changeFlags(path, c.fileFlags), "");
        writeBytes(path, "old picture");
        ASSERT_EQ(changeFlags(folder, c.folderFlags), "");
        const int flags = flagsOf(path);
        ASSERT_EQ(flags & (c.fileFlags | c.folderFlags), c.fileFlags) << hex(flags);

        EXPECT_EQ(hostErrorOf([&] { writePng(path, picture); }), "");
        EXPECT_TRUE(holdsBytes(path, expected));
        EXPECT_EQ(hex(flagsOf(path)), hex(flags));
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"out.png"});
    }
}

// The file's owner makes it private (chmod 600) while the new picture is
// flushed, at the writer's first fsync or fdatasync: the file at the path
// holds the new picture, and is private still, whether replaced (one name)
// or rewritten in place (two).
void chmodDuringCommitKept()
{
    const World picture = noiseWorld(64, 64);
    const std::string expected = pictureBytes(picture);
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "a file of two names" : "a file of one name");
        const TempDir dir;
        const std::string path = dir.file("out.png");
        writeBytes(path, "old picture");
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        if (secondName) {
            ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
        }
        const ChildEnd end = hookedInChild(
            {SYS_fsync, SYS_fdatasync},
            [&, changed = false](SyscallHook& self, const SyscallHook::Call* call) mutable {
                if (!call)
                    return;
                if (!changed && chmod(path.c_str(), 0600) != 0)
                    _exit(6);
                changed = true;
                self.resume(call->id);
            },
            [&] { writePng(path, picture); });
        SKIP_WITHOUT_HOOK(end);
        EXPECT_TRUE(endedWell(end)) << describeStatus(end.status);
        EXPECT_EQ(end.message, "");
        EXPECT_TRUE(holdsBytes(path, expected));
        EXPECT_EQ(statusOf(path).st_mode & 07777, 0600u);
    }
}

const char kNoSwap[] = "the writer swapped no file in: ";

// The folder of a file of one name is made unwritable (chattr +i: root
// passes every permission) just before the writer swaps its new file in
// under the file's name: the temporary name the new file had is not left
// in the folder unmentioned.
void folderMadeReadOnlyBeforeTheSwap()
{
    LoopMountedFolder fs(LoopMountedFolder::Ext4, 16 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const World picture = noiseWorld(64, 64);
    const std::string expected = pictureBytes(picture);
    const std::string folder = fs.file("pictures");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/out.png";
    writeBytes(path, "old picture");
    std::atomic<bool> locked {false};
    const ChildEnd end = hookedInChild(
        renameCalls(),
        [&](SyscallHook& self, const SyscallHook::Call* call) {
            if (!call)
                return;
            if (!locked && baseName(renameTarget(*call)) == "out.png") {
                locked = true;
                if (!changeFlags(folder, FS_IMMUTABLE_FL).empty())
                    _exit(6);
            }
            self.resume(call->id);
        },
        [&] {
            const std::string error = hostErrorOf([&] { writePng(path, picture); });
            throw HostError(locked ? error : kNoSwap + error);
        });
    const std::vector<std::string> names = namesIn(folder);
    EXPECT_EQ(changeFlags(folder, 0, FS_IMMUTABLE_FL), "");
    SKIP_WITHOUT_HOOK(end);
    EXPECT_TRUE(endedWell(end)) << describeStatus(end.status);
    EXPECT_NE(end.message.rfind(kNoSwap, 0), 0u) << end.message;
    bool temporaryLeft = false;
    for (const std::string& name : names)
        temporaryLeft = temporaryLeft || name.rfind(".tamrel-png-", 0) == 0;
    if (temporaryLeft) {
        EXPECT_NE(end.message.find(".tamrel-png-"), std::string::npos)
            << "a temporary left, and the write said \"" << end.message << "\"";
        EXPECT_NE(end.message.find("could not be removed"), std::string::npos) << end.message;
    }
    const std::string now = slurp(path);
    EXPECT_TRUE(now == "old picture" || now == expected) << sameBytes(now, expected).message();
}

// The empty folder a new output was to go into is removed while the
// picture renders: the write says the folder is gone, and no more.
void newOutputsFolderRemoved()
{
    const TempDir dir;
    setUpRender(dir, gatePicture());
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    const Collected err;
    const pid_t tool = startGatedRender(dir, "sub/out.png", err);
    const int gate = openGate(dir.file("gate.png"), tool);
    EXPECT_GE(gate, 0) << "the tool ended before its render";
    EXPECT_EQ(rmdir(dir.file("sub").c_str()), 0) << std::strerror(errno);
    if (gate >= 0)
        feedGate(gate, slurp(dir.file("noise.png")));
    const int status = waitFor(tool);
    const std::string errText = err.text();
    EXPECT_TRUE(exitedWith(status, 1)) << describeStatus(status) << ": " << errText;
    EXPECT_EQ(firstLine(errText), toolRefusal("sub/out.png", ENOENT));
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"gate.png", "noise.png"}));
}

// On a file system without unnamed files (O_TMPFILE refused), a file
// another program puts at a new output's name as the writer makes its
// own is kept: the write says the name is taken.
void fileAppearingWithoutUnnamedFiles()
{
    const TempDir dir;
    const std::string path = dir.file("out.png");
    const std::string other = "another program's file";
    const ChildEnd end = hookedInChild(
        {SYS_openat},
        [&](SyscallHook& self, const SyscallHook::Call* call) {
            if (!call)
                return;
            if ((static_cast<int>(call->args[2]) & O_TMPFILE) != O_TMPFILE) {
                self.resume(call->id);
                return;
            }
            if (access(path.c_str(), F_OK) != 0)
                writeBytes(path, other);
            self.fail(call->id, EOPNOTSUPP);
        },
        [&] { writePng(path, noiseWorld(64, 64)); });
    SKIP_WITHOUT_HOOK(end);
    EXPECT_TRUE(endedWell(end)) << describeStatus(end.status);
    EXPECT_EQ(end.message, writeError(path, EEXIST));
    EXPECT_TRUE(holdsBytes(path, other));
    EXPECT_EQ(dir.tree(), std::vector<std::string>{"out.png"});
}

// Another program holds a read lock on a file with a second name (so
// rewritten in place, which waits for the lock) and keeps it: SIGTERM,
// sent as the tool first asks for the lock, ends the wait and the tool,
// the file untouched. Not a measure of time: the wait for the tool to end
// is bounded so that a tool deaf to the signal fails rather than hangs.
void signalEndsAWaitForALock()
{
    const TempDir dir;
    writePng(dir.file("noise.png"), gatePicture());
    const std::string path = dir.file("out.png");
    writeBytes(path, "old");
    ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(reader, F_OFD_SETLK, &shared), 0) << std::strerror(errno);
    std::atomic<bool> asked {false};
    SyscallHook hook({SYS_fcntl}, [&](SyscallHook& self, const SyscallHook::Call* call) {
        if (!call)
            return;
        const uint64_t command = call->args[1];
        const bool locks = command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_SETLK
                           || command == F_SETLKW;
        if (locks && !asked.exchange(true))
            kill(call->thread, SIGTERM);
        self.resume(call->id);
    });
    const Collected err;
    const pid_t tool = startWithError(dir.path(), renderArgs({"-o", "out.png"}), err, {}, {}, hook.forProgram());
    const std::string refused = hook.adopt();
    bool ended = false;
    for (int polls = 0; polls < 20000 && !ended && refused.empty(); ++polls) {
        siginfo_t info {};
        ended = waitid(P_PID, static_cast<id_t>(tool), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == tool;
        usleep(1000);
    }
    close(reader);
    const int status = waitFor(tool);
    if (!refused.empty())
        GTEST_SKIP() << "no system call hook here: " << refused;
    EXPECT_TRUE(asked) << "the tool asked for no lock";
    EXPECT_TRUE(ended) << "the tool went on waiting for the lock after SIGTERM";
    EXPECT_TRUE(endedBy(status, SIGTERM)) << describeStatus(status) << ": " << err.text();
    EXPECT_TRUE(holdsBytes(path, "old"));
    EXPECT_EQ(dir.tree(), (std::vector<std::string>{"noise.png", "out.png", "second.png"}));
}

} // namespace

std::vector<OutputFaultRow> commitFaultRows()
{
    return {
        {"NoRoomForARewriteGivesBackWhatItReserved", roomGivenBack},
        {"TwoRunsIntoOneLinkedFileLeaveOnePictureWhole", twoRunsIntoOneLinkedFile},
        {"AFileMadeAppendOnlyOrImmutableDuringTheRenderKeepsItsBytes", flagsSetDuringRender},
        {"ReplaceKeepsTheInodeFlagsExactly", inodeFlagsKept},
        {"AChmodDuringTheCommitIsNotUndone", chmodDuringCommitKept},
        {"AFolderMadeReadOnlyBeforeTheSwapLeavesNoTemporaryUnsaid", folderMadeReadOnlyBeforeTheSwap},
        {"ANewOutputsFolderRemovedDuringTheRenderIsSaidPlainly", newOutputsFolderRemoved},
        {"WithoutUnnamedFilesAFileAppearingAtANewNameIsKept", fileAppearingWithoutUnnamedFiles},
        {"ASignalEndsAWaitForAnotherProgramsLock", signalEndsAWaitForALock},
    };
}

} // namespace HostTest
