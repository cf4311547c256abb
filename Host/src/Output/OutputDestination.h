#pragma once
// What an output path leads to, found once, before anything is written:
// the kernel follows the path and its links under its own protections,
// and what it found is kept as descriptors only. A path that names a
// descriptor ("-", /dev/stdout, or any path whose folder is this process's
// descriptor folder), or leads to a given descriptor's file, means that
// one (GivenDescriptors), never opened again.

#include <sys/stat.h>

#include <string>

#include "FileDescriptor.h"

namespace TamrelHost {

struct OutputDestination {
    enum Kind {
        Given,      // a descriptor the process was given, `given`
        Regular,    // an existing file, open for writing in `file`
        Device,     // a device, open for writing in `file`
        Pipe,       // a named pipe, `file` a path only, opened at the first bytes (openPipe)
        Missing,    // nothing yet at `name` in `folder`
    };

    // Throws HostError "cannot write PATH: ..." for what no write can
    // reach: a missing folder (a link's too), a link the kernel refuses to
    // follow, a folder or a socket, a file or a new file's folder this
    // process may not write, a descriptor not given, closed or read-only.
    static OutputDestination open(const std::string& path);

    // The pipe found, open for writing once it has a reader, by its name
    // while that leads to it (ENXIO once it leads elsewhere). -1, errno set.
    int openPipe() const;
    // A file written at the commit, not a stream written as bytes come.
    bool isFile() const { return kind == Regular || kind == Missing; }

    Kind kind = Missing;
    int given = -1;
    FileDescriptor file;
    // Where the path's links ended (a new file's name, a pipe's), or for a
    // file a rename may replace the path's own: folder (open as a path
    // only) and name.
    FileDescriptor folder;
    std::string name;
    // What `given` or `file` is.
    struct stat info {};
};

// Whether two statuses are of one file (device and inode).
bool sameFile(const struct stat& a, const struct stat& b);

// Whether `name` in `folder` is, not through a link, the file `file`;
// its status goes to `named`.
bool nameLeadsTo(int folder, const std::string& name, const struct stat& file, struct stat* named = nullptr);

// openat(`folder`, `path`, `flags` | O_CLOEXEC, `mode`), made again when a signal interrupts it.
int openRetrying(int folder, const std::string& path, int flags, mode_t mode = 0);

// "cannot write PATH: WHY", with "-" named as standard output and the path
// shown printable.
std::string cannotWriteMessage(const std::string& path, const std::string& why);

} // namespace TamrelHost
