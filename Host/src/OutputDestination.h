#pragma once
// What an output path leads to, found before anything is written: links
// are followed by hand (a chain, relative or absolute, or one whose target
// does not exist yet), and a path into the process's own descriptor folder
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N) or "-" names an open descriptor
// rather than the file behind it, as a shell redirect does.

#include <sys/stat.h>

#include <string>

namespace TamrelHost {

struct OutputDestination {
    enum Kind {
        Missing,     // nothing there yet: a new file
        Regular,     // a file to replace; `info` is its status
        Folder,
        Descriptor,  // an open descriptor of this process, `descriptor`
        Socket,      // cannot be opened as a file
        Other,       // a pipe or a device, opened at `path` as it is
    };

    // Throws HostError "cannot write PATH: ..." for what no write can
    // reach: a name too long, a folder on the way that is not one or may
    // not be searched, a loop of links.
    static OutputDestination locate(const std::string& path);

    Kind kind = Missing;
    std::string path;       // links followed
    int descriptor = -1;
    struct stat info {};
};

// The folder that holds `path` ("." for a bare name).
std::string folderOf(const std::string& path);

// "cannot write PATH: WHY", with "-" named as standard output.
std::string cannotWriteMessage(const std::string& path, const std::string& why);

} // namespace TamrelHost
