/*
 * Turns a Shape into placed triangles: Triangles walks the grid column by column, takes each
 * corner from GridVertex and moves only its position, so texture coordinates stay those of the
 * unplaced grid.
 */
#include "CylinderReference.h"

#include <cmath>

namespace CylinderReference {

using namespace MeshReference;

Vertex GridVertex(const Shape& shape, int i, int j)
{
    // The cast keeps fractions: row 1 of 2 gives 0.5, where integers would give 0. Both segment
    // counts must be above zero.
    const double e = static_cast<double>(i) / shape.heightSegments;
    const double f = static_cast<double>(j) / shape.radialSegments;
    const double r = shape.topRadius + (shape.bottomRadius - shape.topRadius) * e;
    const double theta = f * shape.arcAngle + shape.startAngle;
    return {{std::sin(theta) * r, shape.height * (0.5 - e), std::cos(theta) * r}, f, 1.0 - e};
}

std::vector<Triangle> Triangles(const Shape& shape, const Placement& placement)
{
    std::vector<Triangle> triangles;
    auto placed = [&](int i, int j) {
        Vertex v = GridVertex(shape, i, j);
        v.p = placement.apply(v.p);
        return v;
    };
    for (int j = 0; j < shape.radialSegments; ++j)
        for (int i = 0; i < shape.heightSegments; ++i) {
            const Vertex a = placed(i, j), c = placed(i, j + 1), b = placed(i + 1, j), d = placed(i + 1, j + 1);
            triangles.push_back({a, b, c, 0});
            triangles.push_back({b, d, c, 0});
        }
    return triangles;
}

} // namespace CylinderReference
