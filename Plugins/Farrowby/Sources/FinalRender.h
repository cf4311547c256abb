#pragma once

#include <glbinding/gl33core/gl.h>

#include "Camera/MeshDraw.h"
#include "Camera/MeshView.h"
#include "Camera/ShapedMesh.h"
#include "CylinderShape.h"
#include "HostApi.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The textured cylinder: one layer wrapped around the side of an open
// cylinder or truncated cone (no caps) with its own top and bottom radii,
// grid of segments and angular extent, placed, turned and scaled in 3D and
// seen through the host's camera, with a depth test and its triangles drawn
// back to front (blended, premultiplied).
class FinalRender {
public:
    // A layer height change up to this many pixels keeps the grid's height.
    static constexpr double kHeightTolerance = 0.25;

    // No OpenGL work: the program is built at the first draw.
    FinalRender();
    // Frees the program, the buffers and the current context's vertex
    // array; call with a context of the plug-in current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the camera and the parameters and takes the "Texture" layer; the
    // shape follows them. A missing camera suite throws 13. Returns whether
    // every parameter read.
    bool prepare(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output);
    // Draws the surface into the current render target with the depth test
    // on, the grid generated again when its shape changed. The arguments are
    // not used.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // The effect's comp size through the host's layer, comp and item
    // suites; the result of the layer or parent-comp query (a missing suite
    // throws 13).
    A_Err GetCompSize(PF_InData* in_data, int* width, int* height);

    // State, for inspection.
    const CylinderShape& shape() const { return mShape; }
    const MeshView& view() const { return mView; }

private:
    void forgetTexture();

    MeshDraw mDraw;
    MeshView mView;
    gl::GLuint mTexture = 0;
    Vec2 mTextureSize;
    float mMultiplier = 1.0f;
    CylinderShape mShape;
    ShapedMesh<CylinderShape> mCylinder{GenerateCylinder};
};

TAMREL_END_NAMESPACE
