/*
 * Picks frame corners by the quadrant of an angle and can hand them to a shader as uniforms. The
 * angle is wrapped first, so the quadrant tests need only upper bounds.
 */
#include "Renderers/StripCorners.h"

#include <cmath>

#include "GL/OpenglShader.h"

TAMREL_BEGIN_NAMESPACE

float WrapStripAngle(float angle)
{
    // fmod keeps the sign of its input: -450 becomes -90 here and 270 below.
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f)
        a = std::fmod(a, 360.0f) + 360.0f;
    // A negative angle a hair below 0 rounds up to a whole turn when 360 is
    // added in single precision; it is the direction of 0.
    if (a >= 360.0f)
        a = 0.0f;
    return a;
}

bool StripCornersOf(float angle, Vec2 const& size, StripCorners& result)
{
    // This must come before the quadrant tests: NaN fails each comparison and would end up in the
    // last branch.
    if (!std::isfinite(angle))
        return false;
    const float a = WrapStripAngle(angle);
    const double w = static_cast<float>(size.x);
    const double h = static_cast<float>(size.y);
    const Vec4 mainDiagonal(0.0, 0.0, w, h);   // (0, 0) and (W, H)
    const Vec4 otherDiagonal(w, 0.0, 0.0, h);  // (W, 0) and (0, H)
    // In each quadrant the start point is one end of the diagonal stored in "corner". A multiple
    // of 90 belongs to the quadrant it opens: 90 in a 1920 by 1080 frame starts at (1920, 1080).
    if (a < 90.0f) {
        result.startPoint = Vec2(0.0, h);
        result.corner = otherDiagonal;
        result.corner2 = mainDiagonal;
    } else if (a < 180.0f) {
        result.startPoint = Vec2(w, h);
        result.corner = mainDiagonal;
        result.corner2 = otherDiagonal;
    } else if (a < 270.0f) {
        result.startPoint = Vec2(w, 0.0);
        result.corner = otherDiagonal;
        result.corner2 = mainDiagonal;
    } else {
        result.startPoint = Vec2(0.0, 0.0);
        result.corner = mainDiagonal;
        result.corner2 = otherDiagonal;
    }
    return true;
}

void CalculateCorner(OpenglShader* shader, float angle, Vec2 const& size, std::string const& startName,
                     std::string const& cornerName, std::string const& corner2Name)
{
    StripCorners corners;
    // On an early return the uniforms keep their earlier values.
    if (!shader || !StripCornersOf(angle, size, corners))
        return;
    shader->setUniform2f(startName, corners.startPoint);
    shader->setUniform4f(cornerName, corners.corner);
    shader->setUniform4f(corner2Name, corners.corner2);
}

TAMREL_END_NAMESPACE
