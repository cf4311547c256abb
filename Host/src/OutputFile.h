#pragma once
// A file the host writes, put where its path leads. A regular file (or a
// name not taken yet) is written to a temporary file in the same folder and
// renamed into place at commit, so the path holds the old file or the whole
// new one, never a part. A symbolic link (a chain of them, relative or not,
// or one whose target does not exist yet) is followed first: the file it
// leads to is replaced that way and the link stays. A pipe, a device or
// anything else that is neither a folder nor a regular file is opened as it
// is and written into, as any program writes to it.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace TamrelHost {

class OutputFile {
public:
    // Throws the HostError a write to `path` would give where that can be
    // known without writing: `path` (or what its links lead to) a folder,
    // its folder missing or not writable, a loop of links. For a regular
    // file the temporary is made and removed at once. A pipe or a device is
    // not opened: opening a pipe waits for a reader, and the reader would
    // take the early open and close for the whole output; only its write
    // permission is looked at, and what opening or writing it gives shows
    // when the file is written. Leaves nothing behind.
    static void check(const std::string& path);

    // Opens where `path` leads: the temporary beside the file, or the pipe
    // or device itself (a pipe waits here for its reader). Throws HostError
    // naming `path`.
    explicit OutputFile(const std::string& path);
    // Closes, and removes the temporary unless committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Adds bytes to the output; false once anything has failed.
    bool write(const void* data, size_t size);

    // Marks the output failed for `why`, unless it already failed: the
    // first reason is the one reported.
    void fail(const std::string& why);

    // Writes out what is held, closes and renames the temporary into place.
    // On any failure, now or earlier, removes the temporary and throws
    // HostError naming the path and the first reason. Bytes already written
    // into a pipe or a device cannot be taken back.
    void commit();

private:
    bool flush();
    void abandon();

    std::string mPath;       // as given, for messages
    std::string mTarget;     // the regular file to replace, links followed
    std::string mTemporary;  // beside mTarget; empty when writing in place
    mode_t mMode = 0644;
    int mDescriptor = -1;
    std::vector<char> mHeld;
    std::string mFailure;
};

} // namespace TamrelHost
