#pragma once
// A camera effect's mesh as its generator makes it: the vertices, three
// indices per triangle and, where the triangles show different layers, the
// face each belongs to.

#include <vector>

#include "Camera/SortedMesh.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

struct TriangleMesh {
    std::vector<MeshPoint> vertices;
    std::vector<unsigned> indices;
    // One per triangle, or none when a single layer covers the mesh.
    std::vector<int> faceIds;

    // Empties the mesh; the capacity stays for the next generation.
    void clear()
    {
        vertices.clear();
        indices.clear();
        faceIds.clear();
    }
};

TAMREL_END_NAMESPACE
