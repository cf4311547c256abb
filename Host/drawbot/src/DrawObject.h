#pragma once
// What the host keeps behind every drawing reference it hands out.

#include <vector>

#include "HostApi.h"

namespace TamrelHost {

class PanelCanvas;

namespace detail {

enum Kind { kTarget, kSupplier, kSurface, kPath, kBrush, kPen, kFont };
const char* KindName(int kind);

struct PathOp {
    enum Type { Move, Line, Curve, Rect, Close };
    Type type;
    float v[6];
};

struct DrawObject {
    int kind = kTarget;
    int id = 0;
    int refs = 1;                  // made objects: retains minus releases
    bool released = false;         // kept after release so later use is caught
    PanelCanvas* canvas = nullptr; // target, supplier, surface: where drawing goes
    DrawObject* supplier = nullptr; // target: its supplier
    DrawObject* surface = nullptr;  // target: its surface
    std::vector<PathOp> ops;       // path
    DRAWBOT_ColorRGBA colour{};    // brush, pen
    float size = 0.0f;             // pen width, font size
    int stateDepth = 0;            // surface: pushes not yet popped
};

// The made objects (paths, brushes, pens, fonts) are the ones to release.
inline bool IsMadeObject(int kind)
{
    return kind == kPath || kind == kBrush || kind == kPen || kind == kFont;
}

} // namespace detail
} // namespace TamrelHost
