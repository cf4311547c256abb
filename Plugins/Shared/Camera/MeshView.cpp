/*
 * Holds the camera and placement of a mesh and combines them on request. Updating the camera or
 * the placement leaves the matrices as they were; only updateMatrices recomputes them, so it has
 * to run after both.
 */
#include "Camera/MeshView.h"

#include <algorithm>
#include <climits>

#include "Camera/MeshPlacement.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The full-resolution size of one side of the output.
int FullResolution(long side, A_u_long denominator)
{
    // A zero denominator counts as 1. A side of 960 with a denominator of 2 gives 1920.
    const long long s = denominator > 0 ? static_cast<long long>(denominator) : 1;
    const long long full = s * static_cast<long long>(side);
    // The product is formed in 64 bits and clamped to 0..INT_MAX before narrowing.
    return static_cast<int>(std::max(0LL, std::min(full, static_cast<long long>(INT_MAX))));
}

} // namespace

MeshView::MeshView() : mCamera(45.0, static_cast<float>(16.0 / 9.0), static_cast<float>(0.1), 2000.0) {}

void MeshView::updateCamera(PF_InData* in_data, PF_OutData* out_data, const PF_LayerDef* output)
{
    // A null output gives a 0 by 0 frame.
    mFrameWidth = FullResolution(output ? output->width : 0, in_data->downsample_x.den);
    mFrameHeight = FullResolution(output ? output->height : 0, in_data->downsample_y.den);
    mCamera.update(in_data, out_data, mFrameWidth, mFrameHeight);
}

bool MeshView::readPlacement(PF_InData* in_data, PF_OutData* out_data, int firstId)
{
    return ReadMeshPlacementParams(in_data, out_data, firstId, mUVOffset, mUVScale, mPosition, mRotation, mScale);
}

void MeshView::setPlacement(const Vec3& position, const Vec3& rotationDegrees, const Vec3& scale)
{
    mPosition = position;
    mRotation = rotationDegrees;
    mScale = scale;
}

void MeshView::updateMatrices()
{
    ComposeMeshMatrices(mCamera, mPosition, mRotation, mScale, mModelMatrix, mMvpMatrix);
}

TAMREL_END_NAMESPACE
