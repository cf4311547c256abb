#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "HostApi.h"
#include "Math/Color.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The halftone: a rotated grid of round dots in the foreground colour over
// the background colour (or over transparency), each dot's radius following
// the layer's luminosity or one channel at the centre of its cell. One
// full-frame pass. The renderer checks its parameters out itself.
class FinalRender {
public:
    // Parameter indices (the input layer is 0).
    enum {
        kShapeSize = 1,
        kRotation = 2,
        kShapeCenter = 3,
        kForeground = 4,
        kBackground = 5,
        kTransparentBackground = 6,
        kAffectType = 7,
        kAffectRange = 8,
        kInvertAffect = 9,
        kNumParams = 10
    };
    // Affect types (0-based popup).
    enum { kLuminosity = 0, kRed = 1, kGreen = 2, kBlue = 3 };

    static constexpr int kMinShapeSize = 3;
    static constexpr int kMaxShapeSize = 1000;
    static constexpr int kDefaultShapeSize = 25;

    // No OpenGL work: the program is built on its first use.
    FinalRender();
    // Frees the program and the quad: call with one of the plug-in's
    // contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Checks parameters 1 to 9 out and in, in order, at the current time.
    // After the first failed checkout or check-in the rest read as 0 (affect
    // type -1, booleans off); that first error is returned.
    PF_Err prepare(PF_InData* in_data, PF_OutData* out_data);
    // One full-frame pass of the uploaded `texture` (size pixels) into the
    // current render target, premultiplied.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // The affect type the shader is given: one outside 0..3 (left by a
    // failed read) counts as luminosity.
    static int ShaderAffectType(int affectType);

    double cellSize() const { return mCellSize; }
    double rotation() const { return mRotation; }
    const Vec2& origin() const { return mOrigin; }
    const Color& foreground() const { return mForeground; }
    const Color& background() const { return mBackground; }
    bool transparentBackground() const { return mTransparentBackground; }
    int affectType() const { return mAffectType; }
    double affectRange() const { return mAffectRange; }
    bool invertAffect() const { return mInvertAffect; }

private:
    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
    double mCellSize = kDefaultShapeSize;      // pixels at the current downsampling
    double mRotation = 0.0;                    // degrees
    Vec2 mOrigin;                              // pixels
    Color mForeground{0.0, 0.0, 0.0, 1.0};
    Color mBackground{1.0, 1.0, 1.0, 1.0};
    bool mTransparentBackground = false;
    int mAffectType = kLuminosity;
    double mAffectRange = 1.0;                 // fraction
    bool mInvertAffect = false;
};

TAMREL_END_NAMESPACE
