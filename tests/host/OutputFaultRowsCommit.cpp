// Output fault rows about what another program does to a file while it is
// committed: its flags or mode changed, its folder made read-only or
// removed, a second run writing it at once, a lock it holds, a disk too
// full for it.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ExactBytes.h"
#include "FileSystemShim.h"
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

// Whether the stopped call asks for a lock on a file, as fcntl or flock.
bool asksForALock(const SyscallHook::Call& call)
{
    const uint64_t command = call.args[1];
    return call.number == SYS_flock
           || (call.number == SYS_fcntl
               && (command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_SETLK || command == F_SETLKW));
}

// Whether the descriptor `descriptor` of the thread `thread` (of another
// process too) is open on `file`.
bool isOpenOn(pid_t thread, uint64_t descriptor, const struct stat& file)
{
    struct stat open {};
    const std::string link = "/proc/" + std::to_string(thread) + "/fd/" + std::to_string(descriptor);
    return stat(link.c_str(), &open) == 0 && open.st_dev == file.st_dev && open.st_ino == file.st_ino;
}

// Whether another process holds an fcntl lock on the file at `path` that
// keeps a writer's lock out.
bool lockedByAnother(const std::string& path)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock wanted {};
    wanted.l_type = F_WRLCK;
    const bool held = file >= 0 && fcntl(file, F_OFD_GETLK, &wanted) == 0 && wanted.l_type != F_UNLCK;
    if (file >= 0)
        close(file);
    return held;
}

// Whether the process `pid` has ended (it is left to be waited for).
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
    std::atomic<bool> secondAsked {false}, secondWaited {false};
    std::string refused;
    if (firstStopped) {
        // The second run waits when it asks for the lock while the first,
        // stopped, holds one: seen as it asks, however it then waits.
        SyscallHook hook({SYS_fcntl, SYS_flock}, [&](SyscallHook& self, const SyscallHook::Call* call) {
            if (!call)
                return;
            if (asksForALock(*call) && isOpenOn(call->thread, call->args[0], file) && !secondAsked) {
                secondWaited = lockedByAnother(path);
                secondAsked = true;
            }
            self.resume(call->id);
        });
        const Collected err;
        const pid_t tool = startWithError(dir.path(), renderArgs({"-o", "out.png"}), err, {}, {}, hook.forProgram());
        refused = hook.adopt();
        // Not a measure of time: a bound on a wait for what should come
        // at once, so that a run stopped elsewhere fails rather than hangs.
        for (int polls = 0; polls < 20000 && refused.empty() && !secondAsked && !hasEnded(tool); ++polls)
            usleep(1000);
        const char byte = 'g';
        EXPECT_EQ(write(go[1], &byte, 1), 1);
        secondEnd.status = waitFor(tool);
        secondEnd.err = err.text();
    }
    firstRun.join();
    for (const int end : {stopped[0], stopped[1], go[0], go[1]})
        close(end);
    SKIP_WITHOUT_HOOK(firstEnd);
    if (!refused.empty())
        GTEST_SKIP() << kNoHook << refused;
    ASSERT_TRUE(firstStopped) << "the first run made no call on the file after writing it: " << firstEnd.message;
    EXPECT_TRUE(secondWaited) << (secondAsked ? "the second run asked for the lock while none was held"
                                              : "the second run never asked for a lock on the file");
    EXPECT_TRUE(endedWell(firstEnd)) << describeStatus(firstEnd.status);
    EXPECT_EQ(firstEnd.message, "") << "the first run";
    EXPECT_TRUE(exitedWith(secondEnd.status, 0)) << "the second run: " << describeStatus(secondEnd.status) << ": "
                                                 << secondEnd.err;
    const std::string now = slurp(path);
    EXPECT_TRUE(now == first || now == second)
        << "neither picture whole; against the first's: " << sameBytes(now, first).message()
        << "; against the second's: " << sameBytes(now, second).message();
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

// A file of one name whose inode flags (chattr's) are set, replaced (a new
// file, not the old rewritten): the file at its name has exactly the flags
// it had, none lost (nodump,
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
        const ino_t old = statusOf(path).st_ino;

        EXPECT_EQ(hostErrorOf([&] { writePng(path, picture); }), "");
        EXPECT_TRUE(holdsBytes(path, expected));
        EXPECT_NE(statusOf(path).st_ino, old) << "rewritten in place, not replaced";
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

