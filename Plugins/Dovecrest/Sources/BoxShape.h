#pragma once
// What the folding box's mesh is generated from, and its generator (no GL
// work).

#include <array>

#include "Camera/TriangleMesh.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

struct BoxShape {
    // Face records in parameter order.
    enum FaceRecord { kFront = 0, kBack = 1, kTop = 2, kBottom = 3, kLeft = 4, kRight = 5, kFaceCount = 6 };

    // Fold angle per unit fold, just below a quarter turn.
    static constexpr double kFoldAngle = 1.57079625;

    // Edge length in pixels.
    int size = 0;
    // Per record: 0 closed, 1 flat. The Top face is hinged on the Back face
    // and follows it; the Bottom face is the base and its fold shapes
    // nothing.
    std::array<double, kFaceCount> folds{};

    bool operator==(const BoxShape& other) const { return size == other.size && folds == other.folds; }
};

// The 24 vertices (four per face), 36 indices and 12 face ids of the box,
// in generation order, into an emptied mesh.
void GenerateBox(const BoxShape& shape, TriangleMesh& mesh);

TAMREL_END_NAMESPACE
