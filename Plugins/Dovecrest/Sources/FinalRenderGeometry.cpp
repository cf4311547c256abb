// The box's mesh and the back-to-front order of its triangles (no GL work).
#include <algorithm>
#include <cmath>
#include <limits>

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

// A NaN depth (a degenerate projection) sorts as the farthest, so that the
// order stays a strict weak ordering.
double SortDepth(double depth)
{
    return std::isnan(depth) ? std::numeric_limits<double>::infinity() : depth;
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
    return SortDepth(a.depth) > SortDepth(b.depth);
}

void FinalRender::sortTriangles()
{
    if (mIndices.size() < 3) {
        mFaceIds.clear();
        return;
    }
    const size_t n = mIndices.size() / 3;
    std::vector<Face> faces;
    faces.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Face face;
        face.faceId = i < mFaceIds.size() ? mFaceIds[i] : 0;
        float sum[3] = {0.0f, 0.0f, 0.0f};
        for (int corner = 0; corner < 3; ++corner) {
            face.indices[corner] = mIndices[3 * i + corner];
            const PointData& p = mVertices.at(face.indices[corner]);
            sum[0] += p.x;
            sum[1] += p.y;
            sum[2] += p.z;
        }
        const Vec3 centroid(sum[0] / 3.0, sum[1] / 3.0, sum[2] / 3.0);
        face.depth = mMvpMatrix.multAndProject(centroid).z;
        faces.push_back(face);
    }
    // Farthest first; equal depths keep their generation order.
    std::stable_sort(faces.begin(), faces.end(), FaceSort);

    mIndices.clear();
    mFaceIds.clear();
    for (const Face& face : faces) {
        mFaceIds.push_back(face.faceId);
        mIndices.insert(mIndices.end(), face.indices, face.indices + 3);
    }
}

TAMREL_END_NAMESPACE
