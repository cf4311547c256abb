#pragma once

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The glitch's animation clock: the layer time in seconds times Speed, in
// single precision as the shaders receive it.
class GlitchClock {
public:
    GlitchClock() = delete;

    // current_time / time_scale * speed; 0 when the host gives no time
    // scale, which would otherwise divide by zero.
    static float AnimationTime(A_long currentTime, A_u_long timeScale, float speed);
};

TAMREL_END_NAMESPACE
