#pragma once
// What an output path leads to, opened once, before anything is written:
// the kernel follows the path and its links under its own protections, and
// what it opened is what the writer keeps. A path that names a descriptor
// ("-", /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, this
// process's /proc/PID/fd/N) means one the process was given
// (GivenDescriptors), used as it stands and never opened again.

#include <sys/stat.h>

#include <string>

#include "FileDescriptor.h"

namespace TamrelHost {

struct OutputDestination {
    enum Kind {
        Given,          // a descriptor the process was given, `given`
        Regular,        // an existing file, open for writing in `file`
        Stream,         // a pipe or a device, `file` open as a path only:
                        // opening a pipe for real waits for its reader
        Missing,        // nothing yet at `name` in `folder`
        Made,           // a symbolic link led to no file: the kernel made
                        // one through it, open for writing in `file`; where
                        // the kernel can say where it is (and it is so),
                        // `folder` and `name` are its own
    };

    // Throws HostError "cannot write PATH: ..." with the kernel's reason
    // for what no write can reach: a missing folder, a link the kernel
    // refuses to follow, a name too long, a folder or a socket, a file this
    // process may not write, a descriptor not given, closed or read-only.
    static OutputDestination open(const std::string& path);

    Kind kind = Missing;
    int given = -1;
    FileDescriptor file;
    // The folder the path names (open as a path only) and the path's last
    // part; closed where the folder cannot be opened.
    FileDescriptor folder;
    std::string name;
    // What `given` or `file` is.
    struct stat info {};
};

// Whether two statuses are of one file (device and inode).
bool sameFile(const struct stat& a, const struct stat& b);

// Whether `name` in the folder open at `folder` is, itself and not through
// a link, the file whose status is `file`; its status goes to `named`.
bool nameLeadsTo(int folder, const std::string& name, const struct stat& file, struct stat* named = nullptr);

// openat(`folder`, `path`, `flags` | O_CLOEXEC, `mode`), made again when a
// signal interrupts it (a pipe's open waits for its reader).
int openRetrying(int folder, const std::string& path, int flags, mode_t mode = 0);

// The file open as a path only at `pathOnly`, opened again for real with
// `flags` through the process's own descriptor link: the same file, not
// looked up by name. -1 with errno set on failure.
int reopen(int pathOnly, int flags);

// "cannot write PATH: WHY", with "-" named as standard output and control
// characters in the path escaped.
std::string cannotWriteMessage(const std::string& path, const std::string& why);

} // namespace TamrelHost
