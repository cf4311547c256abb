// tamrel-host: the stand-in host on the command line.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "Commands.h"
#include "PluginSession.h"
#include "ResultOutput.h"
#include "TamrelHost/GivenDescriptors.h"

namespace {

const char* kUsage =
    "usage: tamrel-host list\n"
    "       tamrel-host about PLUGIN\n"
    "       tamrel-host params PLUGIN\n"
    "       tamrel-host render PLUGIN [options]\n"
    "       tamrel-host panel PLUGIN [-o FILE] [-v]\n"
    "       tamrel-host bench PLUGIN [render options but -o] [--frames N]\n"
    "PLUGIN is a deliverable name (searched in $TAMREL_PLUGIN_PATH, then the build's plug-in folder)\n"
    "or a path to a .so.\n"
    "render options:\n"
    "  -i, --input FILE         PNG input (8 or 16 bit); default: the built-in sample frame\n"
    "  -o, --output FILE        PNG output (16-bit for --depth 16 and 32); default: <Deliverable>.png\n"
    "      --depth 8|16|32      bits per channel of the worlds (default 8)\n"
    "      --size WxH           size of the sample frame (default 640x360)\n"
    "  -p, --param NAME=VALUE   parameter by name, Group/Name or #index; values as shown to the user:\n"
    "                           numbers, percent, degrees, #RRGGBB, x,y in pixels, popup number or text, on/off\n"
    "      --layer NAME=FILE|self|none   what a layer parameter shows\n"
    "      --time SECONDS       current time (default 0)\n"
    "      --downsample N       render at 1/N resolution (default 1)\n"
    "      --padding BYTES      row padding of the worlds (default 16)\n"
    "  -v, --verbose            print the host's call log to stderr\n"
    "panel: draws the plug-in's custom effect-controls panel as the user sees it into a PNG\n"
    "  -o, --output FILE        default: <Deliverable>-panel.png; -v as for render\n"
    "bench: sets the plug-in up once, renders the same frame N times (default 30; sample frame\n"
    "  1920x1080 unless --size or -i) and prints the cold (first) frame, the warm median and\n"
    "  minimum in ms and the peak resident memory\n";

int usageError(const std::string& message)
{
    std::cerr << "tamrel-host: " << message << "\n";
    return 2;
}

int run(const std::vector<std::string>& args)
{
    if (args.empty())
        return usageError("missing verb; try tamrel-host --help");
    const std::string& verb = args[0];
    if (verb == "-h" || verb == "--help" || verb == "help") {
        TamrelCli::printResult(kUsage);
        return 0;
    }
    if (verb == "list") {
        if (args.size() != 1)
            return usageError("list takes no arguments");
        return TamrelCli::runList();
    }
    if (verb == "about" || verb == "params") {
        if (args.size() != 2)
            return usageError(verb + " takes one PLUGIN (a deliverable name or a path to a .so)");
        return verb == "about" ? TamrelCli::runAbout(args[1]) : TamrelCli::runParams(args[1]);
    }
    if (verb == "render")
        return TamrelCli::runRender(TamrelCli::parseRenderOptions({args.begin() + 1, args.end()}));
    if (verb == "panel")
        return TamrelCli::runPanel(TamrelCli::parsePanelOptions({args.begin() + 1, args.end()}));
    if (verb == "bench")
        return TamrelCli::runBench(TamrelCli::parseBenchOptions({args.begin() + 1, args.end()}));
    return usageError("unknown verb \"" + verb + "\"; accepted: list, about, params, render, panel, bench");
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Before anything is opened: the descriptors named as outputs
        // (/dev/fd/3) are those the tool was given.
        TamrelHost::GivenDescriptors::record();
        TamrelCli::separatePlugInOutput();
        return run(args);
    } catch (const TamrelCli::UsageError& error) {
        return usageError(error.what());
    } catch (const std::bad_alloc&) {
        // The pictures name themselves (AllocationFailure); this is whatever
        // else ran out.
        TamrelCli::restoreStandardError();
        std::cerr << "tamrel-host: out of memory\n";
        return 1;
    } catch (const std::exception& error) {
        TamrelCli::restoreStandardError();
        std::cerr << "tamrel-host: " << error.what() << "\n";
        return 1;
    }
}
