/*
 * Turns the argument lists of render and bench into option structs, or throws UsageError with a
 * message that quotes the bad text. The bench parser takes out --frames, refuses the output option
 * and hands the remaining arguments to the render parser, so both verbs follow the same rules for
 * sizes, parameters, layers and time. Small parsers check the range or shape of one value each;
 * rules that relate two options are checked after the whole list has been read, so the order of
 * the options does not matter to them.
 */
#include "CliOptions.h"

#include <cerrno>
#include <cstdlib>

#include "TamrelHost/DecimalNumber.h"

namespace TamrelCli {

namespace {

int parseInt(const std::string& text, const std::string& option, int low, int high)
{
    // strtol reports overflow only through errno and never resets it, so an old error would
    // otherwise make a good number look bad.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol reads nothing from it and returns 0, which
    // --padding would accept. Text after the digits leaves end short of the terminator, so "12px"
    // is refused. The limits are ints, so a value that passes fits the cast below.
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high)
        throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to "
                         + std::to_string(high) + ", not \"" + text + "\"");
    return static_cast<int>(value);
}

double parseSeconds(const std::string& text)
{
    double value = 0;
    std::string why;
    // The parser's reason is added to the message only when the text is no number; a number out of
    // range gets the message without it.
    const bool number = TamrelHost::parseDecimal(text, value, why);
    if (!number || value < 0 || value > 3.0e6)
        throw UsageError("--time takes seconds (a number 0 or more), not \"" + text + "\""
                         + (number ? "" : ": " + why));
    return value;
}

} // namespace

std::string fileName(const std::string& text, const std::string& option, const std::string& withoutIt)
{
    if (text.empty())
        throw UsageError(option + " takes a file name, not an empty text (leave the option out for " + withoutIt + ")");
    return text;
}

void parseSize(const std::string& text, int& width, int& height)
{
    // Splits at the first 'x'. A second one lands in the height and is refused there: "640x360x2"
    // leaves "360x2" for parseInt.
    const size_t x = text.find('x');
    if (x == std::string::npos)
        throw UsageError("--size takes WxH (e.g. 640x360), not \"" + text + "\"");
    width = parseInt(text.substr(0, x), "--size width", 1, 16384);
    height = parseInt(text.substr(x + 1), "--size height", 1, 16384);
}

std::pair<std::string, std::string> splitAssignment(const std::string& text, const std::string& option)
{
    const size_t equals = text.find('=');
    // Position 0 means an empty name, as in "=5". An empty value passes, and later '=' signs stay
    // in the value: "a=b=c" gives "a" and "b=c".
    if (equals == std::string::npos || equals == 0)
        throw UsageError(option + " takes NAME=VALUE (or #INDEX=VALUE), not \"" + text + "\"");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

RenderOptions parseRenderOptions(const std::vector<std::string>& args)
{
    RenderOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Only arguments that start with "--" are cut at '='. The value after -p and a plug-in
        // path keep theirs.
        if (option.rfind("--", 0) == 0) {
            const size_t equals = option.find('=');
            if (equals != std::string::npos) {
                value = option.substr(equals + 1);
                option = option.substr(0, equals);
                hasInlineValue = true;
            }
        }
        // Moves i past the value it takes, so the loop does not read that value as an option; each
        // branch may therefore call it only once. The next argument is taken even when it starts
        // with '-': "--time -1" reaches parseSeconds, which refuses it.
        auto takeValue = [&]() -> std::string {
            if (hasInlineValue)
                return value;
            if (i + 1 >= args.size())
                throw UsageError(option + " needs a value");
            return args[++i];
        };
        if (option == "-i" || option == "--input")
            options.input = fileName(takeValue(), option, "the sample frame");
        else if (option == "-o" || option == "--output")
            options.output = fileName(takeValue(), option, "the default");
        else if (option == "--depth") {
            const std::string bits = takeValue();
            if (bits != "8" && bits != "16" && bits != "32")
                throw UsageError("--depth takes 8, 16 or 32, not \"" + bits + "\"");
            // atoi reports no errors, but only the three texts accepted above get here.
            options.depth = TamrelHost::depthFromBits(std::atoi(bits.c_str()));
        } else if (option == "--size") {
            parseSize(takeValue(), options.width, options.height);
            // Set even for 640x360, so that a size equal to the default still clashes with -i and
            // still overrides bench's own default.
            options.sizeGiven = true;
        } else if (option == "-p" || option == "--param")
            options.params.push_back(splitAssignment(takeValue(), "-p/--param"));
        else if (option == "--layer")
            options.layers.push_back(splitAssignment(takeValue(), "--layer"));
        else if (option == "--time")
            options.time = parseSeconds(takeValue());
        else if (option == "--downsample")
            options.downsample = parseInt(takeValue(), "--downsample", 1, 64);
        else if (option == "--padding")
            options.padding = parseInt(takeValue(), "--padding", 0, 4096);
        else if (option == "-v" || option == "--verbose")
            options.verbose = true;
        else if (option == "-h" || option == "--help")
            options.help = true;
        else if (!option.empty() && option[0] == '-')
            throw UsageError("unknown option " + option + "; accepted: -i/--input, -o/--output, --depth, --size, "
                             "-p/--param, --layer, --time, --downsample, --padding, -v/--verbose, -h/--help");
        else if (options.plugin.empty())
            options.plugin = option;
        else
            throw UsageError("unexpected argument \"" + option + "\" (the plug-in is " + options.plugin + ")");
    }
    if (options.help)
        return options;
    if (options.plugin.empty())
        throw UsageError("render needs a PLUGIN (a deliverable name or a path to a .so)");
    if (!options.input.empty() && options.sizeGiven)
        throw UsageError("--size sets the sample frame's size and cannot go with -i/--input");
    return options;
}

BenchOptions parseBenchOptions(const std::vector<std::string>& args)
{
    BenchOptions bench;
    std::vector<std::string> renderArgs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--frames" || arg.rfind("--frames=", 0) == 0) {
            std::string value;
            if (arg != "--frames")
                value = arg.substr(std::string("--frames=").size());
            else if (i + 1 < args.size())
                value = args[++i];
            else
                throw UsageError("--frames needs a value");
            // The lower limit of 1 matters to runBench, which reads the first and the smallest
            // timing and would have none after 0 frames.
            bench.frames = parseInt(value, "--frames", 1, 100000);
        } else if (arg == "-o" || arg == "--output" || arg.rfind("--output=", 0) == 0) {
            throw UsageError("bench writes no picture; -o/--output is for render");
        } else {
            renderArgs.push_back(arg);
        }
    }
    bench.render = parseRenderOptions(renderArgs);
    // The render parser has already filled in 640x360, so only sizeGiven tells whether the user
    // chose a size. With an input file the picture's own size counts and these fields are left
    // alone.
    if (bench.render.input.empty() && !bench.render.sizeGiven) {
        bench.render.width = 1920;
        bench.render.height = 1080;
    }
    return bench;
}

} // namespace TamrelCli
