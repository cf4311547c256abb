#pragma once
// The cylinder's side surface as the effect describes it, in double
// precision: S + 1 rows of R + 1 vertices, row i at height
// height x (1/2 - i/S) with a radius running from the top radius to the
// bottom one, column j at the angle j/R x arc + start, with x = sin r and
// z = cos r (theta 0 on the +z side); texture coordinate (j/R, 1 - i/S).

#include <vector>

#include "camera/MeshReference.h"

namespace CylinderReference {

// A full turn as the effect stores it.
constexpr double kFullTurn = 6.2831853;

struct Shape {
    double topRadius = 200.0;
    double bottomRadius = 200.0;
    double height = 1000.0;
    int radialSegments = 10;
    int heightSegments = 1;
    double startAngle = 0.0;
    double arcAngle = kFullTurn;
};

// The vertex of row i, column j.
MeshReference::Vertex GridVertex(const Shape& shape, int i, int j);

// Two triangles per cell, (i, j) (i+1, j) (i, j+1) and (i+1, j) (i+1, j+1)
// (i, j+1), placed; all show surface 0.
std::vector<MeshReference::Triangle> Triangles(const Shape& shape, const MeshReference::Placement& placement);

} // namespace CylinderReference
