#pragma once
// The UV, Position, Rotation and Scale groups that end the camera effects'
// parameter lists, and the matrices their values place a mesh with. The
// groups take 21 ids in a row from `firstId`, the UV group's start.

#include "Camera/Camera.h"
#include "Helper/ParamDeclarer.h"
#include "HostApi.h"
#include "Math/Mat4.h"
#include "Math/Vec2.h"
#include "Math/Vec3.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// A float slider shown in percent with one decimal (read as a fraction).
void AddMeshPercentSlider(ParamDeclarer& params, const char* name, A_long id, float validMin, float validMax,
                          float sliderMin, float sliderMax, double dflt);

// Declares the four groups (UV offset and scale, position in pixels,
// rotation in degrees, scale) with their ranges and defaults.
void AddMeshPlacementParams(ParamDeclarer& params, A_long firstId);

// Reads every value of the four groups (percentages as fractions); a value
// that could not be read keeps its last one. Returns whether all read.
bool ReadMeshPlacementParams(PF_InData* in_data, PF_OutData* out_data, int firstId, Vec2& uvOffset,
                             Vec2& uvScale, Vec3& position, Vec3& rotationDegrees, Vec3& scale);

// The model matrix (scale, then the XYZ Euler turn, then the position) and
// the model-view-projection matrix through the camera.
void ComposeMeshMatrices(const Camera& camera, const Vec3& position, const Vec3& rotationDegrees,
                         const Vec3& scale, Mat4& model, Mat4& mvp);

TAMREL_END_NAMESPACE
