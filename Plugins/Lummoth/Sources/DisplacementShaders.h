#pragma once
// GLSL of the displacement pass: a full-frame quad and one fragment text per
// map type, which differ only in how the grey map value is made.

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kDisplacementVertexSource[] = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

// Map types as the renderer keeps them (the 0-based "Map Type" choice).
enum DisplacementMapType { kPatternMap = 0, kLayerMap = 1 };

// The fragment text of a map type: the layer map for kLayerMap, the
// procedural cell pattern for any other value.
std::string DisplacementFragmentSource(int mapType);

TAMREL_END_NAMESPACE
