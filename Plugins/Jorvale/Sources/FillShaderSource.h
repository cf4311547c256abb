#pragma once
// GLSL of the fill: a fixed full-frame vertex program and a fragment program
// put together from pieces chosen by the fill type and the blend mode.

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

namespace FillShaderSource {

extern const char kVertexSource[];

// The fragment program for a 0-based fill type (solid, linear, radial,
// sweep) and blend mode (Normal, Multiply, Add, Screen, Overlay, Replace).
std::string FragmentSource(int fillType, int blendMode);

} // namespace FillShaderSource

TAMREL_END_NAMESPACE
