#pragma once
// A file the host writes, found where its path leads before the picture
// is made (OutputDestination) and written through what was found. Until
// the commit nothing is made or named in any folder, so a process that
// ends before it, however it ends, leaves every folder as it was. At the
// commit, signals waiting (CommitSignals), one decision is taken on what
// is there then:
// - a new file is made unnamed, written, flushed and linked to its name if
//   the name is still free (ReplacementFile), 0666 less the umask;
// - an existing file is replaced so too, swapped in where nothing is lost:
//   its name still leads to it alone, and its owner, group, mode and
//   extended attributes all go over to the new one;
// - everything else is rewritten in place through the descriptor found
//   (InPlaceRewrite), a file made through a link that led to no file
//   included (removed again on failure, if it is the one made);
// - a descriptor the process was given, a pipe or a device is written
//   into as the bytes come, as it stands.
// Every failure throws HostError "cannot write PATH: reason".

#include <string>
#include <vector>

#include "OutputDestination.h"

namespace TamrelHost {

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
    // reason. Bytes already written into a stream cannot be taken back.
    void commit();

    // Whether the output is the file, pipe or device open at `descriptor`.
    bool leadsTo(int descriptor) const;

private:
    bool isStream() const;
    int streamDescriptor();
    int writeHeld(int descriptor);
    bool flushStream();
    void commitFile();
    void linkNewFile();
    bool replaceWhole();
    bool openThroughLink();
    void rewrite();

    std::string mPath;   // as given, for messages
    OutputDestination mWhere;
    FileDescriptor mStream;   // a pipe or a device open for writing
    bool mMadeThroughLink = false;
    std::vector<char> mHeld;
    std::string mFailure;
};

} // namespace TamrelHost
