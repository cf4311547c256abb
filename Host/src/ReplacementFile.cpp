#include "ReplacementFile.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <map>

#include "OutputDestination.h"

namespace TamrelHost {

namespace {

// A name no other writer is likely to have taken: O_EXCL (or a link's
// EEXIST) makes sure, so it need not be secret.
std::string temporaryName()
{
    static std::atomic<unsigned> made {0};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return ".tamrel-png-" + std::to_string(::getpid()) + "-" + std::to_string(now.tv_nsec % 1000000) + "-"
           + std::to_string(made.fetch_add(1));
}

// Tries `attempt(name)` with fresh temporary names while the one tried is
// taken: 0, or the error of the last try.
template <typename Attempt> int withTemporaryName(std::string& name, const Attempt& attempt)
{
    int error = EEXIST;
    for (int tries = 0; tries < 100 && error == EEXIST; ++tries) {
        std::string candidate = temporaryName();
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
        mError = errno;
    }
    if (mError == 0 && ::fstat(mFile.get(), &mInfo) != 0)
        mError = errno;
}

ReplacementFile::~ReplacementFile()
{
    if (!mTemporary.empty() && nameLeadsTo(mFolder, mTemporary, mInfo))
        ::unlinkat(mFolder, mTemporary.c_str(), 0);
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
    if (errno != EINVAL)
        return errno;
    return ::linkat(mFolder, mTemporary.c_str(), mFolder, name.c_str(), 0) == 0 ? 0 : errno;
}

bool ReplacementFile::takeAttributesOf(int old)
{
    const int made = mFile.get();
    struct stat was {}, is {};
    Attributes wanted, given;
    if (::fstat(old, &was) != 0 || ::fstat(made, &is) != 0 || !attributesOf(old, wanted)
        || !attributesOf(made, given))
        return false;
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
    return ::fstat(made, &is) == 0 && attributesOf(made, given) && given == wanted && is.st_uid == was.st_uid
           && is.st_gid == was.st_gid && (is.st_mode & 07777) == (was.st_mode & 07777);
}

int ReplacementFile::exchangeWith(const std::string& name, const struct stat& replaced)
{
    // A folder that keeps every name it has would keep the temporary one.
    struct statx folder {};
    if (::statx(mFolder, "", AT_EMPTY_PATH, 0, &folder) == 0
        && (folder.stx_attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)))
        return EPERM;
    if (const int error = nameTemporarily())
        return error;
    if (::renameat2(mFolder, mTemporary.c_str(), mFolder, name.c_str(), RENAME_EXCHANGE) != 0)
        return errno;
    // What came out under the temporary name must be the file checked,
    // with no other name that would keep the old picture.
    struct stat cameOut {};
    if (!nameLeadsTo(mFolder, mTemporary, replaced, &cameOut) || cameOut.st_nlink != 1) {
        ::renameat2(mFolder, mTemporary.c_str(), mFolder, name.c_str(), RENAME_EXCHANGE);
        return ESTALE;
    }
    ::unlinkat(mFolder, mTemporary.c_str(), 0);
    mTemporary.clear();
    return 0;
}

} // namespace TamrelHost
