#pragma once
// Pictures, besides the built-in sample frame, that show plug-ins at work
// which need more than that frame (scripts/at-work-settings.txt names them
// as files; `tamrel-sample-layers FOLDER` writes them, the tests make them
// in memory). Made deterministically, so the repository holds no pictures:
//   look-up-vintage.png  a 512 x 512 colour look-up image (8 x 8 tiles of
//                        64 x 64: blue picks the tile, red runs along its
//                        width, green along its height) of a warm, faded
//                        print look
//   sample-grain.png     the built-in sample frame (640 x 360) with film
//                        grain, for the filters that smooth noise while
//                        keeping edges

#include <string>
#include <vector>

#include "TamrelHost/World.h"

namespace TamrelHost {

// The file names of the sample layers, in the order they are written.
std::vector<std::string> sampleLayerNames();

// The 8-bit picture of the sample layer called `name` (one of
// sampleLayerNames()); throws HostError for any other name.
World makeSampleLayer(const std::string& name);

} // namespace TamrelHost
