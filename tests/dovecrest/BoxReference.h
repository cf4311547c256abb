#pragma once
// The folding box as the effect describes it, built on the CPU in double
// precision: a cube of half-edge h centred at the origin whose hinged faces
// turn about their edges with the Bottom face by fold x 1.57079625 radians
// (fold 0 closed, 1 flat), the Top face hinged on the Back face.

#include <array>
#include <vector>

#include "camera/MeshReference.h"

namespace BoxReference {

using MeshReference::V3;

// Face records in parameter order.
enum { kFront = 0, kBack = 1, kTop = 2, kBottom = 3, kLeft = 4, kRight = 5 };

// Fold angle per unit fold.
constexpr double kFoldAngle = 1.57079625;

struct FaceCorners {
    int record;
    std::array<V3, 4> corners;   // with texture coordinates (0, 1), (1, 1), (1, 0), (0, 0)
};

// The six faces in the order the mesh is generated (Left, Right, Front,
// Back, Top, Bottom); `folds` per record.
std::array<FaceCorners, 6> Faces(double h, const std::array<double, 6>& folds);

// Two triangles per face (corners 0 1 2 and 2 3 0), placed; the surface of
// each triangle is its face record.
std::vector<MeshReference::Triangle> Triangles(double h, const std::array<double, 6>& folds,
                                               const MeshReference::Placement& placement);

} // namespace BoxReference
