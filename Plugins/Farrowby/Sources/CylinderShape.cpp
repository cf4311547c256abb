/*
 * Builds the side of a cylinder or cone as a grid of vertices with two triangles per cell. The
 * vertex pass records each vertex's index in a table, and the index pass reads the corners of each
 * cell from it. The generator takes the segment counts as they come, so callers limit them first
 * with the two clamp functions.
 */
#include "CylinderShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

TAMREL_BEGIN_NAMESPACE

int CylinderShape::ClampRadialSegments(int count)
{
    // A count of 2 becomes 3 and 75 becomes 60.
    return std::max(kMinRadialSegments, std::min(count, kMaxRadialSegments));
}

int CylinderShape::ClampHeightSegments(int count)
{
    return std::max(kMinHeightSegments, std::min(count, kMaxHeightSegments));
}

void GenerateCylinder(const CylinderShape& shape, TriangleMesh& mesh)
{
    const int R = shape.radialSegments;
    const int S = shape.heightSegments;
    if (R <= 0 || S <= 0)
        return;   // no triangles
    // Both arrays get their final size here because the loops write by position. Ten columns and
    // one row need 60 indices and 22 vertices.
    mesh.indices.resize(6 * static_cast<size_t>(R) * static_cast<size_t>(S));
    mesh.vertices.resize((static_cast<size_t>(R) + 1) * (static_cast<size_t>(S) + 1));
    const double halfHeight = shape.layerHeight * 0.5;
    size_t vertexCount = 0;
    size_t indexCount = 0;
    // Vertex index of grid row i, column j; checked access throughout.
    std::vector<std::vector<unsigned>> grid(static_cast<size_t>(S) + 1,
                                            std::vector<unsigned>(static_cast<size_t>(R) + 1, 0u));

    // The top row lies at +height / 2 with the top radius, the bottom row at
    // -height / 2 with the bottom radius; theta 0 is on the +z side and x
    // grows with theta.
    for (int i = 0; i <= S; ++i) {
        const float e = static_cast<float>(i) / static_cast<float>(S);
        const float r = static_cast<float>(shape.topRadius + (shape.bottomRadius - shape.topRadius) * e);
        const float v = 1.0f - e;
        const float y = static_cast<float>(shape.layerHeight * -static_cast<double>(e) + halfHeight);
        // The last column repeats the first one's position on a full turn but has f = 1, so the
        // texture does not run backwards across the closing cell.
        for (int j = 0; j <= R; ++j) {
            const float f = static_cast<float>(j) / static_cast<float>(R);
            const float theta = static_cast<float>(f * shape.arcAngle + shape.startAngle);
            const float x = std::sin(theta) * r;
            const float z = std::cos(theta) * r;
            mesh.vertices.at(vertexCount) = MeshPoint{x, y, z, f, v};
            grid.at(static_cast<size_t>(i)).at(static_cast<size_t>(j)) = static_cast<unsigned>(vertexCount);
            ++vertexCount;
        }
    }

    for (int j = 0; j < R; ++j)
        for (int i = 0; i < S; ++i) {
            const unsigned a = grid.at(i).at(j);
            const unsigned c = grid.at(i).at(j + 1);
            const unsigned b = grid.at(i + 1).at(j);
            const unsigned d = grid.at(i + 1).at(j + 1);
            // Both triangles wind the same way and share the edge b-c. With R = 10 and S = 1 the
            // first cell gives 0, 11, 1 and 11, 12, 1.
            for (unsigned index : {a, b, c, b, d, c})
                mesh.indices.at(indexCount++) = index;
        }
}

TAMREL_END_NAMESPACE
