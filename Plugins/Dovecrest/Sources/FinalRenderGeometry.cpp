// The box's mesh and the back-to-front order of its triangles (no GL work).
#include "FinalRender.h"
#include "Math/Euler.h"
#include "Math/Quaternion.h"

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

void FinalRender::generateBox()
{
    const double h = static_cast<float>(mBoxSize * 0.5);
    const double K = kFoldAngle;

    struct FaceShape {
        int record;
        Mat4 matrix;
        Vec3 corners[4];
    };

    const Mat4 back = HingeMatrix(Vec3(0.0, -h, -h), -mFaces[kBack].fold * K, 0.0, 0.0);
    const FaceShape shapes[kFaceCount] = {
        {kLeft, HingeMatrix(Vec3(-h, -h, 0.0), 0.0, 0.0, mFaces[kLeft].fold * K),
         {Vec3(-h, h, -h), Vec3(-h, h, h), Vec3(-h, -h, h), Vec3(-h, -h, -h)}},
        {kRight, HingeMatrix(Vec3(h, -h, 0.0), 0.0, 0.0, -mFaces[kRight].fold * K),
         {Vec3(h, h, -h), Vec3(h, h, h), Vec3(h, -h, h), Vec3(h, -h, -h)}},
        {kFront, HingeMatrix(Vec3(0.0, -h, h), mFaces[kFront].fold * K, 0.0, 0.0),
         {Vec3(-h, h, h), Vec3(h, h, h), Vec3(h, -h, h), Vec3(-h, -h, h)}},
        {kBack, back, {Vec3(-h, h, -h), Vec3(h, h, -h), Vec3(h, -h, -h), Vec3(-h, -h, -h)}},
        // The Top face is hinged on the Back face and follows it.
        {kTop, back * HingeMatrix(Vec3(0.0, h, -h), -mFaces[kTop].fold * K, 0.0, 0.0),
         {Vec3(-h, h, -h), Vec3(h, h, -h), Vec3(h, h, h), Vec3(-h, h, h)}},
        // The Bottom face is the base; its fold shapes nothing.
        {kBottom, Mat4::identity(), {Vec3(-h, -h, -h), Vec3(h, -h, -h), Vec3(h, -h, h), Vec3(-h, -h, h)}},
    };
    static const float kCornerUV[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};

    if (mVertices.size() < 4 * kFaceCount)
        mVertices.resize(4 * kFaceCount, PointData{0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    for (unsigned k = 0; k < kFaceCount; ++k) {
        const FaceShape& shape = shapes[k];
        for (unsigned c = 0; c < 4; ++c) {
            const Vec3 p = shape.matrix.mult(shape.corners[c]);
            mVertices[4 * k + c] = PointData{static_cast<float>(p.x), static_cast<float>(p.y),
                                             static_cast<float>(p.z), kCornerUV[c][0], kCornerUV[c][1]};
        }
        mFaceIds.push_back(shape.record);
        mFaceIds.push_back(shape.record);
        for (unsigned offset : {0u, 1u, 2u, 2u, 3u, 0u})
            mIndices.push_back(4 * k + offset);
    }
}

bool FinalRender::FaceSort(const Face& a, const Face& b)
{
    return FartherTriangleFirst(a, b);
}

void FinalRender::sortTriangles()
{
    // The face ids travel with their triangles.
    SortTrianglesBackToFront(mVertices, mMvpMatrix, mIndices, &mFaceIds);
}

TAMREL_END_NAMESPACE
