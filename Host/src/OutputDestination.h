#pragma once
// What an output path leads to, found once, before anything is written.
// The kernel follows the path and its links under its own protections;
// what it found is what the writer keeps, as descriptors only: nothing is
// made or named in any folder here. A path that names a descriptor ("-",
// /dev/stdout, or any path whose folder is this process's descriptor
// folder, however spelled) means one the process was given
// (GivenDescriptors), used as it stands and never opened again.

#include <sys/stat.h>

#include <string>

#include "FileDescriptor.h"

namespace TamrelHost {

struct OutputDestination {
    enum Kind {
        Given,      // a descriptor the process was given, `given`
        Regular,    // an existing file, open for writing in `file`
        Device,     // a device, open for writing in `file`
        Pipe,       // a named pipe, `file` open as a path only: opening it
                    // for writing waits for its reader
        Missing,    // nothing yet at `name` in `folder`
        Dangling,   // `name` in `folder` is a symbolic link to no file yet
    };

    // Throws HostError "cannot write PATH: ..." with the kernel's reason
    // for what no write can reach: a missing folder, a link the kernel
    // refuses to follow, a name too long, a folder or a socket, a file this
    // process may not write, a new file's folder it may not write, a
    // descriptor not given, closed or read-only.
    static OutputDestination open(const std::string& path);

    Kind kind = Missing;
    int given = -1;
    FileDescriptor file;
    // The folder the path names (open as a path only) and the path's last
    // part: for a new file, a dangling link, and a file a rename may
    // replace (closed where the folder cannot be opened).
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

// Where the symbolic link `name` in `folder` leads by its text, links
// within followed a few deep: the folder of its last name (open as a path
// only) and that name. The folder is closed, with errno set, where it
// cannot be found. Only for what needs no trust in the text: an early
// refusal, and a made file removed only where it is that very file.
struct LinkTarget {
    FileDescriptor folder;
    std::string name;
};
LinkTarget linkTarget(int folder, const std::string& name);

// openat(`folder`, `path`, `flags` | O_CLOEXEC, `mode`), made again when a
// signal interrupts it (a pipe's open waits for its reader).
int openRetrying(int folder, const std::string& path, int flags, mode_t mode = 0);

// "cannot write PATH: WHY", with "-" named as standard output and the path
// shown printable.
std::string cannotWriteMessage(const std::string& path, const std::string& why);

} // namespace TamrelHost
