#pragma once
// The settings under which each plug-in does visible work on the built-in
// sample frame, read from scripts/at-work-settings.txt: one line per
// plug-in, its name and then the arguments `tamrel-host render` takes
// (-p NAME=VALUE, --layer NAME=FILE|self|none, -i FILE, --time SECONDS),
// split into words as xargs splits them (double or single quotes around an
// argument that holds spaces, taken as they stand between the quotes; out of
// quotes, a backslash takes the next character as it is).

#include <string>
#include <utility>
#include <vector>

namespace TamrelTest {

struct AtWork {
    std::string plugin;
    // NAME=VALUE as `tamrel-host render -p` takes them, in order.
    std::vector<std::pair<std::string, std::string>> params;
    // NAME=VALUE of layer parameters: "self", "none", or a file named
    // relative to the folder of the sample layers.
    std::vector<std::pair<std::string, std::string>> layers;
    // The input file in place of the built-in sample frame (empty for it).
    std::string input;
    double time = 0.0;
    // What in the line could not be read (an unknown option, a missing
    // value, an open quote); empty when all of it could.
    std::string problem;
};

// A line's words after the shell's rules; `problem` tells of an open quote
// or a trailing backslash.
std::vector<std::string> SplitShellWords(const std::string& text, std::string& problem);

// The lines of `path`; blank lines and lines starting with '#' are skipped.
// An unreadable file gives no rows.
std::vector<AtWork> ReadAtWorkSettings(const std::string& path);

} // namespace TamrelTest
