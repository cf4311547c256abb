/*
 * Builds the box closed and then swings its faces open about their hinges, so each corner is
 * reached by plain rotations. Triangles takes the corners from Faces, places them in the scene and
 * splits each face in two, keeping the face's record as the surface number.
 */
#include "BoxReference.h"

namespace BoxReference {

using namespace MeshReference;

namespace {

// Moves the hinge to the origin for the turn and back again; points on the hinge line stay where
// they are.
V3 AboutZ(const V3& p, const V3& hinge, double angle) { return RotateZ(p - hinge, angle) + hinge; }
V3 AboutX(const V3& p, const V3& hinge, double angle) { return RotateX(p - hinge, angle) + hinge; }

} // namespace

std::array<FaceCorners, 6> Faces(double h, const std::array<double, 6>& folds)
{
    const double K = kFoldAngle;
    std::array<FaceCorners, 6> faces = {{
        {kLeft, {{{-h, h, -h}, {-h, h, h}, {-h, -h, h}, {-h, -h, -h}}}},
        {kRight, {{{h, h, -h}, {h, h, h}, {h, -h, h}, {h, -h, -h}}}},
        {kFront, {{{-h, h, h}, {h, h, h}, {h, -h, h}, {-h, -h, h}}}},
        {kBack, {{{-h, h, -h}, {h, h, -h}, {h, -h, -h}, {-h, -h, -h}}}},
        {kTop, {{{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}}}},
        {kBottom, {{{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}}},
    }};
    for (V3& p : faces[0].corners)
        p = AboutZ(p, {-h, -h, 0}, folds[kLeft] * K);    // opens towards -x
    for (V3& p : faces[1].corners)
        p = AboutZ(p, {h, -h, 0}, -folds[kRight] * K);   // towards +x
    for (V3& p : faces[2].corners)
        p = AboutX(p, {0, -h, h}, folds[kFront] * K);    // towards +z
    for (V3& p : faces[3].corners)
        p = AboutX(p, {0, -h, -h}, -folds[kBack] * K);   // towards -z
    for (V3& p : faces[4].corners) {
        // The Top turns first because its hinge is given where the closed Back face has it. With h
        // 90 and both flat, its front edge goes from y 90, z 90 to y 270, z -90, and then with the
        // Back to y -90, z -450.
        p = AboutX(p, {0, h, -h}, -folds[kTop] * K);     // about the Back face's top edge
        p = AboutX(p, {0, -h, -h}, -folds[kBack] * K);   // then with the Back face
    }
    return faces;
}

std::vector<Triangle> Triangles(double h, const std::array<double, 6>& folds, const Placement& placement)
{
    static const double kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    std::vector<Triangle> triangles;
    for (const FaceCorners& face : Faces(h, folds)) {
        Vertex v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = {placement.apply(face.corners[c]), kUV[c][0], kUV[c][1]};
        triangles.push_back({v[0], v[1], v[2], face.record});
        triangles.push_back({v[2], v[3], v[0], face.record});
    }
    return triangles;
}

} // namespace BoxReference
