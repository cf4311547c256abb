#pragma once
// How a camera effect's mesh is seen: the host's camera for the frame's
// full-resolution size, and the UV, Position, Rotation and Scale groups that
// place the mesh, with the matrices they make (no GL work).

#include "Camera/Camera.h"
#include "HostApi.h"
#include "Math/Mat4.h"
#include "Math/Vec2.h"
#include "Math/Vec3.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class MeshView {
public:
    // The camera before the first frame; the first update replaces it.
    MeshView();

    // Reads the host camera for `output` scaled back to full resolution by
    // the downsample denominator (a missing camera suite throws 13).
    void updateCamera(PF_InData* in_data, PF_OutData* out_data, const PF_LayerDef* output);
    // The full-resolution frame size of the last updateCamera.
    int frameWidth() const { return mFrameWidth; }
    int frameHeight() const { return mFrameHeight; }

    // Reads the four placement groups starting at `firstId` (see
    // MeshPlacement.h); a value that could not be read keeps its last one.
    bool readPlacement(PF_InData* in_data, PF_OutData* out_data, int firstId);
    void setPlacement(const Vec3& position, const Vec3& rotationDegrees, const Vec3& scale);
    // Model and model-view-projection matrices from the placement and the
    // camera.
    void updateMatrices();

    const Vec2& uvOffset() const { return mUVOffset; }
    const Vec2& uvScale() const { return mUVScale; }
    const Vec3& position() const { return mPosition; }
    const Vec3& rotation() const { return mRotation; }
    const Vec3& scale() const { return mScale; }
    const Mat4& mvpMatrix() const { return mMvpMatrix; }
    const Camera& camera() const { return mCamera; }
    Camera& camera() { return mCamera; }

private:
    Camera mCamera;
    int mFrameWidth = 0;
    int mFrameHeight = 0;
    Vec2 mUVOffset{0.0, 0.0};
    Vec2 mUVScale{1.0, 1.0};
    Vec3 mPosition{0.0, 0.0, 0.0};
    Vec3 mRotation{0.0, 0.0, 0.0};
    Vec3 mScale{1.0, 1.0, 1.0};
    Mat4 mModelMatrix;
    Mat4 mMvpMatrix;
};

TAMREL_END_NAMESPACE
