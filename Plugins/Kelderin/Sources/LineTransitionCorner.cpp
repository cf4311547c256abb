/*
 * Picks the frame corner where a sweep starts, and the diagonal that spans the frame, from the
 * quadrant of the angle, then passes both to a shader as uniforms.
 */
#include "LineTransitionCorner.h"

#include "GL/OpenglShader.h"

TAMREL_BEGIN_NAMESPACE

bool LineTransitionCornerOf(float angle, Vec2 const& size, LineTransitionCorners& result)
{
    const double w = size.x, h = size.y;
    if (angle >= 0.0f && angle < 90.0f) {
        result.startPoint = Vec2(0.0, 0.0);
        result.corners = Vec4(0.0, 0.0, w, h);
    } else if (angle >= 90.0f && angle < 180.0f) {
        result.startPoint = Vec2(w, 0.0);
        result.corners = Vec4(w, 0.0, 0.0, h);
    } else if (angle >= 180.0f && angle < 270.0f) {
        // Opposite quadrants share a diagonal and differ only in the start: on a 100 by 50 frame,
        // 45 and 225 degrees both give corners (0, 0, 100, 50), but start at (0, 0) and (100, 50).
        result.startPoint = Vec2(w, h);
        result.corners = Vec4(0.0, 0.0, w, h);
    } else if (angle >= 270.0f && angle < 360.0f) {
        result.startPoint = Vec2(0.0, h);
        result.corners = Vec4(w, 0.0, 0.0, h);
    } else {
        return false;   // NaN, negative or a whole turn and more
    }
    return true;
}

void CalculateLineTransitionCorner(OpenglShader* shader, float angle, Vec2 const& size,
                                   std::string const& startPointName, std::string const& cornerName)
{
    LineTransitionCorners result;
    if (!shader || !LineTransitionCornerOf(angle, size, result))
        return;
    shader->setUniform2f(startPointName, result.startPoint);
    shader->setUniform4f(cornerName, result.corners);
}

TAMREL_END_NAMESPACE
