/*
 * Reads the text file that describes a plug-in, one "key = value" pair to a line, and works out
 * where that file lies beside the library. readPluginDescription loads the file and leaves the
 * rest to parsePluginDescription, which can also be given text directly. Bad lines and numbers
 * throw a HostError that names the source and line. The two version functions unpack fields of the
 * packed version number.
 */
#include "TamrelHost/PluginDescription.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

// Carriage returns count as blanks, so files with Windows line ends read the same.
std::string trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Hex with 0x, decimal otherwise; the whole text must be the number.
uint32_t parseNumber(const std::string& text, const std::string& where)
{
    // strtoull sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // A minus sign is refused by hand because strtoull would wrap "-1" to a huge value. Empty text
    // needs its own test, as there *end is already the terminating zero.
    if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || value > 0xffffffffull)
        throw HostError(where + ": not a number: \"" + text + "\"");
    return static_cast<uint32_t>(value);
}

} // namespace

PluginDescription parsePluginDescription(const std::string& text, const std::string& source)
{
    PluginDescription description;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::string content = trim(line);
        if (content.empty() || content[0] == '#')
            continue;
        const std::string where = source + ":" + std::to_string(lineNumber);
        // Only the first equals sign splits the line, so a value may contain more of them.
        size_t equals = content.find('=');
        if (equals == std::string::npos)
            throw HostError(where + ": expected \"key = value\", got \"" + content + "\"");
        std::string key = trim(content.substr(0, equals));
        std::string value = trim(content.substr(equals + 1));
        // Unknown keys are ignored, a repeated key takes its last value, and a key that is absent
        // leaves the field's initial value.
        if (key == "name")
            description.name = value;
        else if (key == "category")
            description.category = value;
        else if (key == "match_name")
            description.matchName = value;
        else if (key == "version")
            description.version = parseNumber(value, where);
        else if (key == "out_flags")
            description.outFlags = parseNumber(value, where);
        else if (key == "out_flags2")
            description.outFlags2 = parseNumber(value, where);
        else if (key == "entry_point")
            description.entryPoint = value;
    }
    return description;
}

PluginDescription readPluginDescription(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw HostError("cannot read plug-in description " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return parsePluginDescription(text.str(), path);
}

// "dir/Glow.so" gives "dir/Glow.desc"; a path without the suffix just gets ".desc" added.
std::string descriptionPathFor(const std::string& libraryPath)
{
    const std::string suffix = ".so";
    if (libraryPath.size() > suffix.size()
        && libraryPath.compare(libraryPath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return libraryPath.substr(0, libraryPath.size() - suffix.size()) + ".desc";
    return libraryPath + ".desc";
}

// The major version is the 13 bits from bit 19, the minor the 4 bits from bit 15: 589824 is 524288
// + 65536, so version 1.2.
int versionMajor(uint32_t version) { return static_cast<int>((version >> 19) & 0x1fff); }
int versionMinor(uint32_t version) { return static_cast<int>((version >> 15) & 0xf); }

} // namespace TamrelHost
