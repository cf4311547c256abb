// libFuzzer entry: each input becomes a file, read as a picture through the
// host's public reader. A refusal (HostError) is a fine outcome; a crash, a
// sanitizer report or any other exception is a find.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TamrelHost/HostError.h"
#include "TamrelHost/PngIO.h"

namespace {

// One in-memory file for the whole run, rewritten for each input; the
// reader opens it by its /proc path like any other.
struct MemoryFile {
    int descriptor = memfd_create("png-reader-fuzzer", 0);
    std::string path = "/proc/self/fd/" + std::to_string(descriptor);

    void hold(const uint8_t* data, size_t size) const
    {
        if (descriptor < 0 || ftruncate(descriptor, 0) != 0)
            std::abort();
        size_t written = 0;
        while (written < size) {
            const ssize_t now = pwrite(descriptor, data + written, size - written, static_cast<off_t>(written));
            if (now <= 0)
                std::abort();
            written += static_cast<size_t>(now);
        }
    }
};

// The driver's usual limit, given as the side and the largest frame so that
// no GL context is asked for it.
const int largestSide = 16384;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MemoryFile file;
    file.hold(data, size);
    try {
        TamrelHost::readPng(file.path, TamrelHost::Depth::Sixteen, 0, largestSide, largestSide);
    } catch (const TamrelHost::HostError&) {
    }
    return 0;
}
