#include "FileAttributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <linux/limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>

namespace TamrelHost {

namespace {

using Attributes = std::map<std::string, std::string>;

// What a list or get call fills, into room for the largest the kernel
// gives; false on failure (a file system without extended attributes has
// none to list).
template <typename Call> bool fetch(std::string& into, const Call& call)
{
    into.resize(XATTR_SIZE_MAX);
    const ssize_t got = call(&into[0], into.size());
    into.resize(got < 0 ? 0 : static_cast<size_t>(got));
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

bool carryOverAttributes(int old, int made)
{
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

} // namespace TamrelHost
