/*
 * Remembers, under one lock, which descriptor numbers were open when record() ran and where each
 * stands now. moved() updates an entry; the two lookups, by number and by file, answer only with a
 * descriptor that can be written, else -1. Before record(), a number stands for itself and a file
 * is sought among 0, 1 and 2.
 */
#include "TamrelHost/GivenDescriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace TamrelHost {

namespace {

std::mutex gLock;
bool gRecorded = false;
std::map<int, int> gGiven;   // the number given -> where it stands now

bool isWritable(int descriptor)
{
    const int flags = descriptor >= 0 ? ::fcntl(descriptor, F_GETFL) : -1;
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && !(flags & O_PATH);
}

// Every open descriptor, from the process's descriptor folder, or by asking
// each number below the limit where that folder cannot be read.
std::map<int, int> openDescriptors()
{
    std::map<int, int> found;
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(folder);
        while (dirent* entry = ::readdir(folder)) {
            char* end = nullptr;
            const long number = std::strtol(entry->d_name, &end, 10);
            // "." and ".." hold no digits; the folder's own descriptor is closed below, so its
            // number would be stale.
            if (end != entry->d_name && *end == '\0' && number != own)
                found[static_cast<int>(number)] = static_cast<int>(number);
        }
        ::closedir(folder);
        return found;
    }
    rlimit limit {};
    const int highest = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536 ? int(limit.rlim_cur) : 65536;
    for (int descriptor = 0; descriptor < highest; ++descriptor)
        if (::fcntl(descriptor, F_GETFD) >= 0)
            found[descriptor] = descriptor;
    return found;
}

} // namespace

void GivenDescriptors::record()
{
    std::map<int, int> found = openDescriptors();
    std::lock_guard<std::mutex> lock(gLock);
    gGiven = std::move(found);
    gRecorded = true;
}

void GivenDescriptors::moved(int given, int now)
{
    std::lock_guard<std::mutex> lock(gLock);
    // Keyed by the original number: after moved(1, 5), forWriting(1) tries 5, and a second move
    // must again name 1. Unrecorded numbers are ignored.
    const auto known = gGiven.find(given);
    if (known != gGiven.end())
        known->second = now;
}

int GivenDescriptors::forWriting(int given)
{
    std::lock_guard<std::mutex> lock(gLock);
    const auto known = gGiven.find(given);
    // Once recorded, a number not open then is refused, even if something has opened it since.
    const int now = !gRecorded ? given : known == gGiven.end() ? -1 : known->second;
    return isWritable(now) ? now : -1;
}

int GivenDescriptors::forWritingTo(const struct stat& file)
{
    std::lock_guard<std::mutex> lock(gLock);
    const std::map<int, int> standard = {{0, 0}, {1, 1}, {2, 2}};
    // Lowest number first; device and inode are compared, so another name of the same file matches
    // too.
    for (const auto& given : gRecorded ? gGiven : standard) {
        struct stat info {};
        if (isWritable(given.second) && ::fstat(given.second, &info) == 0 && info.st_dev == file.st_dev
            && info.st_ino == file.st_ino)
            return given.second;
    }
    return -1;
}

} // namespace TamrelHost
