#pragma once
// A deliverable loaded as a fresh process loads it: a copy of its library
// (and description) under a name of this process, so that it comes with
// statics of its own (renderer singletons, frame buffers, caches) that no
// earlier frame of this process has touched. The copy stays loaded until the
// process ends (RTLD_NODELETE), as the plug-in's process-wide singletons
// expect; its files are removed once it is loaded.

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "TamrelHost/TamrelHost.h"
#include "support/LoadedPlugin.h"

namespace TamrelTest {

inline std::shared_ptr<TamrelHost::PluginLibrary> FreshLibrary(const std::string& deliverable)
{
    static int copies = 0;
    const std::string base = std::string(TAMREL_BINARY_DIR) + "/" + deliverable + "Fresh" + std::to_string(++copies)
        + "-" + std::to_string(static_cast<long>(::getpid()));
    for (const char* ext : {".so", ".desc"}) {
        std::ifstream in(std::string(TAMREL_PLUGIN_DIR) + "/" + deliverable + ext, std::ios::binary);
        std::ofstream out(base + ext, std::ios::binary);
        out << in.rdbuf();
    }
    std::shared_ptr<TamrelHost::PluginLibrary> library = TamrelHost::PluginLibrary::open(base + ".so");
    ::unlink((base + ".so").c_str());
    ::unlink((base + ".desc").c_str());
    return library;
}

} // namespace TamrelTest
