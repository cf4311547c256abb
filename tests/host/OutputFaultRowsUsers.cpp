// Output fault rows about what a user's write can and cannot do: another
// user's replace that cannot give the new file all the old one has (a
// project id, an inode flag, a set-group-id bit, a folder it may not write
// in) rewrites the file in place instead; and a named pipe with no reader
// yet is waited on until a reader comes or its name goes.
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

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

// The user who writes (nobody), not in group 0.
constexpr uid_t kUser = 65534;
constexpr gid_t kUserGroup = 65534;

// How a child begins to say the machine cannot make what its case needs.
const char kNoNamespace[] = "skipped: ";

struct stat statusOf(const std::string& path)
{
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

// The inode's extended attributes (project id and flags), got or set
// (`set`) through a descriptor opened for reading, as root opens it.
bool inodeOf(const std::string& path, fsxattr& inode, bool set)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool done = file >= 0 && ioctl(file, set ? FS_IOC_FSSETXATTR : FS_IOC_FSGETXATTR, &inode) == 0;
    if (file >= 0)
        close(file);
    return done;
}

std::string projectOf(const std::string& path)
{
    fsxattr inode {};
    return inodeOf(path, inode, false) ? "project " + std::to_string(inode.fsx_projid) : "no project";
}

std::string dataJournalOf(const std::string& path)
{
    int flags = 0;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool read = file >= 0 && ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    if (file >= 0)
        close(file);
    return !read ? "no flags" : (flags & FS_JOURNAL_DATA_FL) ? "data journalled" : "data not journalled";
}

std::string ownerOf(const std::string& path)
{
    const struct stat info = statusOf(path);
    return "owner " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid);
}

std::string modeAndOwnerOf(const std::string& path)
{
    char mode[16];
    std::snprintf(mode, sizeof(mode), "mode 0%o, ", static_cast<unsigned>(statusOf(path).st_mode & 07777));
    return mode + ownerOf(path);
}

// Sets the inode flags of `name` (from the top of `fs`, an ext4) with
// debugfs on its image, unmounted meanwhile: for a flag this process may
// not set (data journalling takes CAP_SYS_RESOURCE, which a container's
// root may lack). "", or why not.
std::string setFlagsOnTheImage(const LoopMountedFolder& fs, const std::string& name, int flags)
{
    struct stat mounted {};
    stat(fs.path().c_str(), &mounted);
    std::istringstream backing(slurp("/sys/dev/block/" + std::to_string(major(mounted.st_dev)) + ":"
                                     + std::to_string(minor(mounted.st_dev)) + "/loop/backing_file"));
    std::string image;
    if (!(backing >> image))
        return "cannot find the image of the loop-mounted file system";
    char set[64];
    std::snprintf(set, sizeof(set), "flags 0x%x", static_cast<unsigned>(flags));
    if (umount2(fs.path().c_str(), 0) != 0)
        return "cannot unmount the file system: " + std::string(std::strerror(errno));
    const std::string debugfs = "debugfs -w -R 'set_inode_field /" + name + " " + set + "' '" + image + "'";
    if (std::system((debugfs + " >/dev/null 2>&1").c_str()) != 0)
        return "debugfs cannot set the flags";
    return std::system(("mount -o loop '" + image + "' '" + fs.path() + "'").c_str()) == 0 ? "" : "cannot mount again";
}

