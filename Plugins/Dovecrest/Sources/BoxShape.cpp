/*
 * Builds the folding box as six separate quads around the origin. Each face starts as a side of
 * the closed cube and is turned about one of its edges by its fold times the fold angle; Top is
 * also carried along by Back's turn. The turned corners are then written out with texture
 * coordinates, two triangles and the face's record.
 */
#include "BoxShape.h"

#include "Math/Euler.h"
#include "Math/Mat4.h"
#include "Math/Quaternion.h"
#include "Math/Vec3.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// T(hinge) R T(-hinge): a turn by the Euler angles (XYZ) about the hinge.
Mat4 HingeMatrix(const Vec3& hinge, double angleX, double angleY, double angleZ)
{
    Quaternion q;
    q.setWithEuler(Euler(angleX, angleY, angleZ, Euler::XYZ));
    Mat4 m;
    m.compose(hinge, hinge, q, Vec3(1.0, 1.0, 1.0));
    return m;
}

} // namespace

void GenerateBox(const BoxShape& shape, TriangleMesh& mesh)
{
    const double h = static_cast<float>(shape.size * 0.5);
    const double K = BoxShape::kFoldAngle;
    const std::array<double, BoxShape::kFaceCount>& fold = shape.folds;

    struct FaceShape {
        int record;
        Mat4 matrix;
        Vec3 corners[4];
    };

    // Made ahead of the table because Top's matrix is multiplied by it. At fold 1 Back's upper
    // edge goes from y = h, z = -h to about y = -h, z = -3h, level with the base.
    const Mat4 back = HingeMatrix(Vec3(0.0, -h, -h), -fold[BoxShape::kBack] * K, 0.0, 0.0);
    const FaceShape faces[BoxShape::kFaceCount] = {
        {BoxShape::kLeft, HingeMatrix(Vec3(-h, -h, 0.0), 0.0, 0.0, fold[BoxShape::kLeft] * K),
         {Vec3(-h, h, -h), Vec3(-h, h, h), Vec3(-h, -h, h), Vec3(-h, -h, -h)}},
        {BoxShape::kRight, HingeMatrix(Vec3(h, -h, 0.0), 0.0, 0.0, -fold[BoxShape::kRight] * K),
         {Vec3(h, h, -h), Vec3(h, h, h), Vec3(h, -h, h), Vec3(h, -h, -h)}},
        {BoxShape::kFront, HingeMatrix(Vec3(0.0, -h, h), fold[BoxShape::kFront] * K, 0.0, 0.0),
         {Vec3(-h, h, h), Vec3(h, h, h), Vec3(h, -h, h), Vec3(-h, -h, h)}},
        {BoxShape::kBack, back, {Vec3(-h, h, -h), Vec3(h, h, -h), Vec3(h, -h, -h), Vec3(-h, -h, -h)}},
        // The Top face is hinged on the Back face and follows it.
        {BoxShape::kTop, back * HingeMatrix(Vec3(0.0, h, -h), -fold[BoxShape::kTop] * K, 0.0, 0.0),
         {Vec3(-h, h, -h), Vec3(h, h, -h), Vec3(h, h, h), Vec3(-h, h, h)}},
        // The Bottom face is the base; its fold shapes nothing.
        {BoxShape::kBottom, Mat4::identity(), {Vec3(-h, -h, -h), Vec3(h, -h, -h), Vec3(h, -h, h), Vec3(-h, -h, h)}},
    };
    static const float kCornerUV[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};

    // Vertices are resized and overwritten, but ids and indices are appended, so a mesh that is
    // not empty would keep its old triangles.
    mesh.vertices.resize(4 * BoxShape::kFaceCount);
    for (unsigned k = 0; k < BoxShape::kFaceCount; ++k) {
        const FaceShape& face = faces[k];
        for (unsigned c = 0; c < 4; ++c) {
            const Vec3 p = face.matrix.mult(face.corners[c]);
            mesh.vertices[4 * k + c] = MeshPoint{static_cast<float>(p.x), static_cast<float>(p.y),
                                                 static_cast<float>(p.z), kCornerUV[c][0], kCornerUV[c][1]};
        }
        // One id per triangle. The record is stored rather than k because the table has its own
        // order: k = 0 is Left, record 4.
        mesh.faceIds.push_back(face.record);
        mesh.faceIds.push_back(face.record);
        // Splits the quad along the diagonal from corner 0 to corner 2; face k = 1 gives 4, 5, 6
        // and 6, 7, 4.
        for (unsigned offset : {0u, 1u, 2u, 2u, 3u, 0u})
            mesh.indices.push_back(4 * k + offset);
    }
}

TAMREL_END_NAMESPACE
