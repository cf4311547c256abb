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

// Gives the unnamed file open at `file` the name `name` in `folder`. The
// descriptor's own link where the kernel allows it, else the process's
// descriptor folder.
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

// The file's inode flags; none where the file system keeps none.
bool flagsOf(int file, int& flags)
{
    flags = 0;
    return ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0 || errno == ENOTTY || errno == EOPNOTSUPP
           || errno == EINVAL;
}

bool sameChange(const struct stat& a, const struct stat& b)
{
    return a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool sameOwnerAndMode(const struct stat& a, const struct stat& b)
{
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid && (a.st_mode & 07777) == (b.st_mode & 07777);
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

int ReplacementFile::nameTemporarily()
{
    if (!mTemporary.empty())
        return 0;
    return withTemporaryName(mTemporary,
                             [&](const std::string& name) { return linkUnnamed(mFile.get(), mFolder, name); });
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
    int error = errno;
    if (error == EINVAL)
        error = ::linkat(mFolder, mTemporary.c_str(), mFolder, name.c_str(), 0) == 0 ? 0 : errno;
    discard();
    return error;
}

bool ReplacementFile::takeFlagsOf(int old)
{
    int was = 0, is = 0;
    if (::fstat(old, &mTaken) != 0 || !flagsOf(old, was) || !flagsOf(mFile.get(), is))
        return false;
    int wanted = (is & ~kCarriedFlags) | (was & kCarriedFlags);
    if ((is & kComparedFlags) != (was & kComparedFlags))
        ::ioctl(mFile.get(), FS_IOC_SETFLAGS, &wanted);
    return flagsOf(mFile.get(), is) && (is & kComparedFlags) == (was & kComparedFlags);
}

bool ReplacementFile::takeAttributesOf(int old)
{
    const int made = mFile.get();
    struct stat is {}, still {};
    Attributes wanted, given;
    if (::fstat(made, &is) != 0 || !attributesOf(old, wanted) || !attributesOf(made, given))
        return false;
    const struct stat& was = mTaken;
    if ((is.st_uid != was.st_uid || is.st_gid != was.st_gid) && ::fchown(made, was.st_uid, was.st_gid) != 0)
        return false;
    for (const auto& attribute : given)
        if (!wanted.count(attribute.first))
            ::fremovexattr(made, attribute.first.c_str());
    for (const auto& attribute : wanted)
        ::fsetxattr(made, attribute.first.c_str(), attribute.second.data(), attribute.second.size(), 0);
    // After the owner and the access list: a change of owner clears the
    // set-id bits, and the mode sets the list's mask as the old one has it.
    ::fchmod(made, was.st_mode & 07777);
    given.clear();
    return ::fstat(made, &mGiven) == 0 && attributesOf(made, given) && given == wanted
           && sameOwnerAndMode(mGiven, was) && ::fstat(old, &still) == 0 && sameChange(still, was);
}

int ReplacementFile::exchangeWith(const std::string& name, int old)
{
    // A folder that keeps every name it has would keep the temporary one.
    struct statx folder {};
    if (::statx(mFolder, "", AT_EMPTY_PATH, 0, &folder) == 0
        && (folder.stx_attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)))
        return EPERM;
    // Neither file changed since the attributes went over.
    struct stat replaced {}, own {};
    if (::fstat(old, &replaced) != 0 || !sameChange(replaced, mTaken) || ::fstat(mFile.get(), &own) != 0
        || !sameChange(own, mGiven))
        return ESTALE;
    if (const int error = nameTemporarily())
        return error;
    if (::renameat2(mFolder, mTemporary.c_str(), mFolder, name.c_str(), RENAME_EXCHANGE) != 0) {
        const int error = errno;
        discard();
        return error;
    }
    // What came out under the temporary name must be the file checked,
    // as it was, with no other name that would keep the old picture. A
    // rename moves the change time: owner and mode are looked at instead.
    struct stat cameOut {};
    const bool checked = nameLeadsTo(mFolder, mTemporary, replaced, &cameOut) && cameOut.st_nlink == 1
                         && sameOwnerAndMode(cameOut, mTaken);
    if (!checked)
        ::renameat2(mFolder, mTemporary.c_str(), mFolder, name.c_str(), RENAME_EXCHANGE);
    else
        mNamed = cameOut;
    discard();
    return checked ? 0 : ESTALE;
}

} // namespace TamrelHost
