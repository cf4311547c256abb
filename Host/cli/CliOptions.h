#pragma once
// The command line of tamrel-host render.

#include <string>
#include <utility>
#include <vector>

#include "TamrelHost/HostError.h"
#include "TamrelHost/World.h"

namespace TamrelCli {

// A mistake in the command line: reported with exit code 2.
class UsageError : public TamrelHost::HostError {
public:
    using HostError::HostError;
};

struct RenderOptions {
    std::string plugin;
    std::string input;                 // empty: the sample frame
    std::string output;                // empty: <Deliverable>.png
    TamrelHost::Depth depth = TamrelHost::Depth::Eight;
    int width = 640;
    int height = 360;
    bool sizeGiven = false;
    std::vector<std::pair<std::string, std::string>> params;   // NAME=VALUE
    std::vector<std::pair<std::string, std::string>> layers;   // NAME=FILE|self|none
    double time = 0.0;
    int downsample = 1;
    int padding = 16;                  // row padding in bytes
    bool verbose = false;
    bool help = false;                 // -h/--help: the usage instead of a render
};

// tamrel-host panel PLUGIN [-o FILE] [-v]
struct PanelOptions {
    std::string plugin;
    std::string output;                // empty: <Deliverable>-panel.png
    bool verbose = false;
    bool help = false;                 // -h/--help: the usage instead of the panel
};

// Throws UsageError naming the bad option; with -h/--help the other
// options are still checked, but no PLUGIN is needed.
RenderOptions parseRenderOptions(const std::vector<std::string>& args);

// tamrel-host bench PLUGIN [render options but -o] [--frames N]; the sample
// frame is 1920x1080 unless --size or -i says otherwise.
struct BenchOptions {
    RenderOptions render;
    int frames = 30;
};

// Throws UsageError naming the bad option or a missing PLUGIN.
BenchOptions parseBenchOptions(const std::vector<std::string>& args);

// Throws UsageError naming the bad option or a missing PLUGIN.
PanelOptions parsePanelOptions(const std::vector<std::string>& args);

// "WxH" -> width, height (both 1..16384); throws UsageError.
void parseSize(const std::string& text, int& width, int& height);

// The file name given to `option` (-i, -o): throws UsageError for an empty
// one, which would otherwise mean what leaving the option out means
// (`withoutIt`: "the default" name, "the sample frame"), as an unset
// variable in `-i "$IN"` would.
std::string fileName(const std::string& text, const std::string& option, const std::string& withoutIt);

// Splits "NAME=VALUE" at the first '='; throws UsageError for `option`.
std::pair<std::string, std::string> splitAssignment(const std::string& text, const std::string& option);

} // namespace TamrelCli
