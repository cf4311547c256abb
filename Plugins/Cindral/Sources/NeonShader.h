#pragma once

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The texts of the neon's full-frame program: every stroke evaluated per
// pixel against the distance map ("t0"), composited with the layer ("t1").
namespace NeonShader {
extern const char* const kVertexSource;
extern const char* const kFragmentSource;
} // namespace NeonShader

TAMREL_END_NAMESPACE
