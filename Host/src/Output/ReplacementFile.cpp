#include "ReplacementFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/limits.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>

#include "OutputDestination.h"
#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

// Tries `attempt(name)` with fresh temporary names while the one tried is
// taken: 0, or the error of the last try. The names need not be secret:
// O_EXCL (or a link's EEXIST) makes sure no other writer's is taken.
template <typename Attempt> int withTemporaryName(std::string& name, const Attempt& attempt)
{
    static std::atomic<unsigned> made {0};
    int error = EEXIST;
    for (int tries = 0; tries < 100 && error == EEXIST; ++tries) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        std::string candidate = ".tamrel-png-" + std::to_string(::getpid()) + "-"
                                + std::to_string(now.tv_nsec % 1000000) + "-" + std::to_string(made.fetch_add(1));
        error = attempt(candidate) ? 0 : errno;
        if (error == 0)
            name = std::move(candidate);
    }
    return error;
}

// Gives the unnamed file open at `file` the name `name` in `folder`: by the
// descriptor where the kernel allows it, else by the descriptor folder.
bool linkUnnamed(int file, int folder, const std::string& name)
{
    if (::linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    const std::string own = "/proc/self/fd/" + std::to_string(file);
    return ::linkat(AT_FDCWD, own.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The inode flags a replacement takes over, and those that would keep
// the old file from being replaced (so must be alike too).
constexpr int kCarriedFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL
                              | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_NOCOMP_FL | FS_DAX_FL;
constexpr int kComparedFlags = kCarriedFlags | FS_APPEND_FL | FS_IMMUTABLE_FL;

// An inode's flags (FS_IOC_GETFLAGS) or extended attributes with the project
// id (FS_IOC_FSGETXATTR); none where the file system keeps none.
template <typename Value> bool inodeAttribute(int file, unsigned long request, Value& value)
{
    value = Value();
    return ::ioctl(file, request, &value) == 0 || errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL;
}

// Whether the file open at `file` has the change time it had in `was`.
bool unchanged(int file, const struct stat& was)
{
    struct stat now {};
    return ::fstat(file, &now) == 0 && now.st_ctim.tv_sec == was.st_ctim.tv_sec
           && now.st_ctim.tv_nsec == was.st_ctim.tv_nsec;
}

using Attributes = std::map<std::string, std::string>;

// What a list or get call fills, into room for the largest the kernel
// gives; false on failure (a file system without extended attributes has
// none to list).
template <typename Call> bool fetch(std::string& into, const Call& call)
{
    std::string room(XATTR_SIZE_MAX, '\0');
    const ssize_t got = call(&room[0], room.size());
    into.assign(room, 0, got < 0 ? 0 : static_cast<size_t>(got));
    return got >= 0 || errno == ENOTSUP;
}

bool attributesOf(int file, Attributes& attributes)
{
    std::string names;
    if (!fetch(names, [&](char* to, size_t size) { return ::flistxattr(file, to, size); }))
        return false;
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* name = names.c_str() + at;
        if (!fetch(attributes[name], [&](char* to, size_t size) { return ::fgetxattr(file, name, to, size); }))
            return false;
    }
    return true;
}

// What a replace carries over and compares, as one text: owner, group, mode,
// inode flags, project id, every extended attribute; "" if not all readable.
std::string stateOf(int file)
{
    struct stat info {};
    int flags = 0;
    fsxattr inode {};
    Attributes attributes;
    if (::fstat(file, &info) != 0 || !inodeAttribute(file, FS_IOC_GETFLAGS, flags)
        || !inodeAttribute(file, FS_IOC_FSGETXATTR, inode) || !attributesOf(file, attributes))
        return "";
    std::string state = std::to_string(info.st_uid) + " " + std::to_string(info.st_gid) + " "
                        + std::to_string(info.st_mode & 07777) + " " + std::to_string(flags & kComparedFlags) + " "
                        + std::to_string(inode.fsx_projid);
    for (const auto& attribute : attributes)
        state += '\0' + attribute.first + '\0' + std::to_string(attribute.second.size()) + " " + attribute.second;
    return state;
}

// Gives `to` the owner, group, extended attributes (access lists among them)
// and mode of `from`, those it lacks taken away; the state, or "" with errno
// the failed call's (EIO) or EPERM where the two are not alike.
std::string carry(int from, int to)
{
    struct stat was {}, is {};
    Attributes wanted, given;
    if (::fstat(from, &was) != 0 || ::fstat(to, &is) != 0 || !attributesOf(from, wanted) || !attributesOf(to, given)
        || ((is.st_uid != was.st_uid || is.st_gid != was.st_gid) && ::fchown(to, was.st_uid, was.st_gid) != 0))
        return "";
    for (const auto& attribute : given)
        if (!wanted.count(attribute.first))
            ::fremovexattr(to, attribute.first.c_str());
    for (const auto& attribute : wanted)
        ::fsetxattr(to, attribute.first.c_str(), attribute.second.data(), attribute.second.size(), 0);
    // After the owner and the access list: a change of owner clears the
    // set-id bits, and the mode sets the list's mask as the old one has it.
    ::fchmod(to, was.st_mode & 07777);
    const std::string state = stateOf(from), now = state.empty() ? "" : stateOf(to);
    errno = !now.empty() && now != state ? EPERM : errno;
    return !now.empty() && now == state ? state : "";
}

} // namespace

ReplacementFile::ReplacementFile(int folder, mode_t mode) : mFolder(folder)
{
    mFile.reset(openRetrying(folder, ".", O_TMPFILE | O_WRONLY, mode));
    if (!mFile.isOpen() && (errno == EOPNOTSUPP || errno == EISDIR)) {
        mError = withTemporaryName(mTemporary, [&](const std::string& name) {
            mFile.reset(openRetrying(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode));
            return mFile.isOpen();
        });
    } else if (!mFile.isOpen()) {
        // Some file systems refuse (EPERM) rather than say a folder is gone.
        struct stat gone {};
        mError = ::fstat(folder, &gone) == 0 && gone.st_nlink == 0 ? ENOENT : errno;
    }
    if (mError == 0 && ::fstat(mFile.get(), &mNamed) != 0)
        mError = errno;
}

void ReplacementFile::discard()
{
    if (!mTemporary.empty() && nameLeadsTo(mFolder, mTemporary, mNamed)
        && ::unlinkat(mFolder, mTemporary.c_str(), 0) != 0) {
        mLeftover = "the temporary file " + printablePath(mTemporary) + " in its folder could not be removed: "
                    + std::strerror(errno);
    }
    mTemporary.clear();
}

int ReplacementFile::linkAs(const std::string& name)
{
    if (mTemporary.empty())
        return linkUnnamed(mFile.get(), mFolder, name) ? 0 : errno;
    if (::renameat2(mFolder, mTemporary.c_str(), mFolder, name.c_str(), RENAME_NOREPLACE) == 0) {
        mTemporary.clear();
        return 0;
    }
    // Where renames cannot refuse to replace, a link can.
    if (errno != EINVAL)
        return errno;
    return ::linkat(mFolder, mTemporary.c_str(), mFolder, name.c_str(), 0) == 0 ? 0 : errno;
}

bool ReplacementFile::takeFlagsOf(int old)
{
    int was = 0, is = 0;
    fsxattr project {}, inode {};
    if (::fstat(old, &mTaken) != 0 || !inodeAttribute(old, FS_IOC_GETFLAGS, was)
        || !inodeAttribute(mFile.get(), FS_IOC_GETFLAGS, is) || !inodeAttribute(old, FS_IOC_FSGETXATTR, project)
        || !inodeAttribute(mFile.get(), FS_IOC_FSGETXATTR, inode))
        return false;
    // The project id (XFS, ext4 project quotas) counts the bytes to come.
    inode.fsx_projid = project.fsx_projid;
    ::ioctl(mFile.get(), FS_IOC_FSSETXATTR, &inode);
    int wanted = (is & ~kCarriedFlags) | (was & kCarriedFlags);
    if ((is & kComparedFlags) != (was & kComparedFlags))
        ::ioctl(mFile.get(), FS_IOC_SETFLAGS, &wanted);
    return true;
}

bool ReplacementFile::takeAttributesOf(int old)
{
    mCarried = carry(old, mFile.get());
    return !mCarried.empty() && ::fstat(mFile.get(), &mGiven) == 0;
}

int ReplacementFile::exchangeWith(const std::string& name, int old)
{
    // A folder that keeps every name it has would keep the temporary one.
    struct statx folder {};
    if (::statx(mFolder, "", AT_EMPTY_PATH, 0, &folder) == 0
        && (folder.stx_attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)))
        return EPERM;
    if (!unchanged(old, mTaken) || !unchanged(mFile.get(), mGiven))
        return ESTALE;
    const auto link = [&](const std::string& temporary) { return linkUnnamed(mFile.get(), mFolder, temporary); };
    if (const int error = mTemporary.empty() ? withTemporaryName(mTemporary, link) : 0)
        return error;
    if (::renameat2(mFolder, mTemporary.c_str(), mFolder, name.c_str(), RENAME_EXCHANGE) != 0)
        return errno;
    // What came out must be the file checked, with no other name that would
    // keep the old picture, as carried (a rename moves the change time).
    struct stat cameOut {};
    const bool same = nameLeadsTo(mFolder, mTemporary, mTaken, &cameOut);
    const std::string state = same ? stateOf(old) : "";
    const int unread = same && state.empty() ? errno : 0;   // an I/O error: swapped back, and said
    const bool alike = same && cameOut.st_nlink == 1 && state == mCarried;
    const bool kept = alike || ::renameat2(mFolder, mTemporary.c_str(), mFolder, name.c_str(), RENAME_EXCHANGE) != 0;
    if (kept && same && !alike)
        carry(old, mFile.get());
    if (kept && same)
        mNamed = cameOut;
    return kept ? 0 : unread ? unread : ESTALE;
}

} // namespace TamrelHost
