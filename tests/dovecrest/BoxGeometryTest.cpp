// The box's mesh builder and triangle order without GL: vertex positions
// against the folding described for the effect, worked out in double
// precision on the CPU.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "BoxReference.h"
#include "BoxShape.h"
#include "FinalRender.h"

using Tamrel::UnitTest::BoxShape;
using Tamrel::UnitTest::FinalRender;
using Tamrel::UnitTest::MeshPoint;
using Tamrel::UnitTest::MeshView;
using Tamrel::UnitTest::SortedTriangle;
using Tamrel::UnitTest::TriangleMesh;
using Tamrel::UnitTest::Vec3;
using MeshReference::V3;

namespace {

// One folded box to generate. The folds are fractions with 0 closed and 1 flat, the reverse of the
// Fold percentage a user sets; the name also becomes the name of the generated test.
struct FoldCase {
    const char* name;
    int boxSize;
    std::array<double, 6> folds;   // per record: Front, Back, Top, Bottom, Left, Right
};

// Lets a failing test print the case's name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FoldCase& c) { return os << c.name; }

// The box's mesh as the generator makes it for an emptied mesh.
TriangleMesh Generate(int boxSize, const std::array<double, 6>& folds)
{
    BoxShape shape;
    shape.size = boxSize;
    shape.folds = folds;
    TriangleMesh mesh;
    Tamrel::UnitTest::GenerateBox(shape, mesh);
    return mesh;
}

class BoxGeometry : public ::testing::TestWithParam<FoldCase> {};

TEST_P(BoxGeometry, VerticesFollowTheHingedFaces)
{
    const FoldCase& c = GetParam();
    const TriangleMesh mesh = Generate(c.boxSize, c.folds);

    // These stop the test before the loops below index out of range: six faces with 4 vertices
    // each make 24, two triangles of 3 indices each make 36, and there is one face id per
    // triangle.
    ASSERT_EQ(mesh.vertices.size(), 24u);
    ASSERT_EQ(mesh.indices.size(), 36u);
    ASSERT_EQ(mesh.faceIds.size(), 12u);

    // The half edge passes through float first, so the reference starts from a value that the
    // single-precision mesh can hold too.
    const double h = static_cast<float>(c.boxSize * 0.5);
    const auto faces = BoxReference::Faces(h, c.folds);
    static const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (unsigned k = 0; k < 6; ++k) {
        SCOPED_TRACE(::testing::Message() << "face " << k);
        for (unsigned corner = 0; corner < 4; ++corner) {
            const MeshPoint& p = mesh.vertices[4 * k + corner];
            const V3& want = faces[k].corners[corner];
            // Single-precision rotations: a few units in the last float place of h.
            const double tolerance = 4e-6 * h + 1e-6;
            // The tolerance grows with the box: about 0.00036 for h 90, while the constant part
            // leaves 0.000001 for the empty box, where h is 0.
            EXPECT_NEAR(p.x, want.x, tolerance) << "corner " << corner;
            EXPECT_NEAR(p.y, want.y, tolerance) << "corner " << corner;
            EXPECT_NEAR(p.z, want.z, tolerance) << "corner " << corner;
            // Texture coordinates are constants that no rotation touches, so they have to match
            // exactly.
            EXPECT_EQ(p.u, kUV[corner][0]);
            EXPECT_EQ(p.v, kUV[corner][1]);
        }
        // Two triangles per face, in generation order, with the face's record.
        EXPECT_EQ(mesh.faceIds[2 * k], faces[k].record);
        EXPECT_EQ(mesh.faceIds[2 * k + 1], faces[k].record);
        // Faces share no vertices, so the pattern moves on by 4 per face: face 1 uses 4, 5, 6 and
        // 6, 7, 4.
        const unsigned pattern[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(mesh.indices[6 * k + i], 4 * k + pattern[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folds, BoxGeometry,
    ::testing::Values(FoldCase{"closed", 180, {0, 0, 0, 0, 0, 0}},
                      FoldCase{"flat", 180, {1, 1, 1, 1, 1, 1}},
                      FoldCase{"half_open", 100, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
                      FoldCase{"mixed", 333, {0.2, 0.9, 0.35, 0.7, 1.0, 0.05}},
                      FoldCase{"top_open_on_closed_back", 64, {0, 0, 1, 0, 0, 0}},
                      FoldCase{"back_flat_top_closed", 64, {0, 1, 0, 0, 0, 0}},
                      FoldCase{"empty_box", 0, {1, 1, 1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

TEST(BoxGeometryShape, ClosedIsACubeAndFlatIsACrossInTheBottomPlane)
{
    // The loop's reference to the member keeps the whole temporary mesh alive until the loop ends.
    // Closed faces are turned by an angle of 0, so the corners are compared exactly.
    for (const MeshPoint& p : Generate(180, {0, 0, 0, 0, 0, 0}).vertices) {
        EXPECT_EQ(std::fabs(p.x), 90.0f);
        EXPECT_EQ(std::fabs(p.y), 90.0f);
        EXPECT_EQ(std::fabs(p.z), 90.0f);
    }

    // Starting at 0 is enough because the net reaches to both sides of the origin on either axis.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const MeshPoint& p : Generate(180, {1, 1, 1, 1, 1, 1}).vertices) {
        EXPECT_NEAR(p.y, -90.0, 1e-3) << "every face lies in the Bottom face's plane";
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // Left and Right one edge out, Front one edge forward, Back and the Top
    // beyond it two edges back.
    EXPECT_NEAR(minX, -270.0, 1e-3);
    EXPECT_NEAR(maxX, 270.0, 1e-3);
    EXPECT_NEAR(maxZ, 270.0, 1e-3);
    // With an edge of 180 the cube ends at -90; Back adds 180 and Top another 180, which gives
    // -450.
    EXPECT_NEAR(minZ, -450.0, 1e-3);
}

TEST(BoxGeometryShape, BottomFoldShapesNothing)
{
    const TriangleMesh a = Generate(120, {0, 0, 0, 0, 0, 0});
    // Index 3 is the Bottom record; the other folds are the same in both meshes, so any difference
    // would come from it.
    const TriangleMesh b = Generate(120, {0, 0, 0, 1, 0, 0});
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(a.vertices[i].x, b.vertices[i].x);
        EXPECT_EQ(a.vertices[i].y, b.vertices[i].y);
        EXPECT_EQ(a.vertices[i].z, b.vertices[i].z);
    }
}

// The generated triangle of a sorted one: its three indices as a key.
int GenerationIndex(const std::vector<unsigned>& generated, const unsigned* tri)
{
    // The three indices must match in the same order, so a triangle whose corners were rotated or
    // swapped by the sort counts as not found and gives -1.
    for (size_t i = 0; i + 2 < generated.size(); i += 3)
        if (generated[i] == tri[0] && generated[i + 1] == tri[1] && generated[i + 2] == tri[2])
            return static_cast<int>(i / 3);
    return -1;
}

double CentroidDepth(const TriangleMesh& mesh, const MeshView& view, const unsigned* tri)
{
    // The sums stay in float and the division is done in double. The caller looks for ties by
    // exact equality, so another way of averaging could change which depths count as equal.
    float sum[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        const MeshPoint& p = mesh.vertices[tri[c]];
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
    }
    return view.mvpMatrix().multAndProject(Vec3(sum[0] / 3.0, sum[1] / 3.0, sum[2] / 3.0)).z;
}

TEST(BoxTriangleOrder, FarthestFirstWithTiesInGenerationOrder)
{
    struct OrderCase {
        Vec3 rotation;
        std::array<double, 6> folds;
    };
    const OrderCase cases[] = {{Vec3(0, 0, 0), {0, 0, 0, 0, 0, 0}},
                               {Vec3(-25, 40, 10), {0, 0, 0, 0, 0, 0}},
                               {Vec3(60, -30, 0), {0.5, 0.3, 1, 0, 0.8, 0.1}}};
    // Counted over all cases, to show at the end that the rule for equal depths was put to the
    // test at all.
    int ties = 0;
    for (const OrderCase& c : cases) {
        MeshView view;
        // Seen from the host's default camera of a 640 x 360 comp.
        view.camera().setTransform(nullptr, MeshReference::DefaultCamera(640, 360).toHost().matrix, 640, 360);
        view.setPlacement(Vec3(20, -10, 30), c.rotation, Vec3(1, 1, 1));
        view.updateMatrices();
        const TriangleMesh mesh = Generate(180, c.folds);
        const std::vector<unsigned>& generated = mesh.indices;
        const std::vector<int>& generatedIds = mesh.faceIds;
        // The sort works in place, so it gets copies; the generated lists stay as the record of
        // the original order.
        std::vector<unsigned> indices = generated;
        std::vector<int> faceIds = generatedIds;
        Tamrel::UnitTest::SortTrianglesBackToFront(mesh.vertices, view.mvpMatrix(), indices, &faceIds);
        ASSERT_EQ(indices.size(), 36u);
        ASSERT_EQ(faceIds.size(), 12u);

        // Infinity lets the first triangle pass the comparison, whatever its depth.
        double previous = std::numeric_limits<double>::infinity();
        int previousGeneration = -1;
        std::vector<bool> seen(12, false);
        for (size_t i = 0; i < 12; ++i) {
            const unsigned* tri = &indices[3 * i];
            const int g = GenerationIndex(generated, tri);
            ASSERT_GE(g, 0);
            // Twelve triangles, each found in the generated list and none seen twice, mean that
            // the sort lost and doubled nothing.
            EXPECT_FALSE(seen[static_cast<size_t>(g)]);
            seen[static_cast<size_t>(g)] = true;
            EXPECT_EQ(faceIds[i], generatedIds[static_cast<size_t>(g)]) << "the face travels with its triangle";
            const double depth = CentroidDepth(mesh, view, tri);
            EXPECT_LE(depth, previous) << "triangle " << i;
            if (depth == previous) {
                EXPECT_GT(g, previousGeneration) << "equal depths keep their order";
                ++ties;
            }
            previous = depth;
            previousGeneration = g;
        }
    }
    EXPECT_GT(ties, 0) << "the closed cube seen head-on has triangles of equal depth";
}

TEST(BoxTriangleOrder, UndefinedDepthSortsAsFarthest)
{
    std::vector<SortedTriangle> faces = {
        {0, 0.5, {0, 0, 0}}, {1, NAN, {0, 0, 0}}, {2, 0.9, {0, 0, 0}}, {3, NAN, {0, 0, 0}}, {4, -0.2, {0, 0, 0}}};
    // NaN compares false with everything, so a plain greater-than would not give a valid sort
    // order. The comparison has to place 1 and 3 first itself, and the stable sort then keeps 1
    // before 3.
    std::stable_sort(faces.begin(), faces.end(), Tamrel::UnitTest::FartherTriangleFirst);
    const int want[] = {1, 3, 2, 0, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(faces[static_cast<size_t>(i)].faceId, want[i]);
}

TEST(BoxRenderer, StartsAtTheParameterDefaults)
{
    // No frame is rendered here, so the values are those the constructor leaves behind.
    FinalRender render;
    for (int r = 0; r < 6; ++r) {
        EXPECT_TRUE(render.face(r).visible);
        // Inside the renderer the fold is the opening fraction, so the parameter's 100 % arrives
        // as 0.
        EXPECT_EQ(render.face(r).fold, 0.0) << "Fold 100 % is the closed box";
        EXPECT_EQ(render.face(r).texture, 0u);
    }
    const MeshView& view = render.view();
    EXPECT_EQ(view.uvOffset().x, 0.0);
    EXPECT_EQ(view.uvOffset().y, 0.0);
    EXPECT_EQ(view.uvScale().x, 1.0);
    EXPECT_EQ(view.uvScale().y, 1.0);
    EXPECT_EQ(view.scale().x, 1.0);
    EXPECT_EQ(view.scale().y, 1.0);
    EXPECT_EQ(view.scale().z, 1.0);
    EXPECT_EQ(view.position().z, 0.0);
    EXPECT_EQ(view.rotation().y, 0.0);
    EXPECT_TRUE(render.shape() == BoxShape()) << "a closed box of no size until the first frame";
}

} // namespace
