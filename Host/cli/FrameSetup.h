#pragma once
// What render and bench share: a plug-in set up with the command line's
// parameters, layers, time and downsample factor, and the worlds of one frame.

#include "CliOptions.h"
#include "PluginSession.h"
#include "TamrelHost/World.h"

namespace TamrelCli {

// The input and output worlds of a frame at the requested resolution.
struct FrameWorlds {
    TamrelHost::World input;
    TamrelHost::World output;
};

// Reads the input PNG or makes the sample frame at full resolution; a bad
// file or a picture larger than a frame can be is reported (HostError)
// before any plug-in is loaded.
TamrelHost::World loadFullInput(const RenderOptions& options);

// Global and parameter set-up, then the options' parameters, layers, time
// and downsample factor; returns the frame's worlds reduced from `full`.
// Throws UsageError for a bad parameter or depth, PluginError for a command
// that failed.
FrameWorlds configureSession(PluginSession& session, const RenderOptions& options, const TamrelHost::World& full);

} // namespace TamrelCli
