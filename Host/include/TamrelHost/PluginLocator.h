#pragma once
// Where plug-ins are found: the folders of TAMREL_PLUGIN_PATH (colon
// separated, searched first) and the build's plug-in folder.

#include <string>
#include <vector>

namespace TamrelHost {

struct FoundPlugin {
    std::string deliverable;   // file name without ".so"
    std::string path;
};

// The folders searched, in order, without duplicates.
std::vector<std::string> pluginFolders();

// Every <name>.so in the folders, sorted by name; a name found in an earlier
// folder hides the same name in later ones.
std::vector<FoundPlugin> findPlugins();

// A deliverable name or a path to a library (anything with a '/' or ending
// in ".so" is a path). Throws HostError listing the known deliverables when a
// name is not found, or naming the path when it does not exist.
std::string resolvePlugin(const std::string& nameOrPath);

// The deliverable's name of the library at `path`: its file name without
// folder and ".so".
std::string deliverableOf(const std::string& path);

} // namespace TamrelHost
