#pragma once
// What the cylinder's grid is generated from, and its generator (no GL
// work).

#include "Camera/TriangleMesh.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

struct CylinderShape {
    // A full turn as stored.
    static constexpr double kFullTurn = 6.2831853;
    // The segment counts the grid is built with, whatever the host sends.
    static constexpr int kMinRadialSegments = 3;
    static constexpr int kMaxRadialSegments = 60;
    static constexpr int kMinHeightSegments = 1;
    static constexpr int kMaxHeightSegments = 60;

    static int ClampRadialSegments(int count);
    static int ClampHeightSegments(int count);

    double topRadius = 200.0;
    double bottomRadius = 200.0;
    // The layer's full-resolution height in pixels.
    double layerHeight = 1000.0;
    int radialSegments = 10;   // grid columns, clamped
    int heightSegments = 1;    // grid rows, clamped
    double startAngle = 0.0;   // radians
    double arcAngle = kFullTurn;

    bool operator==(const CylinderShape& other) const
    {
        return topRadius == other.topRadius && bottomRadius == other.bottomRadius
            && layerHeight == other.layerHeight && radialSegments == other.radialSegments
            && heightSegments == other.heightSegments && startAngle == other.startAngle
            && arcAngle == other.arcAngle;
    }
};

// The (R + 1)(S + 1) vertices, row by row, and 6 R S indices, column by
// column, of the side surface (no caps), into an emptied mesh; no face ids.
void GenerateCylinder(const CylinderShape& shape, TriangleMesh& mesh);

TAMREL_END_NAMESPACE
