#pragma once
// One loaded plug-in library with its resource description and entry point.

#include <memory>
#include <string>

#include "HostApi.h"
#include "TamrelHost/PluginDescription.h"

namespace TamrelHost {

class PluginLibrary {
public:
    // Loads the library with dlopen(RTLD_NOW | RTLD_LOCAL), reads the
    // description beside it (a missing one is a warning on stderr, not an
    // error) and resolves the entry point. Throws HostError for a path that
    // does not load or a library without the entry point.
    static std::shared_ptr<PluginLibrary> open(const std::string& path);

    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& path() const { return mPath; }
    // The deliverable's name: the file name without folder and ".so".
    const std::string& deliverable() const { return mDeliverable; }
    const PluginDescription& description() const { return mDescription; }
    bool hasDescription() const { return mHasDescription; }
    PF_EntryPointFunc entryPoint() const { return mEntry; }

private:
    PluginLibrary() = default;

    std::string mPath;
    std::string mDeliverable;
    PluginDescription mDescription;
    bool mHasDescription = false;
    void* mHandle = nullptr;
    PF_EntryPointFunc mEntry = nullptr;
};

} // namespace TamrelHost
