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
// once, front to back, so `path` may be a pipe. Throws HostError naming the file on any failure: a folder
// says so, a picture whose rows do not all arrive says how far they came.
World readPng(const std::string& path, Depth depth, int paddingBytes = 0, int largestSide = 0, int largestFrame = 0);

// Writes an 8-bit RGBA PNG for an 8-bit world and a 16-bit RGBA PNG for 16-
// and 32-bit worlds (floats clamped to 0..1). A regular file is written to a
// temporary file beside it and renamed, so a failure leaves nothing at
// `path` (or the file that was there). A symbolic link is followed to its
// target (which need not exist yet), written that way beside the target; the
// link stays, and an existing target keeps its permissions (a new file, or
// one replaced at `path` itself, is 0644). A pipe or a device is opened and
// written into as it is. Throws HostError naming the file on failure (a
// pipe whose reader has gone is a failure, not a signal).
void writePng(const std::string& path, const World& world);

// Throws the HostError writePng would give when `path` cannot be written
// (its folder missing or not writable, `path` or its link's target a
// folder, a loop of links), so a long render can be refused before it
// starts. Leaves nothing behind. A pipe or a device is not opened here
// (opening a pipe waits for a reader, who would take an early open and
// close for the whole picture): only its write permission is checked, and
// a failure to open or write it comes from writePng.
void checkPngWritable(const std::string& path);

} // namespace TamrelHost
