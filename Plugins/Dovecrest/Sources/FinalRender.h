#pragma once

#include <glbinding/gl33core/gl.h>

#include "BoxShape.h"
#include "Camera/MeshDraw.h"
#include "Camera/MeshView.h"
#include "Camera/ShapedMesh.h"
#include "HostApi.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The folding box: a cube whose six faces each show a layer and fold open
// about their hinge edges until the cube lies flat as a cross-shaped net in
// the plane of the Bottom face. The box is placed, turned and scaled in 3D
// and seen through the host's camera, with a depth test and its twelve
// triangles drawn back to front (blended, premultiplied).
class FinalRender {
public:
    using FaceRecord = BoxShape::FaceRecord;

    // What one face group reads.
    struct FaceLayer {
        bool visible = true;
        gl::GLuint texture = 0;   // the face's layer as uploaded; 0 = none
        Vec2 size;                // the layer's size as read
        float multiplier = 1.0f;
        double fold = 0.0;        // 1 - Fold fraction as last read: 0 closed, 1 flat
    };

    // No OpenGL work: the program is built at the first draw.
    FinalRender();
    // Frees the program, the buffers and the current context's vertex
    // array; call with a context of the plug-in current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the camera and the parameters and takes each face's layer; the
    // box's shape follows this frame's size and folds. A missing camera
    // suite throws 13. Returns whether every parameter read.
    bool prepare(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output);
    // Draws the box into the current render target with the depth test on,
    // the mesh generated again when its shape changed. The arguments are not
    // used: every face samples its own layer.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // State, for inspection.
    const FaceLayer& face(int record) const { return mFaces[record]; }
    // The box the next draw shows: its edge is half the shorter side of the
    // full-resolution frame, and a face that is not shown (Visible off, or
    // no layer) counts as closed, as in a process that never showed it.
    const BoxShape& shape() const { return mShape; }
    const MeshView& view() const { return mView; }

private:
    void forgetFaceTextures();

    MeshDraw mDraw;
    MeshView mView;
    FaceLayer mFaces[BoxShape::kFaceCount];
    BoxShape mShape;
    ShapedMesh<BoxShape> mBox{GenerateBox};
};

TAMREL_END_NAMESPACE
