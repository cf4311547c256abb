#pragma once
// GLSL of the linear wipe: the pass-through quad, and the fragment text of
// one feather type (the common head with that type's `transition` body).

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

extern const char* const kWipeVertexSource;

// Feather types: 0 Alpha, 1 Lines, 2 Blocks, 3 Circles.
const int kWipeTypes = 4;

// The fragment source of a feather type (the Alpha one for a type out of
// range).
std::string WipeFragmentSource(int type);

TAMREL_END_NAMESPACE
