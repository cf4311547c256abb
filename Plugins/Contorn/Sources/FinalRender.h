#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>
#include <string>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "HostApi.h"
#include "Math/Affine.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The echoed shape cut-out: the layer cut by a shape given as a signed
// distance, repeated as up to 20 echoes that move, scale, turn, grow and
// fade step by step, composited back to front with a shadow or stroke on
// the cut side of each edge. One full-frame pass whose program carries the
// current shape's distance function; the renderer checks its parameters
// out itself.
class FinalRender {
public:
    // Parameter indices (the input layer is 0). The offsets at 19 and 20
    // carry the ids 21 and 22, as the positions at 21 and 22 do.
    enum {
        kShapeType = 1,
        kShapeSize1 = 2,
        kShapeSize2 = 3,
        kShapeCenter = 4,
        kShapeRotation = 5,
        kFillType = 6,
        kTransparentBackground = 7,
        kEdgeGroup = 8,
        kEdgeType = 9,
        kShadowSize = 10,
        kShadowColor = 11,
        kShadowOpacity = 12,
        kStrokeSize = 13,
        kStrokeColor = 14,
        kStrokeOpacity = 15,
        kEdgeGroupEnd = 16,
        kEchoGroup = 17,
        kInstances = 18,
        kShapeSize1Offset = 19,
        kShapeSize2Offset = 20,
        kPositionXOffset = 21,
        kPositionYOffset = 22,
        kScaleXOffset = 23,
        kScaleYOffset = 24,
        kRotationOffset = 25,
        kOpacityOffset = 26,
        kEchoGroupEnd = 27,
        kNumParams = 28
    };

    static constexpr int kMaxInstances = 20;

    // No OpenGL work: the program is built on the first draw.
    FinalRender();
    // Frees the program and the quad: call with one of the plug-in's
    // contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Checks 23 parameters out and in at the current time. After the first
    // failed checkout or check-in the rest read as 0; that first error is
    // returned. A new shape type drops the program (rebuilt at the next
    // draw).
    PF_Err prepare(PF_InData* in_data, PF_OutData* out_data);
    // Builds the program for the current shape when there is none.
    void buildShader();
    // The distance function's text for the current shape type.
    std::string shapeFunc() const;
    // One full-frame pass of the uploaded `texture` (size pixels) into the
    // current render target, premultiplied.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // Output pixel to echo pixel for the active echoes: the inverse of echo
    // i's move, scale and turn about the shape centre (identity when
    // singular).
    void composeEchoTransforms();

    // A popup value held to the shape list (a failed read gives 0, which
    // names no shape), and an instance count held to 1..20.
    static int ValidShapeType(int shapeType);
    static int ValidInstances(int instances);

    int shapeType() const { return mShapeType; }
    int instances() const { return mInstances; }
    bool hasShader() const { return mShader != nullptr; }
    const Affine& echoTransform(int i) const { return mTransforms[i]; }

private:
    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
    int mShapeType = 1;
    float mShapeSize1 = 300.0f;   // pixels at the current downsampling
    float mShapeSize2 = 50.0f;
    Vec2 mShapeCentre;            // whole pixels
    float mShapeRotation = 0.0f;  // degrees
    bool mEdgeIsShadow = true;
    float mShadowSize = 100.0f;
    Color mShadowColor{0.0, 0.0, 0.0, 1.0};
    float mShadowOpacity = 0.4f;
    float mStrokeSize = 10.0f;
    Color mStrokeColor{0.0, 0.0, 0.0, 1.0};
    float mStrokeOpacity = 1.0f;
    bool mFillOutside = true;
    bool mTransparentBackground = false;
    int mInstances = 5;
    float mShapeSize1Offset = 0.0f;  // pixels
    float mShapeSize2Offset = 0.0f;
    float mPositionXOffset = 0.0f;
    float mPositionYOffset = 0.0f;
    float mScaleXOffset = 0.1f;      // fractions
    float mScaleYOffset = 0.1f;
    float mRotationOffset = 0.0f;    // degrees
    float mOpacityOffset = 0.0f;     // fraction
    Affine mTransforms[kMaxInstances];
};

TAMREL_END_NAMESPACE
