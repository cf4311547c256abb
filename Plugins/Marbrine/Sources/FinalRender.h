#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "HostApi.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The linear wipe: a straight front across the Angle direction sweeps the
// layer as Progress grows and leaves it transparent; just behind the front
// lies a soft alpha ramp or shrinking lines, blocks or circles. One
// full-frame pass with the shader of the current feather type.
class FinalRender {
public:
    enum Param { kProgress = 1, kAngle = 2, kFeather = 3, kFeatherType = 4, kShapeSize = 5 };
    static constexpr int kNumParams = 6;   // with the input layer
    static constexpr int kDefaultFeather = 200;
    static constexpr int kMaxFeather = 2000;
    static constexpr int kDefaultShapeSize = 10;
    static constexpr int kMinShapeSize = 1;
    static constexpr int kMaxShapeSize = 500;

    // No OpenGL work: the shader of the type read is made on the first draw.
    FinalRender();
    // Frees the program and the quad: call with one of the plug-in's
    // contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the parameters; a new feather type drops the current shader. A
    // value that cannot be read keeps its last one; the result tells whether
    // every read succeeded.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // Builds the shader of the stored type when there is none.
    void buildShader();
    // One pass into the bound render target: `texture` the uploaded input,
    // `size` its width and height. The range factor is not used (8-bit
    // input only).
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // The values as read: Progress as a fraction, degrees, pixels at the
    // current resolution.
    double completion() const { return mCompletion; }
    double angle() const { return mAngle; }
    double feather() const { return mFeather; }
    double featherSize() const { return mFeatherSize; }
    int type() const { return mType; }
    bool hasShader() const { return mShader != nullptr; }

private:
    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;   // of the stored type; null when none is built
    // Fields start at the parameters' defaults.
    double mCompletion = 0;
    double mAngle = 0;
    double mFeather = kDefaultFeather;
    double mFeatherSize = kDefaultShapeSize;
    int mType = 0;   // 0 Alpha, 1 Lines, 2 Blocks, 3 Circles
};

TAMREL_END_NAMESPACE
