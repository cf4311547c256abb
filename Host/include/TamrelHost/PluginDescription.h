#pragma once
// The resource description that lies beside every plug-in library
// (<Deliverable>.desc): `key = value` lines the host reads before loading.

#include <cstdint>
#include <string>

namespace TamrelHost {

struct PluginDescription {
    std::string name;
    std::string category;
    std::string matchName;
    uint32_t version = 0;      // packed like my_version
    uint32_t outFlags = 0;
    uint32_t outFlags2 = 0;
    std::string entryPoint = "EntryPointFunc";
};

// Parses the text of a description. Unknown keys are ignored; a line that is
// not `key = value` or a number that does not parse throws HostError naming
// `source` and the line.
PluginDescription parsePluginDescription(const std::string& text, const std::string& source);

// Reads and parses a description file; throws HostError when it cannot be read.
PluginDescription readPluginDescription(const std::string& path);

// "<dir>/<Deliverable>.desc" for "<dir>/<Deliverable>.so".
std::string descriptionPathFor(const std::string& libraryPath);

// Major and minor of a packed version (major << 19, minor << 15).
int versionMajor(uint32_t version);
int versionMinor(uint32_t version);

} // namespace TamrelHost