// The value of the extended attribute `name` of the file at `path`;
// "(none)" where it has none.
std::string attributesOf(const std::string& path, const char* name)
{
    std::string value(65536, '\0');
    const ssize_t size = getxattr(path.c_str(), name, &value[0], value.size());
    return size < 0 ? "(none)" : value.substr(0, static_cast<size_t>(size));
}

// The names in `folder` that start as the writer's temporary names do.
std::vector<std::string> temporariesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : namesIn(folder))
        if (name.rfind(".tamrel-png-", 0) == 0)
            found.push_back(name);
    return found;
}

// A file of one name, larger than the picture, on a disk whose flushes
// fail (EIO), with and without unnamed files, or whose attributes cannot
// be read (before the swap, or in the look at what came out of it): the
// replacement fails, and that ends the write: the old bytes stay whole,
// no temporary is left, and the message says the error and no more.
void ioErrorKeepsTheOldFile()
{
    const World picture = noiseWorld(64, 64);
    const std::string old(100000, 'o');
    struct Case { const char* what; bool unnamed; bool flushFails; bool afterSwap; };
    for (const Case& c : {Case{"a flush, unnamed files", true, true, false},
                          Case{"a flush, no unnamed files", false, true, false},
                          Case{"the attributes read", true, false, false},
                          Case{"the attributes read after the swap", true, false, true}}) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const std::string path = dir.file("out.png");
        writeBytes(path, old);
        FileSystemShim::Behaviour disk;
        disk.syncError = c.flushFails ? EIO : 0;
        disk.listAttributesError = c.flushFails || c.afterSwap ? 0 : EIO;
        disk.listAttributesErrorAfterSwap = c.afterSwap ? EIO : 0;
        disk.noUnnamedFiles = !c.unnamed;
        std::string said;
        {
            const FileSystemShim failing(disk);
            said = hostErrorOf([&] { writePng(path, picture); });
        }
        EXPECT_EQ(said, writeError(path, EIO));
        EXPECT_TRUE(holdsBytes(path, old));
        EXPECT_EQ(dir.files(), std::vector<std::string>{"out.png"});
    }
}

// A file of one name where a replace cannot be made, for a reason a
// rewrite in place gets past: a file system without the swap of two names,
// a disk too full for a second copy (the picture fits in the old file's
// room). The file is rewritten where it stands, without a word. A file
// system without extended attributes has none to carry: the file is
// replaced.
void reasonsToRewriteInPlace()
{
    const World picture = noiseWorld(64, 64);
    const std::string expected = pictureBytes(picture);
    struct Case { const char* what; int exchangeError; int listError; bool full; bool inPlace; };
    const Case cases[] = {
        {"no swap of two names", EINVAL, 0, false, true},
        {"no room for a second copy", 0, 0, true, true},
        {"no extended attributes", 0, ENOTSUP, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopMountedFolder fs(LoopMountedFolder::Ext4, 4 * 1024);
        SKIP_UNLESS_MOUNTED(fs);
        const std::string path = fs.file("out.png");
        writeBytes(path, std::string(expected.size() * 2, 'o'));
        if (c.full) {
            ASSERT_TRUE(fs.fill());
        }
        const ino_t old = statusOf(path).st_ino;
        FileSystemShim::Behaviour disk;
        disk.exchangeError = c.exchangeError;
        disk.listAttributesError = c.listError;
        std::string said;
        {
            const FileSystemShim shim(disk);
            said = hostErrorOf([&] { writePng(path, picture); });
        }
        EXPECT_EQ(said, "");
        EXPECT_TRUE(holdsBytes(path, expected));
        EXPECT_EQ(statusOf(path).st_ino == old, c.inPlace) << "replaced, or rewritten in place";
        EXPECT_EQ(temporariesIn(fs.path()), std::vector<std::string>{});
    }
}

// A folder whose flush fails (EIO) once the picture is in place, for a new
// file and a replaced one: the picture is at the name, and the message
// says the folder could not be flushed (exit 1), not a success.
void folderFlushFailureSaid()
{
    const World picture = noiseWorld(16, 16);
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "a replaced file" : "a new file");
        const TempDir dir;
        const std::string path = dir.file("out.png");
        if (replaced)
            writeBytes(path, "old picture");
        FileSystemShim::Behaviour disk;
        disk.folderSyncError = EIO;
        std::string said;
        {
            const FileSystemShim failing(disk);
            said = hostErrorOf([&] { writePng(path, picture); });
        }
        EXPECT_EQ(said, path + " is written, but its folder could not be flushed: " + std::strerror(EIO));
        EXPECT_TRUE(holdsPicture(path, picture));
        EXPECT_EQ(dir.files(), std::vector<std::string>{"out.png"});
    }
}

