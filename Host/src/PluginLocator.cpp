/*
 * Finds plug-ins by name in a list of folders, or accepts a path to one directly. pluginFolders
 * sets the search order, and both findPlugins and resolvePlugin follow it, so a name listed by the
 * one leads to the same file in the other. The folders are read anew at each call and nothing is
 * cached.
 */
#include "TamrelHost/PluginLocator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "TamrelHost/HostError.h"

#ifndef TAMREL_DEFAULT_PLUGIN_DIR
#define TAMREL_DEFAULT_PLUGIN_DIR ""
#endif

namespace TamrelHost {

namespace {

// stat follows symbolic links, so a link to a regular file counts; a failed stat counts as no
// file.
bool isFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::vector<std::string> pluginFolders()
{
    std::vector<std::string> folders;
    // Trailing slashes go first, so that "/a/" and "/a" count as one folder; "/" itself is kept. A
    // repeated folder keeps its earliest place.
    auto add = [&folders](std::string folder) {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    if (const char* path = std::getenv("TAMREL_PLUGIN_PATH")) {
        std::string list = path;
        size_t start = 0;
        // The test allows start to equal the size, so the piece after the last colon is taken too.
        // Each step moves past a colon or the end, which ends the loop. Empty pieces, as in
        // "a::b", are dropped by add.
        while (start <= list.size()) {
            size_t colon = list.find(':', start);
            if (colon == std::string::npos)
                colon = list.size();
            add(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    // Added last, so folders from the environment take precedence.
    add(TAMREL_DEFAULT_PLUGIN_DIR);
    return folders;
}

std::vector<FoundPlugin> findPlugins()
{
    std::vector<FoundPlugin> found;
    std::set<std::string> seen;
    for (const std::string& folder : pluginFolders()) {
        DIR* dir = ::opendir(folder.c_str());
        // A folder that cannot be opened is passed over, not reported.
        if (!dir)
            continue;
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(dir)) {
            std::string file = entry->d_name;
            if (endsWith(file, ".so") && isFile(folder + "/" + file))
                names.push_back(file.substr(0, file.size() - 3));
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        // The first folder holding a name wins; later files of that name are left out.
        for (const std::string& name : names)
            if (seen.insert(name).second)
                found.push_back({name, folder + "/" + name + ".so"});
    }
    std::sort(found.begin(), found.end(),
              [](const FoundPlugin& a, const FoundPlugin& b) { return a.deliverable < b.deliverable; });
    return found;
}

// "/x/Glow.so" gives "Glow"; a name without the suffix is returned whole.
std::string deliverableOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string suffix = ".so";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

std::string resolvePlugin(const std::string& nameOrPath)
{
    // A slash or the suffix marks a path, which is not looked up in the folders: "Glow.so" means
    // the file in the current directory.
    if (nameOrPath.find('/') != std::string::npos || endsWith(nameOrPath, ".so")) {
        if (!isFile(nameOrPath))
            throw HostError("plug-in " + printablePath(nameOrPath) + " does not exist");
        return nameOrPath;
    }
    for (const std::string& folder : pluginFolders()) {
        std::string path = folder + "/" + nameOrPath + ".so";
        if (isFile(path))
            return path;
    }
    // Only a failed lookup gets here, so the scan for known names costs nothing otherwise.
    std::string known;
    for (const FoundPlugin& plugin : findPlugins())
        known += (known.empty() ? "" : ", ") + plugin.deliverable;
    std::string folders;
    for (const std::string& folder : pluginFolders())
        folders += (folders.empty() ? "" : ":") + folder;
    throw HostError("no plug-in named " + printablePath(nameOrPath) + " in "
                    + (folders.empty() ? "(no folder)" : printablePath(folders))
                    + "; known: " + (known.empty() ? "none" : known));
}

} // namespace TamrelHost
