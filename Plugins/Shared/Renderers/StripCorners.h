#pragma once
// Where distances across a direction are counted from in a frame: the start
// corner of the strips (and of the wipe front) for an angle, and the frame
// corners on either side of the line through the origin along that
// direction. Used by the slicer and by the linear wipe.

#include <string>

#include "Math/Vec2.h"
#include "Math/Vec4.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

struct StripCorners {
    Vec2 startPoint;   // the corner distances are counted from
    Vec4 corner;       // two opposite corners whose distances to the line add up to the extent
    Vec4 corner2;      // the other diagonal; its first point is the origin of a second axis
};

// The angle in degrees brought into [0, 360), in single precision.
float WrapStripAngle(float angle);

// The corners of a frame of `size` for `angle` in degrees. False (outputs
// untouched) only for an angle that is not finite.
bool StripCornersOf(float angle, Vec2 const& size, StripCorners& result);

// Sets the start (vec2), corner (vec4) and second corner (vec4) uniforms of
// the program in use; nothing for a null program or an angle that is not
// finite.
void CalculateCorner(OpenglShader* shader, float angle, Vec2 const& size, std::string const& startName,
                     std::string const& cornerName, std::string const& corner2Name);

TAMREL_END_NAMESPACE
