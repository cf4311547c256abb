#pragma once
// The logo mark of the effect-controls panel: a fixed shape of ten closed
// sub-paths, placed by offsets from the top-left corner of the panel.

#include <cstddef>

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class DrawbotPath;

// One step of the mark's outline; points are pixel offsets (x, y pairs).
struct LogoStep {
    enum Kind { Move, Line, Curve, Close };
    Kind kind;
    float points[6];   // Move/Line: 1 point, Curve: 2 controls and the end
};

class LogoMark {
public:
    static constexpr int kSubPathCount = 10;
    // Every offset lies below these bounds (and at or above 0).
    static constexpr float kMaxDx = 111.0f;
    static constexpr float kMaxDy = 41.0f;

    // Adds the mark's sub-paths to `path`, each point at (left + dx, top + dy).
    static void AddTo(DrawbotPath& path, float left, float top);

    static const LogoStep* steps();
    static std::size_t stepCount();
};

TAMREL_END_NAMESPACE
