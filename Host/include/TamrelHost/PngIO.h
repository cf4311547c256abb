#pragma once
// PNG files to and from worlds.

#include <memory>
#include <string>

#include "TamrelHost/World.h"

namespace TamrelHost {

// Reads an 8- or 16-bit PNG (grey, grey+alpha, RGB, RGBA or palette) into a
// straight ARGB world of `depth`. 16-bit samples map to the host's 0..32768 by
// rounding v * 32768 / 65535; 8-bit samples to 16-bit by v * 32768 / 255.
// A picture with a side over `largestSide` (0: the largest frame's), or
// with more pixels than the largest frame, `largestFrame` squared, is
// refused from its header; `largestFrame` 0 stands for largestFrameSide(),
// which starts the GL driver to ask it. While the rows are read, memory
// follows the data the file holds, interlaced or not. The file is read
// once, front to back, so `path` may be a pipe; "-" is standard input. Throws HostError naming the
// file on any failure: a folder says so, a picture whose rows do not all
// arrive says how far they came.
World readPng(const std::string& path, Depth depth, int paddingBytes = 0, int largestSide = 0, int largestFrame = 0);

// Where a picture goes, found before the picture is made, so that a long
// render is not spent on an output that cannot be written, and the file
// written is the one found. The kernel follows `path` once, links and
// their protections included; nothing is made or named in any folder
// until write() has the whole picture encoded. Then, every signal that
// would end the process waiting:
// - A new file is made unnamed beside its name, flushed and linked to the
//   name if it is still free (0666 less the umask). A link that leads to
//   no file is such a new name, where it led when the path was followed.
// - An existing file with one name is replaced the same way, swapped in
//   only onto the file found, unchanged since its owner, group, mode,
//   extended attributes (access lists among them) and inode flags all
//   went over to the new file.
// - Any other file (other hard links, a bind mount, reached through a
//   link, an append-only folder, attributes that cannot be given) is
//   rewritten in place, one run at a time (a lock), refused if it became
//   append-only or immutable, the size limit checked, room reserved and
//   what goes past the old end flushed before the first old byte is
//   overwritten; a failure before that gives the room back. A file this
//   process may not write is refused here.
// - A descriptor the process was given, named as a path ("-",
//   /dev/stdout, /dev/fd/N, /proc/self/fd/N however spelled) or reached
//   by any path or link to its file, is written into where it stands (a
//   `>>` log is appended to); a number not given is "Bad file descriptor".
// - A device is opened here, a pipe at write() (it waits for its reader),
//   and written into as it is.
// Every failure throws HostError "cannot write PATH: reason" (a pipe whose
// reader has gone or a file-size limit is a failure, not a signal); a
// temporary name that could not be removed is named too.
class OutputFile;
class PngOutput {
public:
    explicit PngOutput(const std::string& path);
    ~PngOutput();
    PngOutput(const PngOutput&) = delete;
    PngOutput& operator=(const PngOutput&) = delete;

    // Writes an 8-bit RGBA PNG for an 8-bit world and a 16-bit RGBA PNG for
    // 16- and 32-bit worlds (floats clamped to 0..1), and puts it in place.
    // Once only.
    void write(const World& world);

    // Whether the picture goes to the file, pipe or device open at
    // `descriptor`.
    bool leadsTo(int descriptor) const;
    // Whether bytes of the picture have gone out to a stream it leads to.
    bool begun() const;

private:
    std::string mPath;
    std::unique_ptr<OutputFile> mFile;
};

// PngOutput(path).write(world).
void writePng(const std::string& path, const World& world);

// Throws the HostError PngOutput(path) would give: what no write can reach.
// Leaves nothing behind; a pipe is not opened.
void checkPngWritable(const std::string& path);

} // namespace TamrelHost