// Makes the calling process, the ordinary user, root of a user namespace of
// its own mapped to that user alone, as a container runs a program: what it
// makes is the user's, and it may give no project id (only the first
// namespace may change one). "", or why not.
std::string enterUserNamespaceAsTheUser()
{
    const auto put = [](const char* file, const std::string& text) {
        const int map = open(file, O_WRONLY | O_CLOEXEC);
        const bool done = map >= 0 && write(map, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (map >= 0)
            close(map);
        return done;
    };
    // A process whose user changed is not dumpable: its /proc files are root's.
    if (prctl(PR_SET_DUMPABLE, 1) != 0 || unshare(CLONE_NEWUSER) != 0 || !put("/proc/self/setgroups", "deny")
        || !put("/proc/self/uid_map", "0 65534 1") || !put("/proc/self/gid_map", "0 65534 1"))
        return std::string("no user namespace of the user's own: ") + std::strerror(errno);
    return "";
}

// A file of one name the ordinary user may write, with something a new file
// of that user's could not be given (or in a folder that user may not make
// a file in): the write takes it as the file to rewrite in place, and it
// keeps its inode, the picture in it, and what it had.
void anotherUsersReplaceThatCannotCarryIsARewriteInPlace()
{
    struct Case {
        const char* what;
        LoopMountedFolder::Kind kind;
        // As root, on the file in its folder: "", or why the machine cannot.
        std::function<std::string(const LoopMountedFolder& fs, const std::string& folder, const std::string& path)>
            setUp;
        std::function<std::string(const std::string& path)> kept;
        const char* wanted;
        bool contained;   // the write made from a user namespace
    };
    const auto ownedByTheUser = [](const std::string& folder, const std::string& path) {
        EXPECT_EQ(chown(folder.c_str(), kUser, kUserGroup), 0);
        EXPECT_EQ(chown(path.c_str(), kUser, kUserGroup), 0);
    };
    const Case cases[] = {
        // The folder hands its group to new files; the user, not in it,
        // cannot give one the set-group-id bit (chmod clears it). The
        // kernel clears it from the file too, at the user's first write.
        {"set-group-id, of a group the user is not in", LoopMountedFolder::Ext4,
         [](const LoopMountedFolder&, const std::string& folder, const std::string& path) {
             EXPECT_EQ(chown(folder.c_str(), kUser, 0), 0);
             EXPECT_EQ(chmod(folder.c_str(), 02775), 0);
             EXPECT_EQ(chown(path.c_str(), kUser, 0), 0);
             EXPECT_EQ(chmod(path.c_str(), 02755), 0);
             EXPECT_EQ(modeAndOwnerOf(path), "mode 02755, owner 65534:0");
             return std::string();
         },
         ownerOf, "owner 65534:0", false},
        {"root's file open to all, in root's folder", LoopMountedFolder::Ext4,
         [](const LoopMountedFolder&, const std::string&, const std::string& path) {
             EXPECT_EQ(chmod(path.c_str(), 0666), 0);
             return std::string();
         },
         modeAndOwnerOf, "mode 0666, owner 0:0", false},
        {"ext4, data journalling, which takes CAP_SYS_RESOURCE to set", LoopMountedFolder::Ext4,
         [&](const LoopMountedFolder& fs, const std::string& folder, const std::string& path) {
             ownedByTheUser(folder, path);
             int flags = 0;
             const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
             EXPECT_EQ(ioctl(file, FS_IOC_GETFLAGS, &flags), 0) << std::strerror(errno);
             close(file);
             return setFlagsOnTheImage(fs, "pictures/out.png", flags | FS_JOURNAL_DATA_FL);
         },
         dataJournalOf, "data journalled", false},
        {"XFS, a project id, the write made from a user namespace", LoopMountedFolder::Xfs,
         [&](const LoopMountedFolder&, const std::string& folder, const std::string& path) {
             ownedByTheUser(folder, path);
             fsxattr inode {};
             EXPECT_TRUE(inodeOf(path, inode, false)) << std::strerror(errno);
             inode.fsx_projid = 42;
             EXPECT_TRUE(inodeOf(path, inode, true)) << std::strerror(errno);
             return std::string();
         },
         projectOf, "project 42", true},
    };
    const World picture = noiseWorld(40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopMountedFolder fs(c.kind, c.kind == LoopMountedFolder::Xfs ? 300 * 1024 : 16 * 1024);
        SKIP_UNLESS_MOUNTED(fs);
        const std::string folder = fs.file("pictures");
        const std::string path = folder + "/out.png";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        writeBytes(path, "old picture");
        const std::string whyNot = c.setUp(fs, folder, path);
        if (!whyNot.empty())
            GTEST_SKIP() << whyNot;
        ASSERT_EQ(c.kept(path), c.wanted) << "the file could not be set up";
        const ino_t file = statusOf(path).st_ino;
        const ChildEnd end = runAs(kUser, kUserGroup, [&] {
            const std::string refused = c.contained ? enterUserNamespaceAsTheUser() : "";
            if (!refused.empty())
                throw HostError(kNoNamespace + refused);
            writePng(path, picture);
        });
        if (end.message.rfind(kNoNamespace, 0) == 0)
            GTEST_SKIP() << end.message;
        EXPECT_TRUE(endedWell(end)) << describeStatus(end.status);
        EXPECT_EQ(end.message, "");
        EXPECT_EQ(statusOf(path).st_ino, file) << "replaced, not rewritten in place";
        EXPECT_TRUE(holdsBytes(path, pictureBytes(picture)));
        EXPECT_EQ(c.kept(path), c.wanted);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"out.png"});
    }
}

} // namespace

std::vector<OutputFaultRow> userFaultRows()
{
    return {
        {"AnotherUsersReplaceThatCannotCarryEverythingIsARewriteInPlace",
         anotherUsersReplaceThatCannotCarryIsARewriteInPlace},
    };
}

} // namespace HostTest
