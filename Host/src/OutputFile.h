#pragma once
// A file the host writes, opened where its path leads before the picture
// is made (OutputDestination: the kernel follows the path once) and written
// through what was opened, destroying nothing it touches:
// - A new file is written to a temporary made beside its name now, and
//   renamed into place at commit, so the path holds nothing or the whole
//   file, never a part; it gets 0666 less the umask, as any new file does.
// - An existing file is replaced the same way, the new one taking its mode,
//   owner and group, after its data reached the disk (fsync), where the
//   rename loses nothing: the name in the path's folder is the very file
//   opened (not a link to it, not a mount), it has no other name, a
//   temporary can be made beside it and given its owner and group. Else,
//   and when the name no longer leads to that file at commit, the whole
//   output is held and the opened file rewritten in place at commit
//   (InPlaceRewrite). A file one may not write is refused when opened.
// - A symbolic link is followed by the kernel; the link stays. One that
//   leads to no file yet has its file made through it now, by the kernel,
//   which is written in place at commit, and removed again should the
//   picture not be written (or a signal end the process first).
// - A descriptor the process was given, named as a path (/dev/stdout,
//   /dev/fd/3, "-"), is written into where it stands: at its offset,
//   appending where it was opened to append, between the rest of what goes
//   there.
// - A pipe or a device is opened for writing at the first bytes (a pipe
//   waits there for its reader) and written into as it is.
// While a temporary exists, SIGINT, SIGTERM, SIGHUP or SIGXFSZ remove it
// before the process ends (InterruptCleanup). Every failure throws
// HostError "cannot write PATH: reason".

#include <sys/stat.h>

#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "InterruptCleanup.h"
#include "OutputDestination.h"

namespace TamrelHost {

class OutputFile {
public:
    // Opens where `path` leads, and makes the temporary of a new or
    // replaced file. Throws the HostError a write would give where that can
    // be known without writing: a folder, a socket, a name too long, a
    // link the kernel will not follow, a descriptor not given, closed or
    // read-only, a file one may not write, a new file's folder missing or
    // not writable.
    explicit OutputFile(const std::string& path);
    // Closes, and removes the temporary unless committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Adds bytes to the output; false once anything has failed. The bytes
    // are held until there are enough to write (all of them, for a file
    // rewritten in place), so this may throw std::bad_alloc.
    bool write(const void* data, size_t size);

    // Marks the output failed for `why`, unless it already failed: the
    // first reason is the one reported.
    void fail(const std::string& why);

    // Writes out what is held and puts the file in place. On any failure,
    // now or earlier, removes the temporary and throws HostError naming the
    // path and the first reason. Bytes already written into a pipe, a
    // device or a descriptor cannot be taken back.
    void commit();

    // Whether the output is the file, pipe or device open at `descriptor`.
    bool leadsTo(int descriptor) const;

private:
    enum class Way { Stream, New, Replace, InPlace, Made };

    void prepareReplacement();
    bool makeTemporary(mode_t mode);
    int streamDescriptor();
    bool flush();
    bool flushTemporary();
    void commitTemporary();
    void commitInPlace(int descriptor);
    bool takeBackTemporary();
    void abandon();

    std::string mPath;   // as given, for messages
    Way mWay = Way::Stream;
    OutputDestination mWhere;
    FileDescriptor mOpenedStream;   // a pipe or device opened for writing
    std::string mTemporary;         // its name in mWhere.folder while it exists
    FileDescriptor mTemporaryFile;
    std::vector<char> mHeld;
    std::string mFailure;
    InterruptCleanup mCleanup;
};

} // namespace TamrelHost
