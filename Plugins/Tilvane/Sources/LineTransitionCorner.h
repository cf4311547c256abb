#pragma once

#include <string>

#include "Math/Vec2.h"
#include "Math/Vec4.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// Where a linear sweep at `angle` degrees starts across a frame of `size`
// pixels, and the two corners whose distances from a line of that direction
// add up to the sweep's length. The angle is first brought into [0, 360);
// false (nothing written) for an angle that has no place there (NaN).
bool LineTransitionCorner(float angle, const Vec2& size, Vec2& start, Vec4& corner);

// Sets the start point (vec2) and corner (vec4) uniforms of the program in
// use; for an angle without a place nothing is set.
void CalculateLineTransitionCorner(OpenglShader* program, float angle, const Vec2& size,
                                   const std::string& startName, const std::string& cornerName);

TAMREL_END_NAMESPACE
