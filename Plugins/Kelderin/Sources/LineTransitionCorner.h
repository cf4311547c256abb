#pragma once
// Where a linear sweep at an angle starts across a frame, and the two
// corners whose distances to the sweep line span the frame.

#include <string>

#include "Math/Vec2.h"
#include "Math/Vec4.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

struct LineTransitionCorners {
    Vec2 startPoint;
    Vec4 corners;   // (x0, y0, x1, y1)
};

// For an angle in degrees in [0, 360) and a frame of `size`: the start point
// and corners of its quadrant. False (outputs untouched) for any other angle.
bool LineTransitionCornerOf(float angle, Vec2 const& size, LineTransitionCorners& result);

// Sets the start point (vec2) and corners (vec4) uniforms of `shader` for
// the angle; nothing for an angle outside [0, 360) or a null shader.
void CalculateLineTransitionCorner(OpenglShader* shader, float angle, Vec2 const& size,
                                   std::string const& startPointName, std::string const& cornerName);

TAMREL_END_NAMESPACE
