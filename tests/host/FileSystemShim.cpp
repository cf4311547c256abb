/*
 * Stands in front of the C library's fallocate, pwrite, openat, ftruncate and flistxattr, so that
 * tests can make them fail on demand. While a FileSystemShim lives, each wrapper consults the
 * shared gBehaviour and either sets errno and fails or passes the call to the real function;
 * otherwise it just passes it on. Renames and syncs are not wrapped: beforeRename and beforeSync
 * return the error their caller is to act on. The state is global and unlocked, so shims must not
 * overlap.
 */
#include "FileSystemShim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cerrno>

namespace {

bool gActive = false;
bool gSwapped = false;
HostTest::FileSystemShim::Behaviour gBehaviour;
size_t gFallocateCalls = 0;
int gWrites = 0;

// Looks past this definition to the next one of that name; calling the function by name would come
// back to the wrapper for ever.
template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fallocate(int descriptor, int mode, off_t offset, off_t length)
{
    static const auto real = next<int (*)(int, int, off_t, off_t)>("fallocate");
    // Answers are used up in call order. With {0, ENOSPC} the first call is real, the second fails
    // and later ones are real again.
    if (gActive && gFallocateCalls < gBehaviour.fallocateAnswers.size()) {
        const int answer = gBehaviour.fallocateAnswers[gFallocateCalls++];
        if (answer != 0) {
            errno = answer;
            return -1;
        }
    }
    return real(descriptor, mode, offset, length);
}

extern "C" ssize_t pwrite(int descriptor, const void* data, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (!gActive)
        return real(descriptor, data, count, offset);
    if (gBehaviour.signalAtFirstWrite != 0 && gWrites == 0)
        raise(gBehaviour.signalAtFirstWrite);
    // Imitates a disk that fills up. With failsFrom 100, 60 bytes at offset 80 are cut to a short
    // write of 20, and the next write, at 100, fails.
    if (gBehaviour.failsFrom >= 0 && offset + static_cast<long long>(count) > gBehaviour.failsFrom) {
        if (offset >= gBehaviour.failsFrom) {
            errno = gBehaviour.error;
            return -1;
        }
        count = static_cast<size_t>(gBehaviour.failsFrom - offset);
    }
    const ssize_t written = real(descriptor, data, count, offset);
    gWrites += written > 0;
    return written;
}

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    // The mode argument exists only with these flags. O_TMPFILE includes the O_DIRECTORY bit, so
    // all its bits are compared; a plain test would also match the opening of a folder.
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (gActive && gBehaviour.noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(folder, path, flags, mode);
}

extern "C" int ftruncate(int descriptor, off_t length)
{
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    if (gActive && gBehaviour.ftruncateError != 0) {
        errno = gBehaviour.ftruncateError;
        return -1;
    }
    return real(descriptor, length);
}

extern "C" ssize_t flistxattr(int descriptor, char* list, size_t size)
{
    static const auto real = next<ssize_t (*)(int, char*, size_t)>("flistxattr");
    // After an exchange its own error comes first, if set; otherwise the general one holds, and 0
    // goes to the real call.
    const int error = !gActive ? 0 : gSwapped && gBehaviour.listAttributesErrorAfterSwap != 0
                                         ? gBehaviour.listAttributesErrorAfterSwap
                                         : gBehaviour.listAttributesError;
    if (error != 0) {
        errno = error;
        return -1;
    }
    return real(descriptor, list, size);
}

namespace HostTest {

FileSystemShim::FileSystemShim(const Behaviour& behaviour)
{
    gBehaviour = behaviour;
    gFallocateCalls = 0;
    gWrites = 0;
    gSwapped = false;
    gActive = true;
}

FileSystemShim::~FileSystemShim()
{
    gActive = false;
    gBehaviour = Behaviour();
}

int FileSystemShim::beforeRename(unsigned int flags)
{
    if (!gActive || !(flags & RENAME_EXCHANGE))
        return 0;
    // Noted before the rename itself runs, on the strength of returning 0.
    gSwapped = gBehaviour.exchangeError == 0;
    return gBehaviour.exchangeError;
}

int FileSystemShim::writes()
{
    return gWrites;
}

int FileSystemShim::beforeSync(int descriptor)
{
    if (!gActive)
        return 0;
    if (gBehaviour.atFirstSync) {
        // Emptied before it is called, so a sync made by the callback itself does not start it
        // again.
        const std::function<void()> due = std::move(gBehaviour.atFirstSync);
        gBehaviour.atFirstSync = nullptr;
        due();
    }
    struct stat file {};
    if (gBehaviour.folderSyncError != 0 && fstat(descriptor, &file) == 0 && S_ISDIR(file.st_mode))
        return gBehaviour.folderSyncError;
    return gBehaviour.syncError;
}

} // namespace HostTest