// Several runs, each its own picture, write one file of one name at once:
// each is held at every lock it asks for on the file and at every rename,
// and let go one call at a time, the longest held first, once all are held
// or ended (so that every run's swap would come before any other's swap
// back). A run that exits 0 has its picture at the name; the others say
// another run replaced the file; no temporary is left that no run names.
void parallelRunsOntoOneFile()
{
    constexpr int kRuns = 4;
    const TempDir dir;
    const std::string path = dir.file("out.png");
    writeBytes(path, "old picture");
    const struct stat file = statusOf(path);
    struct Held {
        long order = -1;   // -1: no call held
        uint64_t id = 0;
        bool release = false;
    };
    std::mutex lock;
    long order = 0;
    Held held[kRuns];
    std::vector<TempDir> folders(kRuns);
    std::vector<std::string> pictures;
    std::vector<std::unique_ptr<SyscallHook>> hooks;
    std::vector<std::unique_ptr<Collected>> errs;
    std::vector<pid_t> tools;
    std::string refused;
    for (int run = 0; run < kRuns; ++run) {
        const World input = noiseWorld(48, 32, 10 + static_cast<unsigned>(run));
        pictures.push_back(renderedBytes(input));
        writePng(folders[run].file("noise.png"), input);
        hooks.push_back(std::make_unique<SyscallHook>(
            std::vector<int> {SYS_fcntl, SYS_flock, SYS_renameat, SYS_renameat2},
            [&, run](SyscallHook& self, const SyscallHook::Call* call) {
                const std::lock_guard<std::mutex> guard(lock);
                if (call && (call->number == SYS_renameat || call->number == SYS_renameat2
                             || (asksForALock(*call) && isOpenOn(call->thread, call->args[0], file)))) {
                    held[run] = Held {++order, call->id, false};
                } else if (call) {
                    self.resume(call->id);
                } else if (held[run].release) {
                    self.resume(held[run].id);
                    held[run] = Held();
                }
            }));
        errs.push_back(std::make_unique<Collected>());
        tools.push_back(
            startWithError(folders[run].path(), renderArgs({"-o", path}), *errs[run], {}, {}, hooks[run]->forProgram()));
        const std::string why = hooks[run]->adopt();
        refused = refused.empty() ? why : refused;
    }
    // Not a measure of time: a bound on a wait for what comes at once.
    bool allEnded = false;
    for (int polls = 0; polls < 20000 && refused.empty() && !allEnded; ++polls) {
        allEnded = true;
        bool allHeld = true;
        int longest = -1;
        const std::lock_guard<std::mutex> guard(lock);
        for (int run = 0; run < kRuns; ++run) {
            if (hasEnded(tools[run]))
                continue;
            allEnded = false;
            if (held[run].order < 0 || held[run].release)
                allHeld = false;
            else if (longest < 0 || held[run].order < held[longest].order)
                longest = run;
        }
        if (allHeld && longest >= 0)
            held[longest].release = true;
        usleep(allEnded ? 0 : 1000);
    }
    std::vector<int> statuses;
    std::string said;
    for (int run = 0; run < kRuns; ++run) {
        if (!allEnded)
            kill(tools[run], SIGKILL);
        statuses.push_back(waitFor(tools[run]));
        said += errs[run]->text();
    }
    hooks.clear();
    if (!refused.empty())
        GTEST_SKIP() << kNoHook << refused;
    ASSERT_TRUE(allEnded) << "the runs were still held: " << said;
    const std::string now = slurp(path);
    int written = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (exitedWith(statuses[run], 0)) {
            ++written;
            EXPECT_TRUE(sameBytes(now, pictures[run])) << "a run exited 0 without its picture at the name";
        } else {
            EXPECT_TRUE(exitedWith(statuses[run], 1)) << describeStatus(statuses[run]);
            EXPECT_EQ(firstLine(errs[run]->text()),
                      "tamrel-host: cannot write " + path + ": the file was replaced by another run meanwhile\n");
        }
    }
    EXPECT_EQ(written, 1) << said;
    if (written == 0) {
        EXPECT_EQ(now, "old picture");
    }
    for (const std::string& left : temporariesIn(dir.path()))
        EXPECT_NE(said.find(left), std::string::npos) << left << " is left, and no run named it: " << said;
}

