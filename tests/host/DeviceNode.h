#pragma once
// A device node made in a test's folder, for writing into devices.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace HostTest {

// Makes the character device `major`:`minor` at `path` (which takes root).
// Returns an empty text when it can be opened for writing, else why not: on
// a file system mounted nodev the node is made but cannot be opened.
inline std::string makeDeviceNode(const std::string& path, unsigned major, unsigned minor)
{
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        return "cannot make a device node here: " + std::string(std::strerror(errno));
    const int device = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (device < 0)
        return "the device node made cannot be opened (" + std::string(std::strerror(errno))
               + "); is the folder on a file system mounted nodev?";
    close(device);
    return "";
}

} // namespace HostTest
