#pragma once
// The settings under which each plug-in does visible work on the built-in
// sample frame, read from support/at-work-settings.txt (one line per
// plug-in: the name, then " | "-separated settings).

#include <string>
#include <utility>
#include <vector>

namespace TamrelTest {

struct AtWork {
    std::string plugin;
    // NAME=VALUE as `tamrel-host render -p` takes them, in order.
    std::vector<std::pair<std::string, std::string>> params;
    // NAME=VALUE of layer parameters: "self", "none", or "look-up" for a
    // generated look-up image (8 x 8 tiles of 64 pixels, a gentle warm
    // grade; the preview test makes it).
    std::vector<std::pair<std::string, std::string>> layers;
};

// The lines of `path`; blank lines and lines starting with '#' are skipped.
// An unreadable file gives no rows; a setting without '=' is kept with an
// empty value, for the test that uses it to refuse.
std::vector<AtWork> ReadAtWorkSettings(const std::string& path);

} // namespace TamrelTest
