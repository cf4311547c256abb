#pragma once

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// What picks one generated mosaic shader: the cell shape, the transition and
// whether its edge is feathered.
struct MosaicRenderParam {
    enum Shape { kSquare = 0, kTriangle = 1 };
    enum Transition { kNoTransition = 0, kLinear = 1, kRadialIn = 2, kRadialOut = 3 };

    int shapeType = kSquare;
    int transitionType = kLinear;   // the host's 1-based popup value
    bool feathered = false;

    MosaicRenderParam() = default;
    MosaicRenderParam(int shape, int transition, bool feather)
        : shapeType(shape), transitionType(transition), feathered(feather)
    {
    }

    bool operator==(const MosaicRenderParam& other) const
    {
        return shapeType == other.shapeType && transitionType == other.transitionType &&
               feathered == other.feathered;
    }
    bool operator!=(const MosaicRenderParam& other) const { return !(*this == other); }
};

TAMREL_END_NAMESPACE
