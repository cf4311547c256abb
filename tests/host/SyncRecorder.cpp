#include "SyncRecorder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>

namespace {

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
    const ssize_t length = readlink(link.c_str(), path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : "?";
}

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fsync");
    record("fsync " + pathOf(descriptor));
    return real(descriptor);
}

// A name in the folder open at `folder`, as a path.
std::string pathIn(int folder, const char* name)
{
    return name[0] == '/' ? name : (folder == AT_FDCWD ? std::string(".") : pathOf(folder)) + "/" + name;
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
    return gCalls;
}

} // namespace HostTest
