/*
 * Declares and reads the parameters that place a mesh, and turns the placement into matrices.
 * Declaring and reading both address a parameter as the first id plus an offset from one enum, so
 * the two stay in step only while they use the same first id. ComposeMeshMatrices is independent
 * of the parameters and takes plain values.
 */
#include "Camera/MeshPlacement.h"

#include "Helper/ParamHelper.h"
#include "Math/Euler.h"
#include "Math/Quaternion.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Offsets from the UV group's start.
enum {
    // The gaps are the ids of group markers: 5, 10, 15 and 20 end a group, 6, 11 and 16 start one,
    // and 0 is the UV group's start. With a first id of 10, Position X is 17 and the last marker
    // is 30. Moving an offset moves the parameter for both the declaration and the reader.
    kUVOffsetX = 1, kUVOffsetY = 2, kUVScaleX = 3, kUVScaleY = 4,
    kPositionX = 7, kPositionY = 8, kPositionZ = 9,
    kRotationX = 12, kRotationY = 13, kRotationZ = 14,
    kScaleX = 17, kScaleY = 18, kScaleZ = 19
};

void AddPixelSlider(ParamDeclarer& params, const char* name, A_long id)
{
    // Values up to 30000 pixels either way are valid, while the slider itself spans only 800
    // either way.
    params.addFloatSlider(name, id, -30000, 30000, -800, 800, 0, 1, PF_ValueDisplayFlag_NONE);
}

} // namespace

void AddMeshPercentSlider(ParamDeclarer& params, const char* name, A_long id, float validMin, float validMax,
                          float sliderMin, float sliderMax, double dflt)
{
    params.addFloatSlider(name, id, validMin, validMax, sliderMin, sliderMax, dflt, 1, PF_ValueDisplayFlag_PERCENT);
}

void AddMeshPlacementParams(ParamDeclarer& params, A_long firstId)
{
    const A_long f = firstId;
    params.addGroupStart("UV", f);
    AddMeshPercentSlider(params, "UV Offset X", f + kUVOffsetX, -3000, 3000, -100, 100, 0);
    AddMeshPercentSlider(params, "UV Offset Y", f + kUVOffsetY, -3000, 3000, -100, 100, 0);
    // The UV scale stops at 1 percent, so the sliders cannot collapse the texture coordinates to a
    // single point; the mesh scale below may go down to 0.
    AddMeshPercentSlider(params, "UV Scale X", f + kUVScaleX, 1, 3000, 1, 300, 100);
    AddMeshPercentSlider(params, "UV Scale Y", f + kUVScaleY, 1, 3000, 1, 300, 100);
    params.addGroupEnd(f + 5);

    params.addGroupStart("Position", f + 6);
    AddPixelSlider(params, "Position X", f + kPositionX);
    AddPixelSlider(params, "Position Y", f + kPositionY);
    AddPixelSlider(params, "Position Z", f + kPositionZ);
    params.addGroupEnd(f + 10);

    params.addGroupStart("Rotation", f + 11);
    params.addAngle("Rotation X", f + kRotationX, 0);
    params.addAngle("Rotation Y", f + kRotationY, 0);
    params.addAngle("Rotation Z", f + kRotationZ, 0);
    params.addGroupEnd(f + 15);

    params.addGroupStart("Scale", f + 16);
    AddMeshPercentSlider(params, "Scale X", f + kScaleX, 0, 3000, 0, 300, 100);
    AddMeshPercentSlider(params, "Scale Y", f + kScaleY, 0, 3000, 0, 300, 100);
    AddMeshPercentSlider(params, "Scale Z", f + kScaleZ, 0, 3000, 0, 300, 100);
    params.addGroupEnd(f + 20);
}

bool ReadMeshPlacementParams(PF_InData* in_data, PF_OutData* out_data, int firstId, Vec2& uvOffset,
                             Vec2& uvScale, Vec3& position, Vec3& rotationDegrees, Vec3& scale)
{
    const int f = firstId;
    bool allRead = true;
    // The read stands before the && so that it runs even after an earlier one failed: if UV Offset
    // X fails, the other twelve values are still refreshed and the result is false. Swapping the
    // operands would skip every read after the first failure.
    allRead = ParamHelper::ReadPercent(in_data, out_data, f + kUVOffsetX, uvOffset.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, f + kUVOffsetY, uvOffset.y) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, f + kUVScaleX, uvScale.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, f + kUVScaleY, uvScale.y) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, f + kPositionX, position.x) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, f + kPositionY, position.y) && allRead;
    allRead = ParamHelper::ReadFloat(in_data, out_data, f + kPositionZ, position.z) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, f + kRotationX, rotationDegrees.x) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, f + kRotationY, rotationDegrees.y) && allRead;
    allRead = ParamHelper::ReadAngle(in_data, out_data, f + kRotationZ, rotationDegrees.z) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, f + kScaleX, scale.x) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, f + kScaleY, scale.y) && allRead;
    allRead = ParamHelper::ReadPercent(in_data, out_data, f + kScaleZ, scale.z) && allRead;
    return allRead;
}

void ComposeMeshMatrices(const Camera& camera, const Vec3& position, const Vec3& rotationDegrees,
                         const Vec3& scale, Mat4& model, Mat4& mvp)
{
    Quaternion q;
    // The parameters are in degrees and Euler takes radians, so each angle is converted here and
    // nowhere earlier.
    q.setWithEuler(Euler(rotationDegrees.x * kDegreesToRadians, rotationDegrees.y * kDegreesToRadians,
                         rotationDegrees.z * kDegreesToRadians, Euler::XYZ));
    model.compose(position, q, scale);
    Mat4 viewModel;
    // A mesh point passes through the model matrix, then the inverse of the camera's transform,
    // which brings it into camera space, then the projection.
    Mat4::mult(camera.getInverseTransformMatrix(), model, viewModel);
    Mat4::mult(camera.getProjectionMatrix(), viewModel, mvp);
}

TAMREL_END_NAMESPACE
