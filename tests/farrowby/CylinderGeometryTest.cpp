// The cylinder's grid builder and triangle order without GL: vertex
// positions against the grid formulas worked out in double precision, the
// cell pattern, the segment clamps and the comp-size query.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "CylinderReference.h"
#include "CylinderShape.h"
#include "FinalRender.h"
#include "TamrelHost/TamrelHost.h"

using Tamrel::UnitTest::CylinderShape;
using Tamrel::UnitTest::FinalRender;
using Tamrel::UnitTest::MeshPoint;
using Tamrel::UnitTest::MeshView;
using Tamrel::UnitTest::TriangleMesh;
using Tamrel::UnitTest::Vec3;
using CylinderReference::Shape;

namespace {

// The name becomes the suffix of the generated test, so it has to be unique and made of letters,
// digits and underscores only.
struct GridCase {
    const char* name;
    Shape shape;
};

// Lets a failing test print the case's name in place of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const GridCase& c) { return os << c.name; }

Shape MakeShape(double top, double bottom, double height, int radial, int rows, double startFraction,
                double endFraction)
{
    Shape s;
    s.topRadius = top;
    s.bottomRadius = bottom;
    s.height = height;
    s.radialSegments = radial;
    s.heightSegments = rows;
    s.startAngle = startFraction * CylinderReference::kFullTurn;
    s.arcAngle = endFraction * CylinderReference::kFullTurn - s.startAngle;
    return s;
}

// The effect's shape for the reference's, the segment counts clamped as
// the effect reads them.
CylinderShape EffectShape(const Shape& s)
{
    // Clamping leaves counts within 3..60 columns and 1..60 rows as they are, so for those the
    // effect's grid and the reference's have the same size.
    CylinderShape shape;
    shape.topRadius = s.topRadius;
    shape.bottomRadius = s.bottomRadius;
    shape.layerHeight = s.height;
    shape.radialSegments = CylinderShape::ClampRadialSegments(s.radialSegments);
    shape.heightSegments = CylinderShape::ClampHeightSegments(s.heightSegments);
    shape.startAngle = s.startAngle;
    shape.arcAngle = s.arcAngle;
    return shape;
}

// The grid as the generator makes it for an emptied mesh.
TriangleMesh Generate(const CylinderShape& shape)
{
    TriangleMesh mesh;
    Tamrel::UnitTest::GenerateCylinder(shape, mesh);
    return mesh;
}

class CylinderGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(CylinderGrid, VerticesAndCellsFollowTheGridFormulas)
{
    const Shape& s = GetParam().shape;
    const TriangleMesh mesh = Generate(EffectShape(s));

    // Taken from the reference shape before clamping, so a case with counts outside the limits
    // would fail the size checks below.
    const int R = s.radialSegments, S = s.heightSegments;
    // One more column and row than there are cells: the closing column has its own vertices, even
    // where it meets the first, because its u differs. Both sizes are asserted first since the
    // loops index by them.
    ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>((R + 1) * (S + 1)));
    ASSERT_EQ(mesh.indices.size(), static_cast<size_t>(6 * R * S));
    EXPECT_TRUE(mesh.faceIds.empty()) << "one layer covers the grid";

    // Row by row, column by column.
    const double scale = std::max({std::fabs(s.topRadius), std::fabs(s.bottomRadius), std::fabs(s.height), 1.0});
    // The position tolerance grows with the largest dimension, as float rounding does: a height of
    // 1000 allows 0.002. The floor of 1 keeps it from vanishing for tiny shapes.
    for (int i = 0; i <= S; ++i)
        for (int j = 0; j <= R; ++j) {
            const MeshPoint& p = mesh.vertices[static_cast<size_t>(i * (R + 1) + j)];
            const MeshReference::Vertex want = CylinderReference::GridVertex(s, i, j);
            SCOPED_TRACE(::testing::Message() << "row " << i << " column " << j);
            EXPECT_NEAR(p.x, want.p.x, 2e-6 * scale);
            EXPECT_NEAR(p.y, want.p.y, 2e-6 * scale);
            EXPECT_NEAR(p.z, want.p.z, 2e-6 * scale);
            EXPECT_NEAR(p.u, want.u, 1e-7);
            EXPECT_NEAR(p.v, want.v, 1e-7);
        }

