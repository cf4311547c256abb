#pragma once
// GLSL of the slicer's one pass: the pass-through quad and the strip shader.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

extern const char* const kSlicerVertexSource;
extern const char* const kSlicerFragmentSource;

TAMREL_END_NAMESPACE
