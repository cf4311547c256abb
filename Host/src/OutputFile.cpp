#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "InPlaceRewrite.h"
#include "TamrelHost/HostError.h"
#include "WholeWrites.h"
#include "WriteSignals.h"

namespace TamrelHost {

namespace {

// Bytes gathered before they go out in one write.
constexpr size_t kHeldBytes = 64 * 1024;

HostError cannotWrite(const std::string& path, const std::string& why)
{
    return HostError(cannotWriteMessage(path, why));
}

std::string reasonOf(int error)
{
    return std::strerror(error);
}

// A name no other writer is likely to have taken: O_EXCL makes sure, so it
// need not be secret.
std::string temporaryName()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned long long> made {0};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long long process = static_cast<unsigned long long>(::getpid());
    unsigned long long mixed =
        (static_cast<unsigned long long>(now.tv_nsec) ^ process << 32 ^ made.fetch_add(1)) * 0x9E3779B97F4A7C15ull;
    std::string name = ".tamrel-png-";
    for (int letter = 0; letter < 6; ++letter, mixed /= sizeof(kLetters) - 1)
        name += kLetters[mixed % (sizeof(kLetters) - 1)];
    return name;
}

// Gives the temporary `descriptor` the owner, group and mode of the file
// it replaces; false when that is not allowed.
bool takeOverOwnership(int descriptor, const struct stat& replaced)
{
    struct stat made {};
    if (::fstat(descriptor, &made) != 0)
        return false;
    if ((made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid)
        && ::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(descriptor, replaced.st_mode & 07777) == 0;
}

// Whether the file open at `file` is mounted on its own (a bind mount of
// one file), which no rename can replace.
bool isMountRoot(int file, int folder)
{
    struct statx own {}, parent {};
    if (::statx(file, "", AT_EMPTY_PATH, STATX_MNT_ID, &own) != 0)
        return false;
    if ((own.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (own.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return true;
    return (own.stx_mask & STATX_MNT_ID) && ::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &parent) == 0
           && (parent.stx_mask & STATX_MNT_ID) && parent.stx_mnt_id != own.stx_mnt_id;
}

// The folder's entry for a renamed file on the disk too. A folder that
// cannot be flushed (or read) costs nothing but this guarantee.
void syncFolder(int folder)
{
    const FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.isOpen())
        ::fsync(readable.get());
}

} // namespace

OutputFile::OutputFile(const std::string& path) : mPath(path), mWhere(OutputDestination::open(path))
{
    switch (mWhere.kind) {
    case OutputDestination::Given:
    case OutputDestination::Stream: mWay = Way::Stream; return;
    case OutputDestination::Missing:
        mWay = Way::New;
        if (!makeTemporary(0666))
            throw cannotWrite(path, reasonOf(errno));
        return;
    case OutputDestination::Made:
        mWay = Way::Made;
        if (mWhere.folder.isOpen())
            mCleanup.removeOnSignal(mWhere.folder.get(), mWhere.name);
        return;
    case OutputDestination::Regular: prepareReplacement(); return;
    }
}

// A rename would lose the file's other names, its mount, or its owner and
// group; the file is then rewritten in place.
void OutputFile::prepareReplacement()
{
    mWay = Way::InPlace;
    const int folder = mWhere.folder.get();
    const bool renameLandsOnIt = mWhere.folder.isOpen() && mWhere.info.st_nlink == 1
                                 && nameLeadsTo(folder, mWhere.name, mWhere.info)
                                 && !isMountRoot(mWhere.file.get(), folder);
    if (!renameLandsOnIt)
        return;
    if (makeTemporary(0600) && takeOverOwnership(mTemporaryFile.get(), mWhere.info)) {
        mWay = Way::Replace;
        return;
    }
    abandon();
}

// The temporary beside the name, made with `mode` (less the umask) and
// named to the signal cleanup before a signal can come between. False with
// errno set when it cannot be made.
bool OutputFile::makeTemporary(mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName();
        const InterruptCleanup::Hold hold;
        const int made = ::openat(mWhere.folder.get(), name.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (made >= 0) {
            mTemporary = name;
            mTemporaryFile.reset(made);
            mCleanup.removeOnSignal(mWhere.folder.get(), name);
            return true;
        }
        if (errno != EEXIST && errno != EINTR)
            return false;
    }
    errno = EEXIST;
    return false;
}

OutputFile::~OutputFile()
{
    abandon();
}

bool OutputFile::write(const void* data, size_t size)
{
    if (!mFailure.empty())
        return false;
    const char* bytes = static_cast<const char*>(data);
    mHeld.insert(mHeld.end(), bytes, bytes + size);
    const bool holdsAll = mWay == Way::InPlace || mWay == Way::Made;
    return holdsAll || mHeld.size() < kHeldBytes || flush();
}

void OutputFile::fail(const std::string& why)
{
    if (mFailure.empty())
        mFailure = why.empty() ? "write failed" : why;
}

bool OutputFile::leadsTo(int descriptor) const
{
    struct stat other {};
    return mWhere.kind != OutputDestination::Missing && ::fstat(descriptor, &other) == 0 && sameFile(other, mWhere.info);
}

// Where streamed bytes go: the given descriptor, or the pipe or device
// opened now, from what the kernel found at the path.
int OutputFile::streamDescriptor()
{
    if (mWhere.kind == OutputDestination::Given)
        return mWhere.given;
    if (!mOpenedStream.isOpen())
        mOpenedStream.reset(reopen(mWhere.file.get(), O_WRONLY | O_NOCTTY));
    return mOpenedStream.get();
}

bool OutputFile::flush()
{
    if (mFailure.empty() && !mHeld.empty()) {
        WriteSignals signals;
        const int descriptor = mWay == Way::Stream ? streamDescriptor() : mTemporaryFile.get();
        if (descriptor < 0 || !writeAll(descriptor, mHeld.data(), mHeld.size(), signals))
            fail(reasonOf(errno));
    }
    mHeld.clear();
    return mFailure.empty();
}

void OutputFile::commit()
{
    if (mFailure.empty()) {
        switch (mWay) {
        case Way::Stream:
            if (flush() && mOpenedStream.close() != 0)
                fail(reasonOf(errno));
            break;
        case Way::New:
        case Way::Replace: commitTemporary(); break;
        case Way::InPlace:
        case Way::Made: commitInPlace(mWhere.file.get()); break;
        }
    }
    if (!mFailure.empty()) {
        abandon();
        throw cannotWrite(mPath, mFailure);
    }
}

void OutputFile::commitTemporary()
{
    // The data reaches the disk before the new name does: a power cut
    // leaves the old file or the whole new one.
    if (flush() && ::fsync(mTemporaryFile.get()) != 0 && errno != EINVAL)
        fail(reasonOf(errno));
    if (mTemporaryFile.close() != 0)
        fail(reasonOf(errno));
    if (!mFailure.empty())
        return;
    const int folder = mWhere.folder.get();
    int error = 0;
    {
        const InterruptCleanup::Hold hold;
        // A replaced file's name still leads to the file opened, and to it
        // alone; else the rename would put the picture somewhere else.
        struct stat named {};
        const bool landsOnIt = mWay == Way::New
                               || (nameLeadsTo(folder, mWhere.name, mWhere.info, &named) && named.st_nlink == 1);
        if (!landsOnIt)
            error = ENOENT;
        else if (::renameat(folder, mTemporary.c_str(), folder, mWhere.name.c_str()) != 0)
            error = errno;
        else {
            mCleanup.forget();
            mTemporary.clear();
        }
    }
    if (error == 0) {
        syncFolder(folder);
        return;
    }
    const bool elsewhere = mWay == Way::Replace && (error == ENOENT || error == EBUSY || error == EXDEV);
    if (!elsewhere) {
        fail(reasonOf(error));
        return;
    }
    if (takeBackTemporary())
        commitInPlace(mWhere.file.get());
}

// The temporary's bytes held again and the temporary gone, for a file that
// is rewritten in place after all.
bool OutputFile::takeBackTemporary()
{
    const FileDescriptor temporary(
        ::openat(mWhere.folder.get(), mTemporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!temporary.isOpen() || ::fstat(temporary.get(), &info) != 0) {
        fail(reasonOf(errno));
        return false;
    }
    mHeld.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < mHeld.size()) {
        const ssize_t got = ::pread(temporary.get(), mHeld.data() + done, mHeld.size() - done,
                                    static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            fail(reasonOf(got < 0 ? errno : EIO));
            return false;
        }
        done += static_cast<size_t>(got);
    }
    abandon();
    return true;
}

void OutputFile::commitInPlace(int descriptor)
{
    // A file made for the picture is kept once written, whatever signal
    // comes then.
    const InterruptCleanup::Hold hold;
    const RewriteOutcome outcome = rewriteInPlace(descriptor, mHeld.data(), mHeld.size());
    mHeld.clear();
    // A file made for this picture is removed on failure: it holds no part.
    const bool partial = outcome.partial && mWay != Way::Made;
    if (outcome.error != 0)
        fail(reasonOf(outcome.error) + (partial ? " (the file may hold part of the new picture)" : ""));
    else if (mWay == Way::Made) {
        mCleanup.forget();
        mWay = Way::InPlace;
    }
}

void OutputFile::abandon()
{
    mTemporaryFile.reset();
    if (!mTemporary.empty())
        ::unlinkat(mWhere.folder.get(), mTemporary.c_str(), 0);
    mTemporary.clear();
    // A file made through a link and not written is taken away again, if
    // its name still leads to it.
    if (mWay == Way::Made && mWhere.folder.isOpen() && nameLeadsTo(mWhere.folder.get(), mWhere.name, mWhere.info))
        ::unlinkat(mWhere.folder.get(), mWhere.name.c_str(), 0);
    mWay = mWay == Way::Made ? Way::InPlace : mWay;
    mCleanup.forget();
    mOpenedStream.reset();
}

} // namespace TamrelHost