    // Column by column, each cell as (i, j) (i+1, j) (i, j+1), (i+1, j)
    // (i+1, j+1) (i, j+1).
    size_t k = 0;
    for (int j = 0; j < R; ++j)
        for (int i = 0; i < S; ++i) {
            // Vertices are stored by row but cells run by column, so the row below is R + 1
            // further on. With R = 10 the first cell has a = 0, c = 1, b = 11, d = 12 and gives 0,
            // 11, 1 and 11, 12, 1; both triangles share the edge b-c and wind the same way.
            const unsigned a = i * (R + 1) + j, c = a + 1, b = a + (R + 1), d = b + 1;
            for (unsigned want : {a, b, c, b, d, c})
                EXPECT_EQ(mesh.indices[k++], want) << "cell " << i << ", " << j;
        }
}

// Beside the defaults, these cover a radius of zero, where a whole row falls on one point, a
// partial turn, a reversed arc, a dense grid and a height of zero, where the rows coincide.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CylinderGrid,
    ::testing::Values(GridCase{"defaults", MakeShape(200, 200, 1000, 10, 1, 0, 1)},
                      GridCase{"cone_apex_at_the_top", MakeShape(0, 200, 360, 12, 3, 0, 1)},
                      GridCase{"half_from_a_quarter_turn", MakeShape(150, 150, 300, 8, 2, 0.25, 0.75)},
                      GridCase{"negative_arc", MakeShape(120, 80, 200, 6, 4, 0.75, 0.25)},
                      GridCase{"finest_grid", MakeShape(300, 100, 720, 60, 30, 0.1, 0.9)},
                      GridCase{"no_layer_height", MakeShape(200, 200, 0, 10, 1, 0, 1)}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(CylinderGridShape, DefaultsWrapOnceAroundTenColumns)
{
    FinalRender render;
    const CylinderShape& shape = render.shape();
    EXPECT_EQ(shape.topRadius, 200.0);
    EXPECT_EQ(shape.bottomRadius, 200.0);
    EXPECT_EQ(shape.layerHeight, 1000.0);
    EXPECT_EQ(shape.radialSegments, 10);
    EXPECT_EQ(shape.heightSegments, 1);
    EXPECT_EQ(shape.startAngle, 0.0);
    // Compared exactly with the rounded literal, which is about 7e-9 short of a full turn. At
    // radius 200 that leaves a gap near 1.4e-6, well inside the 1e-3 allowed where the last column
    // meets the first.
    EXPECT_EQ(shape.arcAngle, 6.2831853);
    EXPECT_EQ(render.view().uvScale().x, 1.0);
    EXPECT_EQ(render.view().scale().z, 1.0);
    const TriangleMesh mesh = Generate(shape);
    const std::vector<MeshPoint>& vertices = mesh.vertices;
    // Eleven columns in two rows make 22 vertices, and ten cells of two triangles make 60 indices.
    ASSERT_EQ(vertices.size(), 22u);
    ASSERT_EQ(mesh.indices.size(), 60u);
    // Top row at +500 on the +z side first; the last column closes the turn
    // with u = 1.
    const MeshPoint& first = vertices[0];
    EXPECT_FLOAT_EQ(first.y, 500.0f);
    EXPECT_FLOAT_EQ(first.z, 200.0f);
    EXPECT_EQ(first.x, 0.0f);
    const MeshPoint& last = vertices[10];
    EXPECT_NEAR(last.x, first.x, 1e-3);
    EXPECT_NEAR(last.z, first.z, 1e-3);
    EXPECT_EQ(last.u, 1.0f);
    // Index 11 is the first vertex of the second row. The rows lie half the height above and below
    // the origin.
    EXPECT_FLOAT_EQ(vertices[11].y, -500.0f);
    // x grows with the angle.
    EXPECT_GT(vertices[1].x, 0.0f);
}

TEST(CylinderGridShape, SegmentCountsAreClampedBeforeSizingTheGrid)
{
    struct ClampCase {
        int radial, rows;
        int wantRadial, wantRows;
    };
    // The rows go below, above and onto the limits, and {2, 31} shows that one count is clamped
    // without touching the other. With the extremes of int, a grid sized before clamping would
    // overflow.
    const ClampCase cases[] = {{0, 0, 3, 1}, {-5, -7, 3, 1}, {1000, 1000, 60, 60}, {2, 31, 3, 31}, {60, 60, 60, 60},
                               {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 60, 1}};
    for (const ClampCase& c : cases) {
        Shape s;
        s.radialSegments = c.radial;
        s.heightSegments = c.rows;
        const CylinderShape shape = EffectShape(s);
        EXPECT_EQ(shape.radialSegments, c.wantRadial);
        EXPECT_EQ(shape.heightSegments, c.wantRows);
        EXPECT_EQ(Generate(shape).indices.size(), static_cast<size_t>(6 * c.wantRadial * c.wantRows));
    }
}

TEST(CylinderTriangleOrder, EveryTriangleFarthestFirst)
{
    MeshView view;
    view.camera().setTransform(nullptr, MeshReference::DefaultCamera(640, 360).toHost().matrix, 640, 360);
    view.setPlacement(Vec3(10, 20, -50), Vec3(35, -20, 5), Vec3(1, 1, 1));
    // Comes after the camera and the placement, since the sort and the depth check below read the
    // matrix made from both.
    view.updateMatrices();
    Shape s = MakeShape(150, 60, 300, 60, 30, 0, 1);
    // Replaces the full turn from MakeShape by an arc of 6 radians, which leaves a gap of about
    // 0.28.
    s.startAngle = 0.3;
    s.arcAngle = 6.0;
    const TriangleMesh mesh = Generate(EffectShape(s));
    // The sort works in place on this copy; the vertices stay where they are, so the new indices
    // still refer to them.
    std::vector<unsigned> indices = mesh.indices;
    Tamrel::UnitTest::SortTrianglesBackToFront(mesh.vertices, view.mvpMatrix(), indices, nullptr);
    ASSERT_EQ(indices.size(), 3u * 3600u) << "60 x 30 cells, two triangles each";
    // Infinity lets the first triangle pass whatever its depth.
    double previous = std::numeric_limits<double>::infinity();
    for (size_t t = 0; t < 3600; ++t) {
        float sum[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) {
            const MeshPoint& p = mesh.vertices[indices[3 * t + c]];
            sum[0] += p.x;
            sum[1] += p.y;
            sum[2] += p.z;
        }
        // The depth of a triangle is the projected z of its centroid, which grows with distance,
        // so it must not rise along the list. Equal depths are allowed, as their order does not
        // matter.
        const double depth =
            view.mvpMatrix().multAndProject(Vec3(sum[0] / 3.0, sum[1] / 3.0, sum[2] / 3.0)).z;
        ASSERT_LE(depth, previous) << "triangle " << t;
        previous = depth;
    }
}

TEST(CylinderCompSize, ReadsTheCompThroughTheLayerCompAndItemSuites)
{
    auto library = TamrelHost::PluginLibrary::open(std::string(TAMREL_PLUGIN_DIR) + "/Farrowby.so");
    TamrelHost::EffectInstance effect(library);
    effect.setCompSize(1234, 567);
    FinalRender render;
    // Starting at -1 shows that both outputs were really written.
    int width = -1, height = -1;
    EXPECT_EQ(render.GetCompSize(&effect.inData(), &width, &height), A_Err(0));
    EXPECT_EQ(width, 1234);
    EXPECT_EQ(height, 567);
    EXPECT_EQ(effect.counters().outstandingSuites(), 0);

    // A missing suite throws 13; what was acquired is released.
    effect.failures().missingSuite(kGPCompSuite, kGPCompSuiteVersion11);
    // Stays 0 if nothing is thrown, so a call that succeeds without the suite fails the check for
    // 13.
    int thrown = 0;
    try {
        render.GetCompSize(&effect.inData(), &width, &height);
    } catch (int error) {
        thrown = error;
    }
    EXPECT_EQ(thrown, 13);
    EXPECT_EQ(effect.counters().outstandingSuites(), 0);
}

} // namespace
