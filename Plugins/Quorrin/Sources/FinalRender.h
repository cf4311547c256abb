#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "HostApi.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The brick look: the layer cut into square cells, each taking one colour of
// the layer and shaded like a toy building brick (a stud with a lit rim and
// a shadow, darker edges), overlaid on the cell colour. One full-frame pass.
class FinalRender {
public:
    enum { kBrickSize = 1, kNumParams = 2 };

    static constexpr int kMinBrickSize = 10;
    static constexpr int kMaxBrickSize = 200;
    static constexpr int kDefaultBrickSize = 30;

    // No OpenGL work: the program is built on its first use.
    FinalRender();
    // Frees the program and the quad: call with one of the plug-in's
    // contexts current.
    ~FinalRender();

    FinalRender(const FinalRender&) = delete;
    FinalRender& operator=(const FinalRender&) = delete;

    // Reads the brick size; when it cannot be read the last one stays.
    // Returns whether it was read.
    bool prepare(PF_InData* in_data, PF_OutData* out_data);
    // One full-frame pass of the uploaded `texture` (size pixels) into the
    // current render target, premultiplied.
    void draw(gl::GLuint texture, float multiplier16bit, Vec2 size);

    // Brick Size at a downsample denominator, in whole pixels of that
    // resolution: the quotient truncated, never below one pixel.
    static int BrickPixels(int brickSize, A_u_long denominator);

    int brickSize() const { return mBrickSize; }

private:
    FullFrameQuad mQuad;
    std::unique_ptr<OpenglShader> mShader;
    int mBrickSize = kDefaultBrickSize; // pixels of the current resolution
};

TAMREL_END_NAMESPACE
