#pragma once
// The host's results (listings, About text, the written file) go to the
// real standard output; plug-ins print their own lines (GL start-up block,
// shader errors) to standard output too, so the tool sends those to
// standard error to keep its results clean.

#include <string>

namespace TamrelCli {

// Keeps the original standard output for results and points file
// descriptor 1 at standard error. Call once at start-up.
void separatePlugInOutput();

// Writes `text` to the original standard output.
void printResult(const std::string& text);

} // namespace TamrelCli
