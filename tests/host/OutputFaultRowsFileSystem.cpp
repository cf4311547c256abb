// Output fault rows that need a file system of a kind: one with access
// control lists and extended attributes, an append-only folder, a full
// disk, a copy-on-write disk nearly full; and, through the shim, a disk
// that fails in ways none shows on demand.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ExactBytes.h"
#include "FileSystemShim.h"
#include "HostTestSupport.h"
#include "LoopMountedFolder.h"
#include "OutputFaultTable.h"
#include "ProcessFaultSupport.h"
#include "TamrelHost/PngIO.h"
#include "ToolRun.h"

namespace HostTest {

namespace {

using TamrelHost::World;
using TamrelHost::writePng;

// The ordinary user the tests drop to, and another user, not in its
// group, who should not be let in.
constexpr uid_t kUser = 65534;
constexpr gid_t kUserGroup = 65534;
constexpr uid_t kOtherUser = 1234;

const char kMayHoldPart[] = " (the file may hold part of the new picture)";
const char kNotCutBack[] = " (and the file could not be cut back to its old size: ";

// Every extended attribute of the file itself (its access control list
// among them, as system.posix_acl_access), name to value.
std::map<std::string, std::string> attributesOf(const std::string& path)
{
    std::map<std::string, std::string> attributes;
    std::string names(65536, '\0');
    const ssize_t length = llistxattr(path.c_str(), &names[0], names.size());
    for (size_t at = 0; length > 0 && at < static_cast<size_t>(length); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t size = lgetxattr(path.c_str(), name.c_str(), &value[0], value.size());
        attributes[name] = size >= 0 ? value.substr(0, static_cast<size_t>(size)) : "(unreadable)";
    }
    return attributes;
}

// The blocks the file system at `path` has free.
fsblkcnt_t freeBlocksOf(const std::string& path)
{
    struct statvfs info {};
    statvfs(path.c_str(), &info);
    return info.f_bfree;
}

bool shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// Writes `picture` to `path` as root, or in a child as the ordinary user;
// what the write said ("" when it wrote).
std::string writeAs(bool ordinaryUser, const std::string& path, const World& picture)
{
    if (!ordinaryUser)
        return hostErrorOf([&] { writePng(path, picture); });
    const ChildEnd end = runAs(kUser, kUserGroup, [&] { writePng(path, picture); });
    return endedWell(end) ? end.message : "the child ended with status " + std::to_string(end.status);
}

// A folder on `fs` owned by whoever writes there.
std::string folderFor(const LoopMountedFolder& fs, const std::string& name, bool ordinaryUser)
{
    const std::string folder = fs.file(name);
    EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
    if (ordinaryUser) {
        EXPECT_EQ(chown(folder.c_str(), kUser, kUserGroup), 0);
    }
    return folder;
}

// A file of `bytes` given its owner and group, then `mode`: a change of
// owner would clear set-id bits given before it.
void makeFile(const std::string& path, const std::string& bytes, mode_t mode, uid_t owner, gid_t group)
{
    writeBytes(path, bytes);
    EXPECT_EQ(chown(path.c_str(), owner, group), 0);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
}

// A mode in octal, its type bits too.
std::string octal(mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0%o", static_cast<unsigned>(mode));
    return text;
}

// What a file's replacement must keep of it, besides the new bytes.
struct Kept {
    std::string mode;
    uid_t owner;
    gid_t group;
    std::map<std::string, std::string> attributes;
};

Kept keptOf(const std::string& path)
{
    const struct stat info = statusOf(path);
    return Kept{octal(info.st_mode), info.st_uid, info.st_gid, attributesOf(path)};
}

void expectKept(const Kept& before, const std::string& path)
{
    const Kept after = keptOf(path);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.attributes, before.attributes);
}

const char* whoOf(bool ordinaryUser)
{
    return ordinaryUser ? "as the ordinary user" : "as root";
}

// A file made by `prepare(folder, path, ordinaryUser)` in a folder of an
// ext4 disk, then replaced by root and by an ordinary user in turn: a new
// file takes its name (a rewrite in place would keep all this without
// trying), the owner, group, mode and every extended attribute stay as
// they were, and the file holds the new picture; `after(path)` checks the
// rest.
void replacedByEach(const std::string& name,
                    const std::function<void(const std::string&, const std::string&, bool)>& prepare,
                    const std::function<void(const std::string&)>& after = nullptr)
{
    LoopMountedFolder fs(LoopMountedFolder::Ext4, 16 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const World picture = noiseWorld(40, 30);
    const std::string expected = pictureBytes(picture);
    for (const bool ordinaryUser : {false, true}) {
        SCOPED_TRACE(whoOf(ordinaryUser));
        const std::string folder = folderFor(fs, ordinaryUser ? "user" : "root", ordinaryUser);
        const std::string path = folder + "/" + name;
        prepare(folder, path, ordinaryUser);
        const Kept before = keptOf(path);
        const ino_t replaced = statusOf(path).st_ino;

        EXPECT_EQ(writeAs(ordinaryUser, path, picture), "");
        EXPECT_NE(statusOf(path).st_ino, replaced) << "a file of one name rewritten in place, not replaced";
        expectKept(before, path);
        EXPECT_TRUE(holdsBytes(path, expected));
        if (after)
            after(path);
    }
}

// A file whose access control list lets another user write it: a replace
// that loses the list locks that user out; one that widens it lets more in.
void accessListKept()
{
    replacedByEach("shared.png", [](const std::string&, const std::string& path, bool ordinaryUser) {
        makeFile(path, "old picture", 0640, ordinaryUser ? kUser : 4321, ordinaryUser ? kUserGroup : 5678);
        ASSERT_TRUE(shell("setfacl -m u:" + std::to_string(kOtherUser) + ":rw,g:5678:r '" + path + "'"));
        ASSERT_EQ(keptOf(path).attributes.count("system.posix_acl_access"), 1u);
    });
}

// Attributes programs keep beside the data (user.*): a replace keeps every
// one, value for value.
void extendedAttributesKept()
{
    const std::map<std::string, std::string> attributes = {
        {"user.origin", "camera 7, take 12"},
        {"user.binary", std::string("\0\x01\xff\n", 4)},
        {"user.empty", ""},
    };
    replacedByEach("tagged.png", [&](const std::string&, const std::string& path, bool ordinaryUser) {
        makeFile(path, "old picture", 0644, ordinaryUser ? kUser : 0, ordinaryUser ? kUserGroup : 0);
        for (const auto& attribute : attributes)
            ASSERT_EQ(lsetxattr(path.c_str(), attribute.first.c_str(), attribute.second.data(),
                                attribute.second.size(), 0),
                      0)
                << std::strerror(errno);
        ASSERT_EQ(keptOf(path).attributes, attributes);
    });
}

// A folder whose default access control list lets another user in: a
// file there that was given no list of its own (mode 0660, that user not
// in its group) stays closed to that user when replaced.
void defaultAccessListAddsNothing()
{
    const auto prepare = [](const std::string& folder, const std::string& path, bool ordinaryUser) {
        ASSERT_TRUE(shell("setfacl -d -m u:" + std::to_string(kOtherUser) + ":rwx '" + folder + "'"));
        writeBytes(path, "old picture");
        ASSERT_TRUE(shell("setfacl -b '" + path + "'"));
        makeFile(path, "old picture", 0660, ordinaryUser ? kUser : 0, ordinaryUser ? kUserGroup : 0);
        ASSERT_EQ(keptOf(path).attributes.count("system.posix_acl_access"), 0u);
    };
    replacedByEach("private.png", prepare, [](const std::string& path) {
        const ChildEnd reader = runAs(kOtherUser, kOtherUser, [&] {
            const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            throw TamrelHost::HostError(file < 0 ? std::strerror(errno) : "the other user could read it");
        });
        EXPECT_EQ(reader.message, std::strerror(EACCES));
    });
}

// An ordinary user's own program (set-user-id, set-group-id with the
// user's own group) written over by that user keeps its set-id bits when
// replaced (a file of one name: a new file takes the name): the kernel
// clears them on a write by the user, so they must be given after it.
// Rewritten in place (with a second name), the bits the write clears stay
// cleared, as with cp.
void setIdBitsKept()
{
    LoopMountedFolder fs(LoopMountedFolder::Ext4, 16 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const World picture = noiseWorld(40, 30);
    const std::string expected = pictureBytes(picture);
    const std::string folder = folderFor(fs, "user", true);
    struct Case { mode_t mode; bool secondName; mode_t after; };
    const Case cases[]
        = {{04755, false, 04755}, {02755, false, 02755}, {06750, false, 06750}, {06755, true, 0755}};
    for (const Case& c : cases) {
        const std::string name = "set-id-" + octal(c.mode) + (c.secondName ? "-linked" : "");
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name + ".png";
        makeFile(path, "old picture", c.mode, kUser, kUserGroup);
        if (c.secondName) {
            ASSERT_EQ(link(path.c_str(), (folder + "/" + name + "-second.png").c_str()), 0);
        }
        Kept kept = keptOf(path);
        kept.mode = octal(S_IFREG | c.after);
        ASSERT_EQ(statusOf(path).st_mode & 07777, c.mode);
        const ino_t written = statusOf(path).st_ino;

        EXPECT_EQ(writeAs(true, path, picture), "");
        EXPECT_EQ(statusOf(path).st_ino == written, c.secondName)
            << (c.secondName ? "a file of two names replaced" : "a file of one name rewritten in place, not replaced");
        expectKept(kept, path);
        EXPECT_TRUE(holdsBytes(path, expected));
    }
}

const char kNoHook[] = "no system call hook here: ";
const char kNoWrite[] = "the writer made no write into the file: ";

// The set-user-id bit taken off (chmod u-s) by the file's owner, or root,
// while the picture is written in place (a file with a second name), just
// before the first write into the file: it stays off. The set-group-id
// bit stays as the write leaves it: cleared by the owner's, kept by root's.
void setIdBitRemovedDuringTheWriteStaysRemoved()
{
    const World picture = noiseWorld(40, 30);
    const std::string expected = pictureBytes(picture);
    struct Case { bool ordinaryUser; mode_t after; };
    for (const Case& c : {Case{false, 02755}, Case{true, 0755}}) {
        SCOPED_TRACE(whoOf(c.ordinaryUser));
        const TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        const std::string path = dir.file("out.png");
        makeFile(path, "old picture", 06755, c.ordinaryUser ? kUser : 0, c.ordinaryUser ? kUserGroup : 0);
        ASSERT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
        const struct stat file = statusOf(path);
        std::atomic<bool> removed {false};
        const ChildEnd end = runInChild([&] {
            if (c.ordinaryUser
                && (setgroups(0, nullptr) != 0 || setresgid(kUserGroup, kUserGroup, kUserGroup) != 0
                    || setresuid(kUser, kUser, kUser) != 0))
                _exit(3);
            // Not plain write(): the child reports through it once the hook is gone.
            const std::vector<int> intoFiles = {SYS_pwrite64, SYS_pwritev, SYS_pwritev2, SYS_fsync, SYS_fdatasync};
            SyscallHook hook(intoFiles, [&](SyscallHook& self, const SyscallHook::Call* call) {
                if (!call)
                    return;
                struct stat target {};
                if (!removed && fstat(static_cast<int>(call->args[0]), &target) == 0
                    && target.st_ino == file.st_ino && target.st_dev == file.st_dev) {
                    if (chmod(path.c_str(), target.st_mode & 07777 & ~S_ISUID) != 0)
                        _exit(6);
                    removed = true;
                }
                self.resume(call->id);
            });
            const std::string refused = hook.install();
            if (!refused.empty())
                throw TamrelHost::HostError(kNoHook + refused);
            const std::string error = hostErrorOf([&] { writePng(path, picture); });
            throw TamrelHost::HostError(removed ? error : kNoWrite + error);
        });
        if (end.message.rfind(kNoHook, 0) == 0)
            GTEST_SKIP() << end.message;
        EXPECT_TRUE(endedWell(end)) << describeStatus(end.status);
        EXPECT_EQ(end.message, "");
        EXPECT_TRUE(holdsBytes(path, expected));
        EXPECT_EQ(statusOf(path).st_ino, file.st_ino) << "a file of two names replaced";
        EXPECT_EQ(octal(statusOf(path).st_mode), octal(S_IFREG | c.after));
        EXPECT_EQ(dir.files(), (std::vector<std::string>{"out.png", "second.png"}));
    }
}

// A folder names may be added to but not taken from (chattr +a): a file
// there is replaced by rewriting it, a new one is added as cp adds it, and
// nothing else is left there.
void appendOnlyFolder()
{
    LoopMountedFolder fs(LoopMountedFolder::Ext4, 16 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const World picture = noiseWorld(40, 30);
    const std::string expected = pictureBytes(picture);
    const std::string folder = folderFor(fs, "log", false);
    writeBytes(folder + "/old.png", "old picture");
    ASSERT_TRUE(shell("chattr +a '" + folder + "'"));
    struct Case { const char* what; const char* name; std::vector<std::string> names; };
    const Case cases[] = {
        {"a file replaced", "old.png", {"old.png"}},
        {"a new file", "new.png", {"new.png", "old.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/" + c.name;
        EXPECT_EQ(hostErrorOf([&] { writePng(path, picture); }), "");
        EXPECT_TRUE(holdsBytes(path, expected));
        EXPECT_EQ(namesIn(folder), c.names);
    }
    shell("chattr -a '" + folder + "'");
}

// Whether a rewrite in place of the file at `path`, that held `old`,
// ended as it may: the whole new picture (`expected`) and no error; or an
// error that says the file may hold part of the new picture exactly when
// its bytes are no longer the old ones, and that it could not be cut back
// to its old size only when its size is not the old one.
void expectWholeOrOldOrSaid(const std::string& error, const std::string& path, const std::string& old,
                            const std::string& expected)
{
    const std::string now = slurp(path);
    if (error.empty()) {
        EXPECT_TRUE(holdsBytes(path, expected)) << "no error, yet not the new picture";
        return;
    }
    EXPECT_EQ(error.rfind("cannot write " + path + ": ", 0), 0u) << error;
    const size_t said = error.rfind(kMayHoldPart);
    if (said != std::string::npos && said + std::strlen(kMayHoldPart) == error.size()) {
        EXPECT_TRUE(now != old) << "\"" << error << "\", yet the file holds the old picture, untouched";
    } else if (error.find(kNotCutBack) != std::string::npos) {
        EXPECT_NE(now.size(), old.size()) << "\"" << error << "\", yet the file is of its old size";
    } else {
        EXPECT_TRUE(now == old) << "\"" << error << "\", yet the old picture was changed (" << now.size()
                                << " bytes now, " << old.size() << " before)";
    }
}

// A copy-on-write disk (btrfs) nearly full: overwriting takes new room
// there, so a file rewritten in place (here: one with a second name) can
// run out of it before, or while, old bytes go. The old picture is never
// cut or changed without a word, and no word claims a change that was not
// made. (Four small btrfs mounts: a few seconds in all.)
void copyOnWriteDiskNearlyFull()
{
    const World picture = noiseWorld(64, 64);
    const std::string expected = pictureBytes(picture);
    struct Case { const char* what; size_t oldSize; size_t freeSize; };
    const Case cases[] = {
        {"no room, an old file larger than the picture", 100 * 1024, 0},
        {"no room, an old file smaller than the picture", 1024, 0},
        {"a little room, an old file larger than the picture", 100 * 1024, 8 * 1024},
        {"some room, an old file larger than the picture", 100 * 1024, 64 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopMountedFolder fs(LoopMountedFolder::Btrfs, 16 * 1024);
        SKIP_UNLESS_MOUNTED(fs);
        const std::string path = fs.file("out.png");
        const std::string old(c.oldSize, 'o');
        writeBytes(path, old);
        ASSERT_EQ(link(path.c_str(), fs.file("second.png").c_str()), 0);
        if (c.freeSize > 0)
            writeBytes(fs.file("spare"), std::string(c.freeSize, 's'));
        ASSERT_TRUE(fs.fill());
        if (c.freeSize > 0) {
            ASSERT_EQ(unlink(fs.file("spare").c_str()), 0);
            sync();
        }

        const std::string error = hostErrorOf([&] { writePng(path, picture); });
        expectWholeOrOldOrSaid(error, path, old, expected);
        EXPECT_EQ(namesIn(fs.path()), (std::vector<std::string>{"filler", "out.png", "second.png"}));
    }
}

// A file of one name on a copy-on-write disk (btrfs) with room for part of
// the picture but not for a copy of it: the new file does not fit, and
// neither would an overwrite, which takes new room there just as a copy
// does. The write is refused with the old picture whole and no temporary.
void copyOnWriteDiskWithoutRoomForACopy()
{
    const World picture = noiseWorld(128, 128);
    LoopMountedFolder fs(LoopMountedFolder::Btrfs, 16 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const std::string path = fs.file("out.png");
    const std::string old(200 * 1024, 'o');
    writeBytes(path, old);
    writeBytes(fs.file("spare"), std::string(32 * 1024, 's'));
    ASSERT_TRUE(fs.fill());
    ASSERT_EQ(unlink(fs.file("spare").c_str()), 0);
    sync();
    EXPECT_EQ(hostErrorOf([&] { writePng(path, picture); }), writeError(path, ENOSPC));
    EXPECT_TRUE(holdsBytes(path, old));
    EXPECT_EQ(namesIn(fs.path()), (std::vector<std::string>{"filler", "out.png"}));
}

// A file with holes and a second name (so rewritten in place) on a nearly
// full disk, where the picture (about 100 KiB) does not fit: the tool says
// so with the old content whole, the file holding no more blocks than
// before, and the disk's free blocks all back. Room is reserved first on
// ext4; on ext2 (1 KiB blocks) the first write takes the few blocks left,
// fewer than a page needs, and puts nothing in. A file smaller than the
// picture grows first; its bytes after the holes stay.
void roomInHolesGivenBack()
{
    TempDir work;
    writePng(work.file("noise.png"), noiseWorld(160, 160));
    struct Case {
        const char* what;
        LoopMountedFolder::Kind kind;
        std::string start;
        off_t size;
        size_t room;
        std::string end = "";   // the file's last bytes, after its holes
    };
    const Case cases[] = {
        {"ext4, 1 MiB of holes", LoopMountedFolder::Ext4, "", 1024 * 1024, 32 * 1024},
        {"ext2, 1 MiB of holes", LoopMountedFolder::Ext2, "", 1024 * 1024, 3 * 1024},
        {"ext4, 64 KiB, holes after a start", LoopMountedFolder::Ext4, "old picture", 64 * 1024, 32 * 1024},
        {"ext4, 64 KiB, holes between a start and an end", LoopMountedFolder::Ext4, "old picture", 64 * 1024,
         32 * 1024, "the end of the old picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopMountedFolder fs(c.kind, 16 * 1024);
        SKIP_UNLESS_MOUNTED(fs);
        const std::string path = fs.file("out.png");
        writeBytes(path, c.start);
        ASSERT_EQ(truncate(path.c_str(), c.size - static_cast<off_t>(c.end.size())), 0);
        {
            std::ofstream(path, std::ios::app | std::ios::binary) << c.end;
        }
        ASSERT_EQ(statusOf(path).st_size, c.size);
        const std::string old = slurp(path);
        ASSERT_EQ(link(path.c_str(), fs.file("second.png").c_str()), 0);
        writeBytes(fs.file("spare"), std::string(c.room, 's'));
        ASSERT_TRUE(fs.fill());
        ASSERT_EQ(unlink(fs.file("spare").c_str()), 0);
        sync();
        const blkcnt_t blocks = statusOf(path).st_blocks;
        const fsblkcnt_t free = freeBlocksOf(fs.path());

        const ToolRun run = runTool(work, "render '" + fakeEffectPath() + "' -i noise.png -o '" + path + "'");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(firstLine(run.err), "tamrel-host: " + writeError(path, ENOSPC) + "\n");
        EXPECT_TRUE(holdsBytes(path, old));
        sync();
        EXPECT_EQ(statusOf(path).st_blocks, blocks) << "blocks the file did not have";
        EXPECT_EQ(freeBlocksOf(fs.path()), free) << "blocks the disk lost";
        EXPECT_EQ(namesIn(fs.path()), (std::vector<std::string>{"filler", "lost+found", "out.png", "second.png"}));
    }
}

// A file with a second name (so rewritten in place) in a temporary folder;
// `old` is what it holds.
// What writing `picture` to `path` says while `behaviour` holds.
std::string errorUnder(const FileSystemShim::Behaviour& behaviour, const std::string& path, const World& picture)
{
    const FileSystemShim shim(behaviour);
    return hostErrorOf([&] { writePng(path, picture); });
}

struct LinkedFile {
    TempDir dir;
    std::string path = dir.file("out.png");
    std::string old;

    explicit LinkedFile(const std::string& bytes) : old(bytes)
    {
        writeBytes(path, old);
        EXPECT_EQ(link(path.c_str(), dir.file("second.png").c_str()), 0);
    }
    void expectOld() const
    {
        EXPECT_TRUE(holdsBytes(path, old));
        EXPECT_EQ(dir.tree(), (std::vector<std::string>{"out.png", "second.png"}));
    }
};

// The disk fails (EIO) at the first overwrite, before any byte of it went
// in: nothing of the old picture changed, and the message says no more.
void failedFirstOverwriteIsPlain()
{
    const LinkedFile file(std::string(40000, 'o'));
    using Behaviour = FileSystemShim::Behaviour;
    Behaviour behaviour;
    behaviour.failsFrom = 0;
    behaviour.error = EIO;
    const std::string error = errorUnder(behaviour, file.path, noiseWorld(64, 64));
    EXPECT_EQ(error, writeError(file.path, EIO));
    file.expectOld();
}

// A disk with a little room, less than the picture takes (ext2 without
// blocks kept for root, which cannot reserve room), runs out past the old
// end once some new bytes went in, and the file then cannot be cut back to
// its old size: the old bytes are there, but so are new ones after them,
// and the message says so.
void failedCutBackIsReported()
{
    LoopMountedFolder fs(LoopMountedFolder::Ext2, 4 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    const std::string path = fs.file("out.png");
    writeBytes(path, "old");
    ASSERT_EQ(link(path.c_str(), fs.file("second.png").c_str()), 0);
    writeBytes(fs.file("spare"), std::string(8 * 1024, 's'));
    ASSERT_TRUE(fs.fill());
    ASSERT_EQ(unlink(fs.file("spare").c_str()), 0);
    sync();
    FileSystemShim::Behaviour behaviour;
    behaviour.ftruncateError = EIO;
    const std::string error = errorUnder(behaviour, path, noiseWorld(64, 64));
    EXPECT_EQ(error, writeError(path, ENOSPC) + kNotCutBack + std::strerror(EIO) + ")");
    EXPECT_EQ(slurp(path).substr(0, 3), "old");
    EXPECT_GT(slurp(path).size(), 3u) << "no new bytes went in";
}

// A file system that reports no room only when the data is flushed (fsync,
// fdatasync answer ENOSPC), as some network and thin-provisioned ones do:
// what goes past the old end is flushed before any old byte is touched,
// so the old picture stays whole and the message is plain.
void noRoomOnlyAtTheFlush()
{
    const LinkedFile file("old");
    FileSystemShim::Behaviour behaviour;
    behaviour.syncError = ENOSPC;
    const std::string error = errorUnder(behaviour, file.path, noiseWorld(64, 64));
    EXPECT_EQ(error, writeError(file.path, ENOSPC));
    file.expectOld();
}

// A full disk (ext2 without blocks kept for root) and an old picture
// smaller than the new one, a file of one name or of two: the tool ends
// with the disk's error, the old bytes are all there, and nothing else is.
void fullDiskKeepsTheOldPicture()
{
    TempDir work;
    writePng(work.file("noise.png"), noiseWorld(64, 64));
    struct Case { const char* what; bool secondName; std::vector<std::string> names; };
    const Case cases[] = {
        {"a file of one name", false, {"out.png"}},
        {"a file of two names", true, {"out.png", "second.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopMountedFolder fs(LoopMountedFolder::Ext2, 4 * 1024);
        SKIP_UNLESS_MOUNTED(fs);
        const std::string folder = folderFor(fs, "pictures", false);
        const std::string path = folder + "/out.png";
        writeBytes(path, "old picture");
        if (c.secondName) {
            ASSERT_EQ(link(path.c_str(), (folder + "/second.png").c_str()), 0);
        }
        ASSERT_TRUE(fs.fill());

        const ToolRun run = runTool(work, "render '" + fakeEffectPath() + "' -i noise.png -o '" + path + "'");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(firstLine(run.err), "tamrel-host: " + writeError(path, ENOSPC) + "\n");
        EXPECT_TRUE(holdsBytes(path, "old picture"));
        EXPECT_EQ(namesIn(folder), c.names);
    }
}

} // namespace

std::vector<OutputFaultRow> fileSystemFaultRows()
{
    return {
        {"ReplaceKeepsTheAccessControlListExactly", accessListKept},
        {"ReplaceKeepsExtendedAttributesExactly", extendedAttributesKept},
        {"ReplaceInAFolderWithADefaultAccessListOpensNothing", defaultAccessListAddsNothing},
        {"ReplaceByTheOwnerKeepsSetIdBits", setIdBitsKept},
        {"ASetIdBitRemovedWhileTheFileIsWrittenInPlaceStaysRemoved", setIdBitRemovedDuringTheWriteStaysRemoved},
        {"AnAppendOnlyFolderIsWrittenAsCpWritesIt", appendOnlyFolder},
        {"ACopyOnWriteDiskNearlyFullNeverChangesTheOldPictureUnsaid", copyOnWriteDiskNearlyFull},
        {"ACopyOnWriteDiskWithoutRoomForACopyKeepsTheOldPicture", copyOnWriteDiskWithoutRoomForACopy},
        {"RoomTakenInAFilesHolesIsGivenBackWhenThePictureDoesNotFit", roomInHolesGivenBack},
        {"AFirstOverwriteThatWroteNothingIsAPlainError", failedFirstOverwriteIsPlain},
        {"AFailedCutBackToTheOldSizeIsReported", failedCutBackIsReported},
        {"NoRoomReportedOnlyAtTheFlushKeepsTheOldPicture", noRoomOnlyAtTheFlush},
    };
}

} // namespace HostTest

// Not one of the table's rows (the writer before kept the old picture on a
// full disk too): a guard of the new file made at commit on a real one.
TEST(OutputOnAFullDisk, KeepsTheOldPictureAndLeavesNothing)
{
    HostTest::fullDiskKeepsTheOldPicture();
}
