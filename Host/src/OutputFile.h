#pragma once
// A file the host writes, found where its path leads before the picture
// is made (OutputDestination) and written through what was found. Until
// the commit nothing is made or named in any folder: a process that ends
// before it, however it ends, leaves every folder as it was. At the
// commit, with the signals that would end the process waiting
// (CommitSignals), one decision is taken on what is there then:
// - A new file is made unnamed in the folder (ReplacementFile), written,
//   flushed, and linked to its name only if the name is still free; it
//   gets 0666 less the umask, as any new file does.
// - An existing file is replaced the same way, by an exchange checked to
//   land on the file found, only where nothing is lost: its name still
//   leads to it and it has no other, and its owner, group, mode and
//   extended attributes (access lists among them) can all be given to
//   the new one (FileAttributes).
// - Everything else is rewritten in place through the descriptor found
//   (InPlaceRewrite): other names, a mount, attributes that cannot be
//   given, an append-only folder, a name moved elsewhere meanwhile.
// - A symbolic link that led to no file gets its file now, made through
//   it by the kernel, and written in place; should that fail, the file is
//   removed if it is the very one this process made.
// - A descriptor the process was given (/dev/stdout, /dev/fd/3, "-"), a
//   pipe or a device is written into as the bytes come, as it stands.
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
