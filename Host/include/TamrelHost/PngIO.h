#pragma once
// PNG files to and from worlds.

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
// once, front to back, so `path` may be a pipe. Throws HostError naming the
// file on any failure: a folder says so, a picture whose rows do not all
// arrive says how far they came.
World readPng(const std::string& path, Depth depth, int paddingBytes = 0, int largestSide = 0, int largestFrame = 0);

// Writes an 8-bit RGBA PNG for an 8-bit world and a 16-bit RGBA PNG for 16-
// and 32-bit worlds (floats clamped to 0..1), where `path` leads and
// destroying nothing it touches. A new or replaced regular file is written
// to a temporary beside it, flushed and renamed, so a failure leaves
// nothing at `path` (or the file that was there); a replaced file keeps its
// mode, owner and group, a new one gets 0666 less the umask. A file with
// other hard links, or one whose owner or group a rename would lose, or in
// a folder where no temporary can be made, is rewritten in place once the
// whole picture is encoded; a file this process may not write is refused.
// A symbolic link is followed to its target (which need not exist yet); the
// link stays. An open descriptor named as a path (/dev/stdout, /dev/fd/N,
// "-" for standard output) is written into where it stands; a pipe or a
// device is opened and written into as it is. Throws HostError "cannot
// write PATH: reason" on any failure (a pipe whose reader has gone is a
// failure, not a signal).
void writePng(const std::string& path, const World& world);

// Throws the HostError writePng would give when `path` cannot be written
// (a folder or a socket, a name too long, a loop of links, a closed or
// read-only descriptor, a file this process may not write, a new file's
// folder missing or not writable), so a long render can be refused before
// it starts. Leaves nothing behind. A pipe or a device is not opened here
// (opening a pipe waits for a reader, who would take an early open and
// close for the whole picture): only its write permission is checked, and
// a failure to open or write it comes from writePng.
void checkPngWritable(const std::string& path);

} // namespace TamrelHost
