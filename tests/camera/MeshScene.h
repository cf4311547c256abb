#pragma once
// What the scene tests of the mesh effects share: a case's placement and
// texture repeat set on the effect, and the same case as the ray caster's
// scene, placement and surface. A case holds `position`, `rotation` and
// `scale` (parameter values), `uvScale` and `uvOffset` (percent), `width`,
// `height` (full resolution), `downsample` and `downsampleY` (the factor
// down the frame where it differs from `downsample`; 0 where it does not).

#include "camera/LoadedMeshEffect.h"
#include "camera/MeshReference.h"

namespace MeshEffectTest {

// The case's factor down the frame.
template <class Case> int DownsampleY(const Case& c) { return c.downsampleY > 0 ? c.downsampleY : c.downsample; }

// The first of each run of the effect's placement and texture controls
// (X, then Y, then Z).
struct PoseControls {
    int uvOffsetX, uvScaleX, positionX, rotationX, scaleX;
};

template <class Case>
void SetPose(LoadedMeshEffect& effect, const PoseControls& k, const Case& c)
{
    effect.setFloat(k.positionX, c.position.x);
    effect.setFloat(k.positionX + 1, c.position.y);
    effect.setFloat(k.positionX + 2, c.position.z);
    effect.setAngle(k.rotationX, c.rotation.x);
    effect.setAngle(k.rotationX + 1, c.rotation.y);
    effect.setAngle(k.rotationX + 2, c.rotation.z);
    effect.setFloat(k.scaleX, c.scale.x);
    effect.setFloat(k.scaleX + 1, c.scale.y);
    effect.setFloat(k.scaleX + 2, c.scale.z);
    effect.setFloat(k.uvScaleX, c.uvScale[0]);
    effect.setFloat(k.uvScaleX + 1, c.uvScale[1]);
    effect.setFloat(k.uvOffsetX, c.uvOffset[0]);
    effect.setFloat(k.uvOffsetX + 1, c.uvOffset[1]);
}

// The case's frame seen through `camera`, with no triangles or surfaces yet.
template <class Case>
MeshReference::Scene SceneOf(const Case& c, const MeshReference::PinholeCamera& camera)
{
    MeshReference::Scene scene;
    scene.camera = camera;
    scene.frameWidth = c.width;
    scene.frameHeight = c.height;
    scene.pixelScaleX = c.downsample;
    scene.pixelScaleY = DownsampleY(c);
    return scene;
}

// `layer` repeated as the case's texture controls say.
template <class Case>
MeshReference::Surface SurfaceOf(const TamrelHost::World* layer, const Case& c)
{
    MeshReference::Surface surface;
    surface.layer = layer;
    surface.scaleU = c.uvScale[0] / 100.0;
    surface.scaleV = c.uvScale[1] / 100.0;
    surface.offsetU = c.uvOffset[0] / 100.0;
    surface.offsetV = c.uvOffset[1] / 100.0;
    return surface;
}

template <class Case>
MeshReference::Placement PlacementOf(const Case& c)
{
    MeshReference::Placement placement;
    placement.position = c.position;
    placement.rotationDegrees = c.rotation;
    placement.scale = {c.scale.x / 100.0, c.scale.y / 100.0, c.scale.z / 100.0};
    return placement;
}

} // namespace MeshEffectTest
