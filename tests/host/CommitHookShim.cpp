/*
 * Stands in front of the C library's openat for the whole test binary. A call goes to the real
 * function first; if it succeeds, the hook is active and the file is the writer's, it is counted
 * and the callback runs. This state is file-wide, so one hook can live at a time.
 */
#include "CommitHookShim.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cstdarg>
#include <cstring>

namespace {

std::atomic<bool> gActive {false};
std::function<void()> gAfterMade;
std::atomic<int> gMade {0};

// Whether an openat with `flags` of `path` makes the writer's file.
bool makesTheWritersFile(const char* path, int flags)
{
    // O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared; a nonzero test would
    // match folder opens.
    if ((flags & O_TMPFILE) == O_TMPFILE)
        return true;
    if (!(flags & O_CREAT) || !path)
        return false;
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    return std::strncmp(name, ".tamrel-png-", 12) == 0;
}

} // namespace

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    static const auto real = reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, "openat"));
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list more;
        va_start(more, flags);
        mode = static_cast<mode_t>(va_arg(more, int));
        va_end(more);
    }
    const int opened = real(folder, path, flags, mode);
    if (opened >= 0 && gActive.load() && makesTheWritersFile(path, flags)) {
        gMade.fetch_add(1);
        gAfterMade();
    }
    return opened;
}

namespace HostTest {

CommitHookShim::CommitHookShim(std::function<void()> afterMade)
{
    gAfterMade = std::move(afterMade);
    gMade = 0;
    // Set last, so that openat finds the callback in place.
    gActive = true;
}

CommitHookShim::~CommitHookShim()
{
    gActive = false;
    gAfterMade = nullptr;
}

int CommitHookShim::made()
{
    return gMade.load();
}

} // namespace HostTest
