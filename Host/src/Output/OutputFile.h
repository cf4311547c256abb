#pragma once
// A file the host writes (PngOutput, whose header says what is written
// where), found before the picture is made (OutputDestination) and
// written through what was found. Until the commit nothing is made or
// named in any folder. At the commit, signals waiting (CommitSignals),
// a new file or a file of one name is made whole and put in place
// (ReplacementFile); anything else is rewritten in place (InPlaceRewrite).
// Descriptors, pipes and devices are written into as the bytes come.

#include <string>
#include <vector>

#include "OutputDestination.h"

namespace TamrelHost {

class ReplacementFile;

class OutputFile {
public:
    // Finds where `path` leads; throws the HostError a write would give
    // where that can be known without writing (OutputDestination).
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Adds bytes to the output; false once anything has failed. A file's
    // bytes are held until the commit, a stream's until there are enough
    // to write, so this may throw std::bad_alloc.
    bool write(const void* data, size_t size);

    // Marks the output failed for `why`, unless it already failed: the
    // first reason is the one reported.
    void fail(const std::string& why);

    // Writes out what is held and puts the file in place. On any failure,
    // now or earlier, throws HostError naming the path and the first
    // reason, and any temporary name left. Bytes already written into a
    // stream cannot be taken back.
    void commit();

    // Whether the output is the file, pipe or device open at `descriptor`.
    bool leadsTo(int descriptor) const;

private:
    bool isStream() const;
    bool flushStream();
    void commitFile();
    int writeHeld(int descriptor);
    void linkNewFile();
    bool replaceWhole();
    void rewrite();
    void noteLeftover(const ReplacementFile& file);

    std::string mPath;   // as given, for messages
    OutputDestination mWhere;
    FileDescriptor mStream;   // a pipe or a device open for writing
    std::vector<char> mHeld;
    std::string mFailure;
    std::string mLeftover;   // a temporary name that could not be removed
};

} // namespace TamrelHost
