// tamrel-host: the stand-in host on the command line.
#include <algorithm>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "Commands.h"
#include "PluginSession.h"
#include "ResultOutput.h"
#include "TamrelHost/GivenDescriptors.h"

namespace {

// The help, each text written once: `tamrel-host COMMAND --help` prints the
// command's usage line, what PLUGIN is and the command's part;
// `tamrel-host --help` prints every usage line, what PLUGIN is, then every
// command's part.

const std::string kPluginNote =
    "PLUGIN is a deliverable name (searched in $TAMREL_PLUGIN_PATH, then the build's plug-in folder)\n"
    "or a path to a .so.\n";

// These option strings must stay above kCommands: objects at this level are built in the order
// they are defined, and kCommands and frameOptions copy them while the table itself is being
// built.
const std::string kVerboseOption = "  -v, --verbose            print the host's call log to stderr\n";
const std::string kInputOption
    = "  -i, --input FILE         PNG input (8 or 16 bit; - reads standard input); default: the built-in\n"
      "                           sample frame\n";
const std::string kOutputOption
    = "  -o, --output FILE        PNG output (16-bit for --depth 16 and 32); default: <Deliverable>.png\n";

// The render options bench takes too; `size` is the sample frame's.
std::string frameOptions(const std::string& size)
{
    // The value of `size` is text for the help only; nothing here sets the size a render uses.
    // With "640x360" the second line ends in "(default 640x360)".
    return "      --depth 8|16|32      bits per channel of the worlds (default 8)\n"
           "      --size WxH           size of the sample frame (default " + size + ")\n"
           "  -p, --param NAME=VALUE   parameter by name, Group/Name or #index; values as shown to the user:\n"
           "                           numbers, percent, degrees, #RRGGBB, x,y in pixels, popup number or text, "
           "on/off\n"
           "      --layer NAME=FILE|self|none   what a layer parameter shows\n"
           "      --time SECONDS       current time (default 0)\n"
           "      --downsample N       render at 1/N resolution (default 1)\n"
           "      --padding BYTES      row padding of the worlds (default 16)\n"
           + kVerboseOption;
}

// One row drives both helps but not the dispatch: `run` compares verbs by itself and names them
// again in its unknown-verb message, so a new command needs a change in all three places.
struct Command {
    std::string verb;
    std::string usage;     // after "tamrel-host "
    std::string part;      // in both helps
    // Filled for bench alone, whose options largely repeat those of render; the general help would
    // otherwise show the frame options twice.
    std::string ownPart;   // only in the command's own help, after `part`
};

const Command kCommands[] = {
    {"list", "list", "list: the plug-ins found, each with the first line of its About text\n", ""},
    {"about", "about PLUGIN", "about: the plug-in's About text\n", ""},
    {"params", "params PLUGIN", "params: the plug-in's declared parameters, one a line\n", ""},
    {"render", "render PLUGIN [options]",
     "render options:\n" + kInputOption + kOutputOption + frameOptions("640x360"), ""},
    {"panel", "panel PLUGIN [-o FILE] [-v]",
     "panel: draws the plug-in's custom effect-controls panel as the user sees it into a PNG\n"
     "  -o, --output FILE        default: <Deliverable>-panel.png\n"
         + kVerboseOption,
     ""},
    {"bench", "bench PLUGIN [render options but -o] [--frames N]",
     "bench: sets the plug-in up once, renders the same frame N times (default 30; sample frame\n"
     "  1920x1080 unless --size or -i) and prints the cold (first) frame, the warm median and\n"
     "  minimum in ms and the peak resident memory\n",
     "options, as for render but no -o:\n" + kInputOption + frameOptions("1920x1080")},
};

std::string generalHelp()
{
    std::string text;
    // An empty `text` marks the first row, which gets "usage: "; later rows get seven spaces
    // instead, so the command names line up beneath each other.
    for (const Command& command : kCommands)
        text += (text.empty() ? "usage: tamrel-host " : "       tamrel-host ") + command.usage + "\n";
    text += kPluginNote;
    for (const Command& command : kCommands)
        text += command.part;
    return text;
}

// Callers pass verbs that have a row in kCommands, and verbs are unique there, so one help is
// printed. The PLUGIN note depends on the usage line: `list` has no PLUGIN in it and goes without
// the note.
int printHelp(const std::string& verb)
{
    for (const Command& command : kCommands)
        if (command.verb == verb)
            TamrelCli::printResult("usage: tamrel-host " + command.usage + "\n"
                                   + (command.usage.find("PLUGIN") != std::string::npos ? kPluginNote : "")
                                   + command.part + command.ownPart);
    return 0;
}

// Exit status 2 marks a wrongly written command line, as opposed to the 1 that main returns for
// failures while doing the work.
int usageError(const std::string& message)
{
    std::cerr << "tamrel-host: " << message << "\n";
    return 2;
}

// Picks the command from args[0] and returns the exit status. Errors that are thrown pass through
// to main, which turns them into a message and a status.
int run(const std::vector<std::string>& args)
{
    if (args.empty())
        return usageError("missing verb; try tamrel-host --help");
    const std::string& verb = args[0];
    if (verb == "-h" || verb == "--help" || verb == "help") {
        TamrelCli::printResult(generalHelp());
        return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Looked for anywhere after the verb, and acted on before the argument counts are checked. So
    // `about --help` prints help instead of taking "--help" for a plug-in, and `list --help` is
    // not refused for having an argument. The other three verbs get the same answer from the
    // `help` flag of their parsed options.
    const bool helpAsked = std::find_if(rest.begin(), rest.end(), [](const std::string& arg) {
                               return arg == "-h" || arg == "--help";
                           }) != rest.end();
    if ((verb == "list" || verb == "about" || verb == "params") && helpAsked)
        return printHelp(verb);
    if (verb == "list") {
        // The count includes the verb: 1 means no argument here, and 2 below means exactly one
        // PLUGIN.
        if (args.size() != 1)
            return usageError("list takes no arguments");
        return TamrelCli::runList();
    }
    if (verb == "about" || verb == "params") {
        if (args.size() != 2)
            return usageError(verb + " takes one PLUGIN (a deliverable name or a path to a .so)");
        return verb == "about" ? TamrelCli::runAbout(args[1]) : TamrelCli::runParams(args[1]);
    }
    if (verb == "render") {
        // The parser receives `rest`, without the verb. Help wins over running, so no render
        // starts when it was asked for.
        const TamrelCli::RenderOptions options = TamrelCli::parseRenderOptions(rest);
        return options.help ? printHelp(verb) : TamrelCli::runRender(options);
    }
    if (verb == "panel") {
        const TamrelCli::PanelOptions options = TamrelCli::parsePanelOptions(rest);
        return options.help ? printHelp(verb) : TamrelCli::runPanel(options);
    }
    if (verb == "bench") {
        const TamrelCli::BenchOptions options = TamrelCli::parseBenchOptions(rest);
        // Bench options contain a whole set of render options, and the help flag sits in that
        // inner set.
        return options.render.help ? printHelp(verb) : TamrelCli::runBench(options);
    }
    return usageError("unknown verb \"" + verb + "\"; accepted: list, about, params, render, panel, bench");
}

} // namespace

int main(int argc, char** argv)
{
    // Leaves out the program name, so the verb is args[0]: `tamrel-host about Glow` gives
    // {"about", "Glow"}.
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Before anything is opened: the descriptors named as outputs
        // (/dev/fd/3) are those the tool was given.
        TamrelHost::GivenDescriptors::record();
        // Has to come before `run`, whose commands bring in plug-ins that may print at once, and
        // inside the try, because it throws when the outputs cannot be kept apart.
        TamrelCli::separatePlugInOutput();
        return run(args);
    } catch (const TamrelCli::UsageError& error) {
        // Each handler does this before printing: after a picture was opened on standard error,
        // that stream may lead nowhere and the message would be lost.
        TamrelCli::restoreStandardError();
        return usageError(error.what());
    } catch (const std::bad_alloc&) {
        // The pictures name themselves (AllocationFailure); this is whatever
        // else ran out.
        TamrelCli::restoreStandardError();
        std::cerr << "tamrel-host: out of memory\n";
        return 1;
    } catch (const std::exception& error) {
        // The general handler stands last because bad_alloc is also a std::exception and would
        // otherwise be caught here, losing its own message.
        TamrelCli::restoreStandardError();
        std::cerr << "tamrel-host: " << error.what() << "\n";
        return 1;
    }
}
