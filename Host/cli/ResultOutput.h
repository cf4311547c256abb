#pragma once
// The host's results (listings, About text, the written file) go to the
// real standard output; plug-ins print their own lines (GL start-up block,
// shader errors) to standard output too, so the tool sends those to
// standard error to keep its results clean.

#include <memory>
#include <string>

#include "TamrelHost/PngIO.h"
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

// Opens where the picture file `path` leads (TamrelHost::PngOutput), so an
// output that cannot be written is found before the render. Meanwhile file
// descriptor 1 is the original standard output again, so a link that leads
// through it reaches the results, not standard error; /dev/stdout, "-" and
// /dev/fd/1 name the original standard output in any case, /dev/stderr
// and /dev/fd/2 the original standard error. Where the picture goes where
// standard error goes, everything else printed there (plug-ins, the
// driver, the host's log) goes nowhere from here on, so the picture is
// alone there.
std::unique_ptr<TamrelHost::PngOutput> openPicture(const std::string& path);

// Standard error is the original one again, for the tool's last message,
// unless bytes of a picture went there: the picture stays alone.
void restoreStandardError();

// Writes the picture `world` to `output` and prints `path` as the result,
// unless the picture went to the results themselves: it is then the whole
// output, with no result line after it.
void writePicture(TamrelHost::PngOutput& output, const std::string& path, const TamrelHost::World& world);

} // namespace TamrelCli
