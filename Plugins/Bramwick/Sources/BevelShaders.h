#pragma once
// GLSL of the bevel's lighting pass: the vertex stage (texture coordinate and
// the texel step), the lighting text and one surface-colour function per map
// type appended to it.

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class BevelShaders {
public:
    BevelShaders() = delete;

    static const char* VertexText();
    // The lighting text followed by the `mapColor` definition of `mapType`
    // (0 Color, 1 Custom Layer, 2 Golden, 3 Cyber Punk, 4 Rainbow; other
    // values are taken as Color).
    static std::string FragmentText(int mapType);
    // The `mapColor` definition alone.
    static const char* MapColorText(int mapType);
};

TAMREL_END_NAMESPACE