// A change another program makes to a file of one name at the moment the
// writer swaps its new file in (the hook runs just before the kernel's
// rename), or at its swap back: an access-list entry taken away, an
// attribute changed, a second name made, a chmod and then the folder made
// immutable so that no swap back can be made; or to the new file at the
// name just after the swap (at the writer's first look at a name after
// it). None is undone: the file at the name has the change and the new
// picture (at both names, for a second one), and a temporary left is named.
void changesAtTheSwapKept()
{
    LoopMountedFolder fs(LoopMountedFolder::Ext4, 16 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const World picture = noiseWorld(64, 64);
    const std::string expected = pictureBytes(picture);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> atSwap;        // given the path
        std::function<void(const std::string&)> atSwapBack;    // given the folder
        std::function<void(const std::string&)> check;         // given the folder
        std::function<void(const std::string&)> afterSwap = nullptr;   // given the path
    };
    const auto acl = [](const std::string& path) { return attributesOf(path, "system.posix_acl_access"); };
    const Case cases[] = {
        {"an access-list entry taken away",
         [](const std::string& path) { removexattr(path.c_str(), "system.posix_acl_access"); }, nullptr,
         [&](const std::string& folder) { EXPECT_EQ(acl(folder + "/out.png"), "(none)"); }},
        {"an attribute changed",
         [](const std::string& path) { setxattr(path.c_str(), "user.origin", "new", 3, 0); }, nullptr,
         [](const std::string& folder) { EXPECT_EQ(attributesOf(folder + "/out.png", "user.origin"), "new"); }},
        {"a second name made",
         [](const std::string& path) { link(path.c_str(), (path + ".second").c_str()); }, nullptr,
         [&](const std::string& folder) { EXPECT_TRUE(holdsBytes(folder + "/out.png.second", expected)); }},
        {"a chmod, then the folder made immutable",
         [](const std::string& path) { chmod(path.c_str(), 0600); },
         [](const std::string& folder) { changeFlags(folder, FS_IMMUTABLE_FL); },
         [](const std::string& folder) { EXPECT_EQ(statusOf(folder + "/out.png").st_mode & 07777, 0600u); }},
        {"a chmod of the new file just after the swap", [](const std::string&) {}, nullptr,
         [](const std::string& folder) { EXPECT_EQ(statusOf(folder + "/out.png").st_mode & 07777, 0600u); },
         [](const std::string& path) { chmod(path.c_str(), 0600); }},
    };
    std::vector<int> calls = renameCalls();
    calls.push_back(SYS_newfstatat);
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = fs.file("case" + std::to_string(++number));
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "/out.png";
        writeBytes(path, "old picture");
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        ASSERT_EQ(setxattr(path.c_str(), "user.origin", "old", 3, 0), 0) << std::strerror(errno);
        // Read for others by the list, the mode as it was: the mask is r--.
        ASSERT_EQ(std::system(("setfacl -m u:1234:r '" + path + "'").c_str()), 0);
        ASSERT_EQ(statusOf(path).st_mode & 07777, 0644u);
        std::atomic<int> renames {0};
        bool changedAfter = false;
        const ChildEnd end = hookedInChild(
            calls,
            [&](SyscallHook& self, const SyscallHook::Call* call) {
                if (!call)
                    return;
                if (call->number == SYS_newfstatat) {
                    if (renames == 1 && c.afterSwap && !changedAfter)
                        c.afterSwap(path);
                    changedAfter = changedAfter || renames == 1;
                } else if (baseName(renameTarget(*call)) == "out.png") {
                    const int seen = ++renames;
                    if (seen == 1)
                        c.atSwap(path);
                    if (seen == 2 && c.atSwapBack)
                        c.atSwapBack(folder);
                }
                self.resume(call->id);
            },
            [&] {
                const std::string error = hostErrorOf([&] { writePng(path, picture); });
                throw HostError(renames > 0 ? error : kNoSwap + error);
            });
        const std::vector<std::string> left = temporariesIn(folder);
        changeFlags(folder, 0, FS_IMMUTABLE_FL);
        SKIP_WITHOUT_HOOK(end);
        EXPECT_TRUE(endedWell(end)) << describeStatus(end.status);
        EXPECT_NE(end.message.rfind(kNoSwap, 0), 0u) << end.message;
        EXPECT_TRUE(end.message.empty() || end.message.rfind(path + " is written, but ", 0) == 0) << end.message;
        EXPECT_TRUE(holdsBytes(path, expected));
        c.check(folder);
        for (const std::string& name : left)
            EXPECT_NE(end.message.find(name), std::string::npos) << name << " is left unnamed: " << end.message;
    }
}

