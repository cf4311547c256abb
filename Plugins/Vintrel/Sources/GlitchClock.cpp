/*
 * Turns host time into shader seconds: 45 at scale 30 and speed 2 gives 3.
 */
#include "GlitchClock.h"

TAMREL_BEGIN_NAMESPACE

float GlitchClock::AnimationTime(A_long currentTime, A_u_long timeScale, float speed)
{
    if (timeScale == 0)
        return 0.0f;
    return static_cast<float>(currentTime) / static_cast<float>(timeScale) * speed;
}

TAMREL_END_NAMESPACE
