/*
 * Puts its own fsync, fdatasync, rename, renameat, renameat2 and linkat in front of the C
 * library's, notes each call as a line of text and passes it on. Flushes and renameat2 first ask
 * FileSystemShim, which can make them fail without the real call. The list and the on/off switch
 * are shared by the whole process, so recorders must not overlap: a second one clears the first
 * one's list, and whichever ends first stops the recording.
 */
#include "SyncRecorder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "FileSystemShim.h"

namespace {

// Guards both the switch and the list, since the calls may come from several threads.
std::mutex gLock;
bool gRecording = false;
std::vector<std::string> gCalls;

void record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(gLock);
    if (gRecording)
        gCalls.push_back(call);
}

std::string pathOf(int descriptor)
{
    char path[PATH_MAX] = {0};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    // readlink adds no terminator, so the string is built from the returned length. A descriptor
    // without a readable link gives "?".
    const ssize_t length = readlink(link.c_str(), path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : "?";
}

template <typename Function> Function next(const char* name)
{
    // RTLD_NEXT looks past this binary's own definition; calling the function by name would come
    // back here endlessly.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A flush, recorded, then failed as a FileSystemShim says or made.
int flush(const char* what, int (*real)(int), int descriptor)
{
    record(std::string(what) + " " + pathOf(descriptor));
    // A non-zero answer is the errno value to report, and the real flush is then skipped.
    if (const int error = HostTest::FileSystemShim::beforeSync(descriptor)) {
        errno = error;
        return -1;
    }
    return real(descriptor);
}

// A name in the folder open at `folder`, as a path; an empty name is the
// descriptor's own file (AT_EMPTY_PATH).
std::string pathIn(int folder, const char* name)
{
    if (name[0] == '\0')
        return pathOf(folder);
    // With the folder open at /tmp/a, "b" gives "/tmp/a/b"; with AT_FDCWD, which is no real
    // descriptor, it gives "./b".
    return name[0] == '/' ? name : (folder == AT_FDCWD ? std::string(".") : pathOf(folder)) + "/" + name;
}

} // namespace

extern "C" int fsync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fsync");
    return flush("fsync", real, descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    return flush("fdatasync", real, descriptor);
}

extern "C" int rename(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    record(std::string("rename ") + from + " " + to);
    return real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    record("rename " + pathIn(fromFolder, from) + " " + pathIn(toFolder, to));
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    record("rename " + pathIn(fromFolder, from) + " " + pathIn(toFolder, to));
    // The flags are passed along, so a failure can depend on them.
    if (const int error = HostTest::FileSystemShim::beforeRename(flags)) {
        errno = error;
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    // A descriptor's link in /proc/self/fd, followed: the file it names.
    const std::string ownLinks = "/proc/self/fd/";
    // rfind from position 0 is a prefix test: with the follow flag, "/proc/self/fd/7" is recorded
    // as the path of descriptor 7.
    const bool ownLink = (flags & AT_SYMLINK_FOLLOW) && std::string(from).rfind(ownLinks, 0) == 0;
    const std::string source = ownLink ? pathOf(std::atoi(from + ownLinks.size())) : pathIn(fromFolder, from);
    record("link " + source + " " + pathIn(toFolder, to));
    return real(fromFolder, from, toFolder, to, flags);
}

namespace HostTest {

SyncRecorder::SyncRecorder()
{
    std::lock_guard<std::mutex> lock(gLock);
    gCalls.clear();
    gRecording = true;
}

SyncRecorder::~SyncRecorder()
{
    std::lock_guard<std::mutex> lock(gLock);
    gRecording = false;
}

std::vector<std::string> SyncRecorder::calls() const
{
    std::lock_guard<std::mutex> lock(gLock);
    // Returns a copy made under the lock, so later calls cannot change it.
    return gCalls;
}

} // namespace HostTest