// Changes made while the new file is flushed, which the look before the
// swap finds: an attribute set on the old file, and, without unnamed
// files, the new file written into by another program through its
// temporary name and opened to everyone (chmod 0666). The file at the name
// keeps the attribute and its own mode, and holds the picture whole.
void changesDuringTheFlushKept()
{
    const World picture = noiseWorld(64, 64);
    const std::string expected = pictureBytes(picture);
    for (const bool temporary : {false, true}) {
        SCOPED_TRACE(temporary ? "the temporary written into" : "an attribute set on the old file");
        const TempDir dir;
        const std::string path = dir.file("out.png");
        writeBytes(path, "old picture");
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        FileSystemShim::Behaviour disk;
        disk.noUnnamedFiles = temporary;
        disk.atFirstSync = [&] {
            for (const std::string& name : temporariesIn(dir.path())) {
                const int other = open(dir.file(name).c_str(), O_WRONLY | O_CLOEXEC);
                if (other < 0 || pwrite(other, "junk", 4, 0) != 4 || fchmod(other, 0666) != 0)
                    ADD_FAILURE() << "cannot change " << name << ": " << std::strerror(errno);
                if (other >= 0)
                    close(other);
            }
            if (!temporary)
                setxattr(path.c_str(), "user.note", "kept", 4, 0);
        };
        std::string said;
        {
            const FileSystemShim flushing(disk);
            said = hostErrorOf([&] { writePng(path, picture); });
        }
        EXPECT_EQ(said, "");
        EXPECT_TRUE(holdsBytes(path, expected));
        EXPECT_EQ(statusOf(path).st_mode & 07777, 0640u);
        if (!temporary) {
            EXPECT_EQ(attributesOf(path, "user.note"), "kept");
        }
        EXPECT_EQ(dir.files(), std::vector<std::string>{"out.png"});
    }
}

// Without unnamed files, the new picture is written under a temporary
// name: no one but its owner may read it there (the file it replaces
// here is open to everyone to read).
void temporaryIsPrivate()
{
    const TempDir dir;
    const std::string path = dir.file("out.png");
    writeBytes(path, "old picture");
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    std::string modes;   // of the temporaries at the first write
    const ChildEnd end = hookedInChild(
        {SYS_pwrite64, SYS_pwritev, SYS_pwritev2},
        [&](SyscallHook& self, const SyscallHook::Call* call) {
            if (!call)
                return;
            for (const std::string& name : temporariesIn(dir.path()))
                if (modes.empty())
                    modes = std::to_string(statusOf(dir.file(name)).st_mode & 0777);
            self.resume(call->id);
        },
        [&] {
            FileSystemShim::Behaviour disk;
            disk.noUnnamedFiles = true;
            const FileSystemShim noUnnamed(disk);
            const std::string error = hostErrorOf([&] { writePng(path, noiseWorld(64, 64)); });
            throw HostError(error.empty() ? modes : error);
        });
    SKIP_WITHOUT_HOOK(end);
    EXPECT_TRUE(endedWell(end)) << describeStatus(end.status);
    EXPECT_EQ(end.message, std::to_string(0600)) << "the mode of the temporary as its bytes were written (decimal)";
    EXPECT_EQ(dir.files(), std::vector<std::string>{"out.png"});
}

