#pragma once
// The vertex layout of the camera effects' meshes and the back-to-front
// order their blended triangles are drawn in (no GL work).

#include <vector>

#include "Math/Mat4.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// One vertex of a mesh as the vertex buffer holds it (stride 20, texture
// coordinate at byte 12).
struct MeshPoint {
    float x, y, z, u, v;
};

// One triangle while sorting: the face it belongs to, the projected depth of
// its centroid and its three vertex indices.
struct SortedTriangle {
    int faceId;
    double depth;
    unsigned indices[3];
};

// Farther first; a NaN depth (a degenerate projection) counts as the
// farthest, so that the order stays a strict weak ordering.
bool FartherTriangleFirst(const SortedTriangle& a, const SortedTriangle& b);

// Reorders the triangles of `indices` farthest first by the depth of their
// centroids projected with `mvp`; equal depths keep their order. With
// `faceIds` (one per triangle, 0 where missing) the ids travel with their
// triangles; fewer than three indices empty the ids.
void SortTrianglesBackToFront(const std::vector<MeshPoint>& vertices, const Mat4& mvp,
                              std::vector<unsigned>& indices, std::vector<int>* faceIds);

TAMREL_END_NAMESPACE
