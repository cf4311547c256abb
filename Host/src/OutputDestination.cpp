/*
 * Turns an output path into open descriptors plus a status, so that what is written later cannot
 * be led elsewhere by a rename. A path naming a descriptor is looked up among the given ones;
 * another is first opened as a path only, and the status of what was found decides how it is kept.
 * When nothing is found, findMissing keeps the folder and name for later, or makes the file at the
 * far end of a dangling link. Failures become a HostError built from errno, so errno must be read
 * before another call can change it.
 */
#include "OutputDestination.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TamrelHost/GivenDescriptors.h"
#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

constexpr int kNotADescriptorName = -1;

// Builds the error without throwing it; callers write the throw themselves. The error number comes
// as an argument because some refusals are chosen here, such as EBADF, and not left in errno by a
// call.
HostError cannotWrite(const std::string& path, int error)
{
    return HostError(cannotWriteMessage(path, std::strerror(error)));
}

// Splits at the last slash: "a/b.png" gives "a", "/b.png" gives "/", and a bare "b.png" gives "."
// so that the result can be opened as a folder.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path ending in a slash gives an empty name, which findMissing refuses with ENOENT.
std::string nameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `text` as a descriptor number: decimal digits, no sign, no leading zero.
int descriptorNumber(const std::string& text)
{
    // Nine digits at most keep the value below the limit of a 32-bit int, so std::stoi cannot
    // throw. "0" passes, while "01" is refused and its path is then opened like an ordinary one.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos
        || (text.size() > 1 && text[0] == '0'))
        return kNotADescriptorName;
    return std::stoi(text);
}

// The descriptor `path` names as a shell does, or kNotADescriptorName.
int namedDescriptor(const std::string& path)
{
    if (path == "-")
        return STDOUT_FILENO;
    std::string plain;   // doubled slashes taken as one
    for (const char c : path)
        if (c != '/' || plain.empty() || plain.back() != '/')
            plain += c;
    if (plain == "/dev/stdin")
        return STDIN_FILENO;
    if (plain == "/dev/stdout")
        return STDOUT_FILENO;
    if (plain == "/dev/stderr")
        return STDERR_FILENO;
    // For "/dev//fd/3" the collapsed path gives the folder "/dev/fd" and the name "3", hence
    // descriptor 3.
    const std::string folder = folderOf(plain);
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd";
    if (folder == "/dev/fd" || folder == "/proc/self/fd" || folder == "/proc/thread-self/fd" || folder == own)
        return descriptorNumber(nameOf(plain));
    return kNotADescriptorName;
}

// A given descriptor that can be written into as it stands.
int givenForWriting(const std::string& path, int number)
{
    const int given = GivenDescriptors::find(number);
    if (given < 0)
        throw cannotWrite(path, EBADF);
    const int flags = ::fcntl(given, F_GETFL);
    if (flags < 0)
        throw cannotWrite(path, errno);
    // A descriptor opened with O_PATH is tested apart from the access mode, since it cannot be
    // written through whatever that mode says.
    if ((flags & O_ACCMODE) == O_RDONLY || (flags & O_PATH))
        throw cannotWrite(path, EBADF);
    return given;
}

int openFolder(const std::string& path)
{
    return openRetrying(AT_FDCWD, folderOf(path), O_PATH | O_DIRECTORY);
}