// A file of one name on XFS given a project id (xfs_io's chproj 42) keeps
// it when replaced. In a folder whose files take its own project (chproj 7,
// chattr +P), where XFS refuses to name a file of another project, such a
// file is rewritten in place instead, its project kept.
void projectIdKept()
{
    LoopMountedFolder fs(LoopMountedFolder::Xfs, 300 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const World picture = noiseWorld(40, 30);
    // Sets the project of `path` (and, for a folder, that its files take it).
    const auto setProject = [](const std::string& path, unsigned project, bool inherited) {
        fsxattr inode {};
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(ioctl(file, FS_IOC_FSGETXATTR, &inode), 0) << std::strerror(errno);
        inode.fsx_projid = project;
        inode.fsx_xflags |= inherited ? FS_XFLAG_PROJINHERIT : 0;
        EXPECT_EQ(ioctl(file, FS_IOC_FSSETXATTR, &inode), 0) << std::strerror(errno);
        close(file);
    };
    const auto project = [](const std::string& path) {
        fsxattr inode {};
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ioctl(file, FS_IOC_FSGETXATTR, &inode);
        close(file);
        return inode.fsx_projid;
    };
    for (const bool inherited : {false, true}) {
        SCOPED_TRACE(inherited ? "in a folder of project 7 that its files take" : "in a plain folder");
        const std::string folder = fs.file(inherited ? "project" : "plain");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (inherited)
            setProject(folder, 7, true);
        const std::string path = folder + "/out.png";
        writeBytes(path, "old picture");
        setProject(path, 42, false);
        const ino_t replaced = statusOf(path).st_ino;
        EXPECT_EQ(hostErrorOf([&] { writePng(path, picture); }), "");
        EXPECT_EQ(statusOf(path).st_ino == replaced, inherited) << "replaced, or rewritten in place";
        EXPECT_TRUE(holdsBytes(path, pictureBytes(picture)));
        EXPECT_EQ(project(path), 42u);
    }
}

// Another program holds a flock(2) lock on the file, of one name or of
// two: the tool waits for it (it asks for the lock again) and writes once
// it is let go.
void flockHolderWaitedFor()
{
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "two names" : "one name");
        const TempDir dir;
        const World input = noiseWorld(40, 30, 5);
        writePng(dir.file("noise.png"), input);
        const std::string path = dir.file("out.png");
        writeBytes(path, "old picture");
        if (secondName) {
            ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
        }
        const struct stat file = statusOf(path);
        const int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(holder, LOCK_SH), 0) << std::strerror(errno);
        std::mutex lock;
        std::map<int, int> asked;   // lock calls on the file, by call
        SyscallHook hook({SYS_fcntl, SYS_flock}, [&](SyscallHook& self, const SyscallHook::Call* call) {
            if (!call)
                return;
            if (asksForALock(*call) && isOpenOn(call->thread, call->args[0], file)) {
                const std::lock_guard<std::mutex> guard(lock);
                ++asked[call->number];
            }
            self.resume(call->id);
        });
        const auto askedAgain = [&] {
            const std::lock_guard<std::mutex> guard(lock);
            for (const auto& calls : asked)
                if (calls.second > 1)
                    return true;
            return false;
        };
        const Collected err;
        const pid_t tool = startWithError(dir.path(), renderArgs({"-o", "out.png"}), err, {}, {}, hook.forProgram());
        const std::string refused = hook.adopt();
        // Not a measure of time: a bound on a wait for what comes at once.
        for (int polls = 0; polls < 20000 && refused.empty() && !askedAgain() && !hasEnded(tool); ++polls)
            usleep(1000);
        const bool waited = askedAgain() && !hasEnded(tool);
        close(holder);
        const int status = waitFor(tool);
        if (!refused.empty())
            GTEST_SKIP() << kNoHook << refused;
        EXPECT_TRUE(waited) << "the tool did not wait for the flock holder";
        EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << ": " << err.text();
        EXPECT_TRUE(holdsBytes(path, renderedBytes(input)));
    }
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
        {"AnIOErrorWhileReplacingKeepsTheOldFile", ioErrorKeepsTheOldFile},
        {"AFolderThatCannotBeFlushedIsSaid", folderFlushFailureSaid},
        {"WhatARewriteInPlaceGetsPastLeadsToIt", reasonsToRewriteInPlace},
        {"ParallelRunsOntoOneFileCommitOneAtATime", parallelRunsOntoOneFile},
        {"AChangeAtTheSwapIsNotUndone", changesAtTheSwapKept},
        {"AChangeDuringTheFlushIsNotUndone", changesDuringTheFlushKept},
        {"WithoutUnnamedFilesTheNewPictureIsPrivateUntilInPlace", temporaryIsPrivate},
        {"ReplaceKeepsTheXfsProjectId", projectIdKept},
        {"AFlockHolderIsWaitedFor", flockHolderWaitedFor},
    };
}

} // namespace HostTest
