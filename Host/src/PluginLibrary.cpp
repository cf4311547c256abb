#include "TamrelHost/PluginLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <iostream>

#include "TamrelHost/HostError.h"
#include "TamrelHost/PluginLocator.h"

namespace TamrelHost {

namespace {

} // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::open(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw HostError("plug-in " + printablePath(path) + " does not exist");

    std::shared_ptr<PluginLibrary> library(new PluginLibrary());
    library->mPath = path;
    library->mDeliverable = deliverableOf(path);

    const std::string descriptionPath = descriptionPathFor(path);
    struct stat descriptionInfo {};
    if (::stat(descriptionPath.c_str(), &descriptionInfo) == 0) {
        library->mDescription = readPluginDescription(descriptionPath);
        library->mHasDescription = true;
    } else {
        std::cerr << "warning: no resource description " << printablePath(descriptionPath) << "\n";
    }

    // dlopen wants a path with a slash to skip the library search.
    const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
    // Like a real host, a plug-in once loaded stays loaded until the process
    // ends: its process-wide singletons (renderer, frame buffer, context
    // registry) are made by its static initialisers and live for the process.
    dlerror();
    library->mHandle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library->mHandle) {
        const char* reason = dlerror();
        throw HostError("cannot load plug-in " + printablePath(path) + ": "
                        + (reason ? printablePath(reason) : "unknown error"));
    }
    const std::string& symbol = library->mDescription.entryPoint;
    dlerror();
    void* entry = dlsym(library->mHandle, symbol.c_str());
    if (!entry)
        throw HostError("plug-in " + printablePath(path) + " has no " + printablePath(symbol));
    library->mEntry = reinterpret_cast<PF_EntryPointFunc>(entry);
    return library;
}

PluginLibrary::~PluginLibrary()
{
    if (mHandle)
        dlclose(mHandle);
}

} // namespace TamrelHost