// Where the kernel says the file open at `file` is, when its name there
// still leads to it: for removing a file made through a link.
void locateMade(OutputDestination& where)
{
    char found[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(where.file.get());
    const ssize_t length = ::readlink(self.c_str(), found, sizeof(found));
    // readlink adds no terminating null, and a result that fills the buffer may have been cut
    // short. Text without a leading slash, as for a pipe, is no path to a folder.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(found) || found[0] != '/')
        return;
    const std::string path(found, static_cast<size_t>(length));
    FileDescriptor folder(openFolder(path));
    // The text from the kernel may be out of date, so folder and name are kept only if they lead
    // to the same inode; otherwise both stay unset.
    if (folder.isOpen() && nameLeadsTo(folder.get(), nameOf(path), where.info)) {
        where.folder = std::move(folder);
        where.name = nameOf(path);
    }
}

// Nothing at the end of `path`: a new file's folder, or the file a link
// that leads nowhere yet has made through it, by the kernel, as a shell's
// `>` makes it. False when something came to the name meanwhile.
bool findMissing(const std::string& path, OutputDestination& where)
{
    where.folder.reset(openFolder(path));
    if (!where.folder.isOpen())
        throw cannotWrite(path, errno);
    where.name = nameOf(path);
    if (where.name.empty())
        throw cannotWrite(path, ENOENT);
    struct stat entry {};
    // AT_SYMLINK_NOFOLLOW looks at the entry itself, which tells a free name from a link whose
    // target is missing.
    if (::fstatat(where.folder.get(), where.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            throw cannotWrite(path, errno);
        where.kind = OutputDestination::Missing;
        return true;
    }
    if (!S_ISLNK(entry.st_mode))
        return false;
    // There is no O_EXCL, because that would refuse to go through the link. O_NONBLOCK keeps the
    // open from waiting for a reader if a pipe has appeared at the target meanwhile.
    const int made = openRetrying(where.folder.get(), where.name, O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK, 0666);
    if (made < 0)
        throw cannotWrite(path, errno);
    where.kind = OutputDestination::Made;
    where.file.reset(made);
    where.folder.reset();
    if (::fstat(made, &where.info) != 0)
        throw cannotWrite(path, errno);
    if (!S_ISREG(where.info.st_mode))
        throw cannotWrite(path, EEXIST);
    locateMade(where);
    return true;
}

} // namespace

bool sameFile(const struct stat& a, const struct stat& b)
{
    // Inode numbers repeat across file systems, so the device has to match too.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool nameLeadsTo(int folder, const std::string& name, const struct stat& file, struct stat* named)
{
    struct stat found {};
    named = named ? named : &found;
    return ::fstatat(folder, name.c_str(), named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(*named, file);
}

int openRetrying(int folder, const std::string& path, int flags, mode_t mode)
{
    int descriptor;
    do
        descriptor = ::openat(folder, path.c_str(), flags | O_CLOEXEC, mode);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

int reopen(int pathOnly, int flags)
{
    // Goes through the descriptor's entry in /proc to get a new one with other access, and reaches
    // the same file even if its path has since changed.
    return openRetrying(AT_FDCWD, "/proc/self/fd/" + std::to_string(pathOnly), flags);
}

std::string cannotWriteMessage(const std::string& path, const std::string& why)
{
    return "cannot write " + (path == "-" ? std::string("standard output") : printablePath(path)) + ": " + why;
}

OutputDestination OutputDestination::open(const std::string& path)
{
    OutputDestination where;
    const int number = namedDescriptor(path);
    if (number != kNotADescriptorName) {
        where.kind = Given;
        where.given = givenForWriting(path, number);
        if (::fstat(where.given, &where.info) != 0)
            throw cannotWrite(path, errno);
        return where;
    }
    // A few tries, for a name that comes or goes between the looks.
    for (int attempt = 0;; ++attempt) {
        // O_PATH needs no permission on the file itself, does not wait on a pipe and does not
        // start a device, so the type can be learnt before a real open.
        const int opened = openRetrying(AT_FDCWD, path, O_PATH);
        if (opened < 0) {
            if (errno != ENOENT)
                throw cannotWrite(path, errno);
            if (findMissing(path, where))
                return where;
            // Attempts count from 0, so EAGAIN is thrown after the fourth look that found the name
            // taken again.
            if (attempt == 3)
                throw cannotWrite(path, EAGAIN);
            continue;
        }
        where.file.reset(opened);
        break;
    }
    if (::fstat(where.file.get(), &where.info) != 0)
        throw cannotWrite(path, errno);
    const mode_t type = where.info.st_mode;
    if (S_ISDIR(type))
        throw HostError(cannotWriteMessage(path, "it is a folder"));
    if (S_ISSOCK(type))
        throw cannotWrite(path, ENXIO);
    if (!S_ISREG(type)) {
        where.kind = Stream;
        // Tests the open file itself against the effective ids. EINVAL and ENOSYS mean the check
        // is not supported here, which says nothing about permission, so they are let through.
        if (::faccessat(where.file.get(), "", W_OK, AT_EMPTY_PATH | AT_EACCESS) != 0 && errno != EINVAL
            && errno != ENOSYS)
            throw cannotWrite(path, errno);
        return where;
    }
    where.kind = Regular;
    where.file.reset(reopen(where.file.get(), O_WRONLY | O_NOCTTY));
    // The flags hold no O_TRUNC, so the old content is still whole after this open.
    if (!where.file.isOpen())
        throw cannotWrite(path, errno);
    where.folder.reset(openFolder(path));
    where.name = nameOf(path);
    // Unlike in findMissing, a folder that cannot be opened is no failure here, as the file itself
    // is already open for writing.
    return where;
}

} // namespace TamrelHost
