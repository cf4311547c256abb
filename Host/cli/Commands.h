#pragma once
// The verbs of tamrel-host; each returns the exit code or throws HostError
// (exit 1), UsageError (exit 2) or PluginError (exit 1).

#include <string>

#include "CliOptions.h"

namespace TamrelCli {

int runList();
int runAbout(const std::string& plugin);
int runParams(const std::string& plugin);
int runRender(const RenderOptions& options);
int runPanel(const PanelOptions& options);
int runBench(const BenchOptions& options);

} // namespace TamrelCli
