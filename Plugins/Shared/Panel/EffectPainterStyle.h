#pragma once

#include "TamrelNamespace.h"
#include "HostApi.h"

TAMREL_BEGIN_NAMESPACE

// The colours of the logo panel: the host's panel background and the fixed
// accent of the mark and the link text.
class EffectPainterStyle {
public:
    // Reads the background from the host's app suite; a missing suite is
    // thrown as host error 13.
    explicit EffectPainterStyle(PF_InData* in_data);

    DRAWBOT_ColorRGBA background;
    DRAWBOT_ColorRGBA accent;
};

TAMREL_END_NAMESPACE
