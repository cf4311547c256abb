/*
 * Picks the frame corners of a linear sweep from the quadrant of its angle and passes them to a
 * shader program. CalculateLineTransitionCorner sets its uniforms only when LineTransitionCorner
 * finds a quadrant.
 */
#include "LineTransitionCorner.h"

#include <cmath>

#include "GL/OpenglShader.h"

TAMREL_BEGIN_NAMESPACE

bool LineTransitionCorner(float angle, const Vec2& size, Vec2& start, Vec4& corner)
{
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    // A tiny negative angle wraps to 360 in single precision: that is 0.
    if (a >= 360.0f)
        a = 0.0f;
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    // Each quadrant owns its lower bound: 90 starts at (w, 0), and -90 wraps to 270 and starts at
    // (0, h).
    if (a >= 0.0f && a < 90.0f) {
        start.set(0.0, 0.0);
        corner.set(0.0, 0.0, w, h);
    } else if (a >= 90.0f && a < 180.0f) {
        start.set(w, 0.0);
        corner.set(w, 0.0, 0.0, h);
    } else if (a >= 180.0f && a < 270.0f) {
        start.set(w, h);
        corner.set(0.0, 0.0, w, h);
    } else if (a >= 270.0f && a < 360.0f) {
        start.set(0.0, h);
        corner.set(w, 0.0, 0.0, h);
    } else {
        // An infinite angle ends here too, since fmod makes it NaN.
        return false;
    }
    return true;
}

void CalculateLineTransitionCorner(OpenglShader* program, float angle, const Vec2& size,
                                   const std::string& startName, const std::string& cornerName)
{
    Vec2 start;
    Vec4 corner;
    if (!program || !LineTransitionCorner(angle, size, start, corner))
        return;
    program->setUniform2f(startName, start);
    program->setUniform4f(cornerName, corner);
}

TAMREL_END_NAMESPACE
