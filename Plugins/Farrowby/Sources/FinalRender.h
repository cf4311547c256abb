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

// The textured cylinder: one layer wrapped around the side of an open
// cylinder or truncated cone (no caps) with its own top and bottom radii,
// grid of segments and angular extent, placed, turned and scaled in 3D and
// seen through the host's camera, with a depth test and its triangles drawn
// back to front (blended, premultiplied).
class FinalRender {
public:
    // One vertex of the grid as the vertex buffer holds it.
    using PointData = MeshPoint;

    // One triangle while sorting (no face id: one layer covers the grid).
    using Face = SortedTriangle;

    // A full turn as stored.
    static constexpr double kFullTurn = 6.2831853;
    // A layer height change up to this many pixels keeps the grid.
    static constexpr double kHeightTolerance = 0.25;
    // The segment counts the grid is built with, whatever the host sends.
    static constexpr int kMinRadialSegments = 3;
    static constexpr int kMaxRadialSegments = 60;
    static constexpr int kMinHeightSegments = 1;
    static constexpr int kMaxHeightSegments = 60;

    // No OpenGL work: the program is built at the first draw.
    FinalRender();
    // Frees the program, the buffers, the current context's vertex array and
    // a texture left over; call with a context of the plug-in current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the camera and the parameters and uploads the "Texture" layer; a
    // changed shape empties the grid. A missing camera suite throws 13.
    // Returns whether every parameter read.
    bool prepare(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output);
    // Draws the surface into the current render target with the depth test
    // on, then deletes the layer's texture. The arguments are not used.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // Regenerates an emptied grid, sorts it and uploads both buffers.
    void buildGeometry();
    // Fills the vertices and indices (sized beforehand) row by row.
    void generateTorso();
    // Farthest triangle first, by the projected depth of its centroid.
    void sortTriangles();
    static bool FaceSort(const Face& a, const Face& b);

    // The effect's comp size through the host's layer, comp and item
    // suites; the result of the layer or parent-comp query (a missing suite
    // throws 13).
    A_Err GetCompSize(PF_InData* in_data, int* width, int* height);

    // The grid, regenerated when it has been emptied; no GL work.
    void regenerateIfEmpty();
    // Model and model-view-projection matrices; no GL work.
    void updateMatrices();

    // State, for inspection and for setting up the grid without the host.
    const std::vector<PointData>& vertices() const { return mVertices; }
    const std::vector<unsigned>& indices() const { return mIndices; }
    double topRadius() const { return mTopRadius; }
    double bottomRadius() const { return mBottomRadius; }
    double layerHeight() const { return mLayerHeight; }
    int radialSegments() const { return mRadialSegments; }
    int heightSegments() const { return mHeightSegments; }
    double startAngle() const { return mStartAngle; }
    double arcAngle() const { return mArcAngle; }
    const Vec2& uvOffset() const { return mUVOffset; }
    const Vec2& uvScale() const { return mUVScale; }
    const Vec3& position() const { return mPosition; }
    const Vec3& rotation() const { return mRotation; }
    const Vec3& scale() const { return mScale; }
    const Mat4& mvpMatrix() const { return mMvpMatrix; }
    Camera& camera() { return mCamera; }
    // Sets the shape as prepare would (counts clamped) and empties the grid.
    void setShape(double topRadius, double bottomRadius, double layerHeight, int radialSegments,
                  int heightSegments, double startAngle, double arcAngle);
    void setPlacement(const Vec3& position, const Vec3& rotationDegrees, const Vec3& scale);

    static int ClampRadialSegments(int count);
    static int ClampHeightSegments(int count);

private:
    void rebuild();
    void forgetTexture();

    MeshDraw mMesh;
    gl::GLuint mTexture = 0;
    Vec2 mTextureSize;
    float mMultiplier = 1.0f;
    Vec2 mUVOffset{0.0, 0.0};
    Vec2 mUVScale{1.0, 1.0};
    Vec3 mPosition{0.0, 0.0, 0.0};
    Vec3 mRotation{0.0, 0.0, 0.0};
    Vec3 mScale{1.0, 1.0, 1.0};
    double mTopRadius = 200.0;
    double mBottomRadius = 200.0;
    double mLayerHeight = 1000.0;
    int mRadialSegments = 10;
    int mHeightSegments = 1;
    double mStartAngle = 0.0;
    double mArcAngle = kFullTurn;
    int mVertexCount = 0;
    int mIndexCount = 0;
    double mHalfHeight = 500.0;
    Camera mCamera;
    std::vector<unsigned> mIndices;
    std::vector<PointData> mVertices;
    Mat4 mModelMatrix;
    Mat4 mMvpMatrix;
};

TAMREL_END_NAMESPACE
