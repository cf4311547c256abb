#pragma once
// GLSL of the pattern grid: a fixed vertex program that places the cells in
// pixels, and a fragment program made of a fixed base and four pieces chosen
// by the content mode, the content type, the affect mode and the clip.

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

namespace GridShaderSource {

extern const char kVertexSource[];

// The fragment program for 0-based choices (content type 0 Circle ... 10
// Custom Layer; content mode 0 Fit Small ... 3 Sample Map; affect mode 0
// Linear, 1 Random) and the clip.
std::string FragmentSource(int contentType, int contentMode, int affectMode, bool clip);

} // namespace GridShaderSource

TAMREL_END_NAMESPACE
