#pragma once
// A file system of a chosen kind, made in an image file in a temporary
// folder and mounted there (mount -o loop; tmpfs needs no image), for what
// only a real one shows: a full disk, copy-on-write, access control lists,
// extended attributes, an append-only folder. Unmounted, and its image
// removed, when it goes. Mounting takes root and a loop device: where the
// system refuses, refusal() says why, for the test to skip with.
//
// The mounts are made in a mount namespace of the test process's own,
// entered as it starts: a process that dies, however it dies, takes them
// with it, and the loop devices mount -o loop set up (cleared once their
// file system is unmounted) are released. Where it could not enter one,
// nothing is mounted and refusal() says why.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HostTestSupport.h"

namespace HostTest {

#define SKIP_UNLESS_MOUNTED(fs)                                                                              \
    if (!(fs).mounted())                                                                                     \
    GTEST_SKIP() << (fs).refusal()

// Enters a mount namespace of this process's own: "" when it is in one,
// else why not.
inline std::string enterOwnMountNamespace()
{
    if (geteuid() != 0)
        return "a mount namespace of the test's own takes root";
    // A namespace entered by one thread of several is that thread's alone.
    const size_t threads = namesIn("/proc/self/task").size();
    if (threads != 1)
        return threads == 0 ? "cannot count the test's threads in /proc/self/task"
                            : "other threads ran before the test could enter a mount namespace of its own";
    if (unshare(CLONE_NEWNS) != 0)
        return "cannot enter a mount namespace of the test's own: " + std::string(std::strerror(errno));
    // Nothing mounted here reaches the namespace it came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "cannot keep the test's mounts to its own namespace: " + std::string(std::strerror(errno));
    return "";
}

// Entered as the program starts, before main, while no other thread runs:
// libraries some tests load start threads that outlive those tests.
inline const std::string kOwnMountNamespace = enterOwnMountNamespace();

class LoopMountedFolder {
public:
    enum Kind { Ext2, Ext4, Btrfs, Xfs, Tmpfs };

    // A file system of `kind` of `kilobytes` (ext2 without blocks kept for
    // root, so that it fills for root too; btrfs mixing data and metadata
    // when small; XFS takes 300 MB at least, a sparse image mostly unwritten).
    // The folder it is mounted on, and the one holding it, can be searched
    // by every user.
    LoopMountedFolder(Kind kind, unsigned kilobytes) : mMountPoint(mHolder.file("mounted"))
    {
        if (geteuid() != 0) {
            mRefusal = "mounting a file system takes root";
            return;
        }
        if (!kOwnMountNamespace.empty()) {
            mRefusal = kOwnMountNamespace;
            return;
        }
        chmod(mHolder.path().c_str(), 0755);
        if (mkdir(mMountPoint.c_str(), 0755) != 0) {
            mRefusal = "cannot make a mount point: " + std::string(std::strerror(errno));
            return;
        }
        if (kind == Tmpfs) {
            const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
            if (mount("tmpfs", mMountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
                mRefusal = "cannot mount a tmpfs: " + std::string(std::strerror(errno));
            mMounted = mRefusal.empty();
            return;
        }
        const std::string image = mHolder.file("image");
        const int file = open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file < 0 || ftruncate(file, static_cast<off_t>(kilobytes) * 1024) != 0) {
            mRefusal = "cannot make an image file: " + std::string(std::strerror(errno));
            if (file >= 0)
                close(file);
            return;
        }
        close(file);
        const std::string make = kind == Ext2    ? "mkfs.ext2 -q -F -m 0"
                                 : kind == Ext4  ? "mkfs.ext4 -q -F"
                                 : kind == Xfs   ? "mkfs.xfs -q -f"
                                 : kilobytes < 128 * 1024 ? "mkfs.btrfs -q -f --mixed"
                                                          : "mkfs.btrfs -q -f";
        if (!run(make + " '" + image + "'", "cannot make the file system (" + make + ")"))
            return;
        mMounted = run("mount -o loop '" + image + "' '" + mMountPoint + "'", "cannot mount the file system");
        if (mMounted)
            chmod(mMountPoint.c_str(), 0755);
    }

    ~LoopMountedFolder()
    {
        if (mMounted && umount2(mMountPoint.c_str(), 0) != 0)
            umount2(mMountPoint.c_str(), MNT_DETACH);
    }

    LoopMountedFolder(const LoopMountedFolder&) = delete;
    LoopMountedFolder& operator=(const LoopMountedFolder&) = delete;

    bool mounted() const { return mMounted; }
    // Why there is no file system ("" when there is one).
    const std::string& refusal() const { return mRefusal; }
    const std::string& path() const { return mMountPoint; }
    std::string file(const std::string& name) const { return mMountPoint + "/" + name; }

    // Takes every block still free with a file `name` at the top, and
    // flushes it: what is written next finds the disk full. False when the
    // disk would not fill (an error other than no room).
    bool fill(const std::string& name = "filler") const
    {
        const int filler = open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (filler < 0)
            return false;
        static const char block[4096] = {1};
        int error = 0;
        // Large writes first, then smaller ones down to a byte, so that the
        // last few blocks go too.
        for (size_t size = sizeof(block); size > 0 && error == 0; size /= 2) {
            ssize_t written;
            while ((written = write(filler, block, size)) > 0) {
            }
            if (written < 0 && errno != ENOSPC)
                error = errno;
        }
        fsync(filler);
        close(filler);
        sync();
        return error == 0;
    }

private:
    // Runs a shell `command`; false, with the refusal set to `what` and
    // the command's own words, when it fails.
    bool run(const std::string& command, const std::string& what)
    {
        const std::string log = mHolder.file("log");
        if (std::system((command + " > '" + log + "' 2>&1").c_str()) == 0)
            return true;
        std::string said;
        if (FILE* words = std::fopen(log.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof(line), words))
                said += line;
            std::fclose(words);
        }
        mRefusal = what + ": " + said;
        return false;
    }

    TempDir mHolder;
    std::string mMountPoint;
    bool mMounted = false;
    std::string mRefusal;
};

} // namespace HostTest
