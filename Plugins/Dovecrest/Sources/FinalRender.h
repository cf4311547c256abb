#pragma once

#include <glbinding/gl33core/gl.h>

#include <vector>

#include "Camera/Camera.h"
#include "Camera/MeshDraw.h"
#include "Camera/SortedMesh.h"
#include "HostApi.h"
#include "Math/Mat4.h"
#include "Math/Vec2.h"
#include "Math/Vec3.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The folding box: a cube whose six faces each show a layer and fold open
// about their hinge edges until the cube lies flat as a cross-shaped net in
// the plane of the Bottom face. The box is placed, turned and scaled in 3D
// and seen through the host's camera, with a depth test and its twelve
// triangles drawn back to front (blended, premultiplied).
class FinalRender {
public:
    // Face records in parameter order.
    enum FaceRecord { kFront = 0, kBack = 1, kTop = 2, kBottom = 3, kLeft = 4, kRight = 5, kFaceCount = 6 };

    // One vertex of the mesh as the vertex buffer holds it.
    using PointData = MeshPoint;

    // One triangle while sorting.
    using Face = SortedTriangle;

    // What one face group reads.
    struct FaceLayer {
        bool visible = true;
        gl::GLuint texture = 0;   // the face's layer as uploaded; 0 = none
        Vec2 size;                // the layer's size as read
        float multiplier = 1.0f;
        double fold = 0.0;        // 1 - Fold fraction: 0 closed, 1 flat
    };

    // Fold angle per unit fold, just below a quarter turn.
    static constexpr double kFoldAngle = 1.57079625;

    // No OpenGL work: the program is built at the first draw.
    FinalRender();
    // Frees the program, the buffers, the current context's vertex array and
    // any face texture left over; call with a context of the plug-in current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the camera and the parameters; uploads each face's layer. A
    // missing camera suite throws 13. Returns whether every parameter read.
    bool prepare(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output);
    // Draws the box into the current render target with the depth test on,
    // then deletes the face textures. The arguments are not used: every face
    // samples its own layer.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // Regenerates an emptied mesh, sorts it and uploads both buffers.
    void buildGeometry();
    // The 24 vertices, 36 indices and 12 face ids of the box for the
    // stored folds and box size (vertices must hold 24 entries).
    void generateBox();
    // Farthest triangle first, by the projected depth of its centroid.
    void sortTriangles();
    static bool FaceSort(const Face& a, const Face& b);

    // The mesh, regenerated when it has been emptied (the first build, or a
    // changed fold); no GL work.
    void regenerateIfEmpty();
    // Model and model-view-projection matrices from the placement and the
    // camera; no GL work.
    void updateMatrices();

    // State, for inspection and for setting up the mesh without the host.
    const std::vector<PointData>& vertices() const { return mVertices; }
    const std::vector<unsigned>& indices() const { return mIndices; }
    const std::vector<int>& faceIds() const { return mFaceIds; }
    const FaceLayer& face(int record) const { return mFaces[record]; }
    int boxSize() const { return mBoxSize; }
    const Vec2& uvOffset() const { return mUVOffset; }
    const Vec2& uvScale() const { return mUVScale; }
    const Vec3& position() const { return mPosition; }
    const Vec3& rotation() const { return mRotation; }
    const Vec3& scale() const { return mScale; }
    const Mat4& mvpMatrix() const { return mMvpMatrix; }
    const Camera& camera() const { return mCamera; }
    Camera& camera() { return mCamera; }
    void setBoxSize(int size) { mBoxSize = size; }
    // Stores a fold and empties the mesh, as a changed Fold does.
    void setFold(int record, double fold);
    void setPlacement(const Vec3& position, const Vec3& rotationDegrees, const Vec3& scale);

private:
    void forgetFaceTextures();

    MeshDraw mMesh;
    FaceLayer mFaces[kFaceCount];
    Vec2 mUVOffset{0.0, 0.0};
    Vec2 mUVScale{1.0, 1.0};
    Vec3 mPosition{0.0, 0.0, 0.0};
    Vec3 mRotation{0.0, 0.0, 0.0};
    Vec3 mScale{1.0, 1.0, 1.0};
    Camera mCamera;
    int mBoxSize = 0;
    std::vector<int> mFaceIds;
    std::vector<unsigned> mIndices;
    std::vector<PointData> mVertices;
    Mat4 mModelMatrix;
    Mat4 mMvpMatrix;
};

TAMREL_END_NAMESPACE
