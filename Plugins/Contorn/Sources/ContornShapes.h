#pragma once
// GLSL of the echoed cut-out: the vertex source, the fixed fragment body and
// one signed-distance function per shape, appended to the body when the
// program is built.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Shape types as the popup gives them (1-based).
enum ShapeType {
    kShapeCircle = 1,
    kShapeRing = 2,
    kShapeCross = 3,
    kShapeTriangle = 4,
    kShapeRectangle = 5,
    kShapeHexagon = 6,
    kShapeOctagon = 7,
    kShapeTShape = 8,
    kShapeChevron = 9
};

extern const char kContornVertexSource[];
extern const char kContornFragmentBody[];

// The text of `float shapeFunc(vec2 uv, vec2 origin, float size1, float
// size2)` for a shape type: the signed distance in pixels, negative inside.
// Empty for a type outside 1..9.
const char* ShapeFunctionText(int shapeType);

TAMREL_END_NAMESPACE
