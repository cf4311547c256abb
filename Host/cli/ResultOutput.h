#pragma once
// The host's results (listings, About text, the written file) go to the
// real standard output; plug-ins print their own lines (GL start-up block,
// shader errors) to standard output too, so the tool sends those to
// standard error to keep its results clean.

#include <string>

#include "TamrelHost/World.h"

namespace TamrelCli {

// Keeps the original standard output for results and points file
// descriptor 1 at standard error (at /dev/null when standard error is
// closed). Call once at start-up; throws HostError when the two cannot be
// kept apart.
void separatePlugInOutput();

// Writes `text` to the original standard output; throws HostError when it
// cannot be written (a closed or full output), naming the reason.
void printResult(const std::string& text);

// Checks that the picture file `path` can be written (checkPngWritable),
// as writePicture would find it.
void checkPicturePath(const std::string& path);

// Writes the picture `world` to `path` and prints the path as the result.
// Meanwhile file descriptor 1 is the original standard output again, so a
// path that names it (/dev/stdout, /dev/fd/1) leads there, not to standard
// error; the picture is then the whole output, with no result line after it.
void writePicture(const std::string& path, const TamrelHost::World& world);

} // namespace TamrelCli
