#pragma once
// GLSL of the look-up-image grade: a full-frame quad, and a fragment text
// generated for each look-up image layout.

#include <string>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kGradelleVertexSource[] =
    "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {uv = input_uv; "
    "gl_Position = vec4(position, 0.0, 1.0); }";

// How a look-up image is cut into tiles: blue picks the tile, red and green
// the position inside it.
struct LookUpLayout {
    int tilesPerRow;   // the image holds tilesPerRow x tilesPerRow tiles
    int tileSize;      // pixels per tile side; also the number of levels per channel
};

// The layout of a "Look Up Type" value (1: 8x8 tiles of 64 px, 2: 4x4 tiles
// of 16 px); false for any other value, which draws no look-up.
bool LookUpLayoutOfType(int type, LookUpLayout& layout);

// The fragment text for a look-up type: the grade for a known layout, the
// plain pass-through (swap and premultiply) for any other type.
std::string GradelleFragmentSource(int type);

TAMREL_END_NAMESPACE
