#pragma once
// GLSL of the layer transition's one pass: the pass-through quad and the
// fragment that transforms, distorts, grades and cross-fades both layers.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

extern const char* const kPassimoVertexSource;
extern const char* const kPassimoFragmentSource;

TAMREL_END_NAMESPACE
