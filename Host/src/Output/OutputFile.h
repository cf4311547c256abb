#pragma once
// A file the host writes, as PngOutput's header tells: found before the
// picture is made (OutputDestination), nothing made or named until the
// commit; then, signals waiting and the file found locked, made whole and
// put in place (ReplacementFile) or rewritten in place (InPlaceRewrite).
// Descriptors, pipes and devices are written into as the bytes come.

#include <string>
#include <vector>

#include "OutputDestination.h"

namespace TamrelHost {

class OutputFile {
public:
    // Throws what a write would, where known without writing.
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Adds (holds) bytes, may throw std::bad_alloc; false once failed.
    bool write(const void* data, size_t size);

    // Marks the output failed for `why`; the first reason is the one said.
    void fail(const std::string& why);

    // Writes out what is held and puts the file in place; throws HostError
    // naming the path, the first failure and any temporary name left.
    void commit();

    // Whether the output is the file, pipe or device open at `descriptor`.
    bool leadsTo(int descriptor) const;
    // Whether bytes of the picture went out yet (a stream's first write).
    bool begun() const { return mBegun; }

private:
    bool flushStream();
    void commitFile();
    int makeWhole();
    std::string rewrite(bool afterAnotherRun, int why);

    std::string mPath;   // as given, for messages
    OutputDestination mWhere;
    FileDescriptor mStream;   // a pipe or a device open for writing
    std::vector<char> mHeld;
    std::string mFailure;
    std::string mLeftover;   // a temporary name not removed, a folder not flushed
    bool mBegun = false;
};

} // namespace TamrelHost
