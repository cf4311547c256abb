/*
 * Orders triangles for blending by the projected depth of their centroids. Each triangle is
 * gathered into one record with its face id, the records are sorted, and both lists are rebuilt
 * from them.
 */
#include "Camera/SortedMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Math/Vec3.h"

TAMREL_BEGIN_NAMESPACE

namespace {

double SortDepth(double depth)
{
    // A raw NaN would compare as equal to every depth, which std::stable_sort does not allow.
    return std::isnan(depth) ? std::numeric_limits<double>::infinity() : depth;
}

} // namespace

bool FartherTriangleFirst(const SortedTriangle& a, const SortedTriangle& b)
{
    return SortDepth(a.depth) > SortDepth(b.depth);
}

void SortTrianglesBackToFront(const std::vector<MeshPoint>& vertices, const Mat4& mvp,
                              std::vector<unsigned>& indices, std::vector<int>* faceIds)
{
    if (indices.size() < 3) {
        if (faceIds)
            faceIds->clear();
        return;
    }
    // Leftover indices are dropped: 7 indices give 2 triangles and come back as 6.
    const size_t n = indices.size() / 3;
    std::vector<SortedTriangle> triangles;
    triangles.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        SortedTriangle triangle;
        triangle.faceId = faceIds && i < faceIds->size() ? (*faceIds)[i] : 0;
        float sum[3] = {0.0f, 0.0f, 0.0f};
        for (int corner = 0; corner < 3; ++corner) {
            triangle.indices[corner] = indices[3 * i + corner];
            // An index out of range throws here, before either list has been changed.
            const MeshPoint& p = vertices.at(triangle.indices[corner]);
            sum[0] += p.x;
            sum[1] += p.y;
            sum[2] += p.z;
        }
        const Vec3 centroid(sum[0] / 3.0, sum[1] / 3.0, sum[2] / 3.0);
        triangle.depth = mvp.multAndProject(centroid).z;
        triangles.push_back(triangle);
    }
    // Depths 0.2, 0.9, 0.9 become the second, third, then first triangle.
    std::stable_sort(triangles.begin(), triangles.end(), FartherTriangleFirst);

    indices.clear();
    if (faceIds)
        faceIds->clear();
    for (const SortedTriangle& triangle : triangles) {
        if (faceIds)
            faceIds->push_back(triangle.faceId);
        indices.insert(indices.end(), triangle.indices, triangle.indices + 3);
    }
}

TAMREL_END_NAMESPACE
