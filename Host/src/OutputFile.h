#pragma once
// A file the host writes, put where its path leads and destroying nothing
// it touches:
// - A new file is written to a temporary beside its name and renamed into
//   place at commit, so the path holds nothing or the whole file, never a
//   part; it gets 0666 less the umask, as any new file does.
// - An existing regular file is replaced the same way, the new one taking
//   its mode, owner and group, after its data reached the disk (fsync).
//   Where no temporary can be made beside it (a folder one may not write)
//   or the rename would lose what cannot be kept (its owner or group, a
//   second hard link), the whole output is held in memory and written into
//   the file itself at commit. A file one may not write is refused.
// - A symbolic link is followed to what it names (a chain of them, or a
//   target not made yet); the link stays.
// - An open descriptor named as a path (/dev/stdout, /dev/fd/3, "-") is
//   written into where it stands: at its offset, appending where it was
//   opened to append, between the rest of what goes there.
// - A pipe or a device is opened as it is and written into.
// While a temporary exists, Ctrl-C, SIGTERM or SIGHUP remove it before the
// process ends (InterruptCleanup). Every failure throws HostError
// "cannot write PATH: reason".

#include <string>
#include <vector>

#include "InterruptCleanup.h"
#include "OutputDestination.h"

namespace TamrelHost {

class OutputFile {
public:
    // Throws the HostError a write to `path` would give where that can be
    // known without writing: a folder, a socket, a name too long, a loop
    // of links, a closed or read-only descriptor, a file one may not write,
    // a new file's folder missing or not writable (a temporary is made and
    // removed at once). A pipe or a device is not opened: opening a pipe
    // waits for a reader, and the reader would take the early open and
    // close for the whole output; only its write permission is looked at.
    // Leaves nothing behind.
    static void check(const std::string& path);

    // Opens where `path` leads: the temporary beside the file, the pipe or
    // device itself (a pipe waits here for its reader), or nothing yet for
    // a file written in place. Throws HostError naming `path`.
    explicit OutputFile(const std::string& path);
    // Closes, and removes the temporary unless committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Adds bytes to the output; false once anything has failed. The bytes
    // are held until there are enough to write (all of them, for a file
    // written in place), so this may throw std::bad_alloc.
    bool write(const void* data, size_t size);

    // Marks the output failed for `why`, unless it already failed: the
    // first reason is the one reported.
    void fail(const std::string& why);

    // Writes out what is held and puts the file in place. On any failure,
    // now or earlier, removes the temporary and throws HostError naming the
    // path and the first reason. Bytes already written into a pipe, a
    // device or a descriptor cannot be taken back.
    void commit();

private:
    enum class Way { Replace, InPlace, Stream };

    void openReplacement(const OutputDestination& where);
    bool flush();
    void commitReplacement();
    void commitInPlace();
    void abandon();

    std::string mPath;       // as given, for messages
    std::string mTarget;     // the regular file, links followed
    std::string mTemporary;  // beside mTarget while it exists
    Way mWay = Way::Replace;
    int mDescriptor = -1;
    bool mOwnsDescriptor = true;
    std::vector<char> mHeld;
    std::string mFailure;
    InterruptCleanup mCleanup;
};

} // namespace TamrelHost
