#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// Smooths the layer while keeping its edges: every pixel becomes the mean of
// a square of neighbours, each weighted by a spatial Gaussian and by how
// close its colour is to the centre's. One full-frame pass.
class SmoothelRender {
public:
    // The range of "Blur Scale": taps across the filter square.
    static constexpr int kMinBlurScale = 0;
    static constexpr int kMaxBlurScale = 60;

    SmoothelRender();
    ~SmoothelRender();

    SmoothelRender(const SmoothelRender&) = delete;
    SmoothelRender& operator=(const SmoothelRender&) = delete;

    // Taps across the square, kept within the parameter's range since it
    // sizes the shader's loops; even values filter like the odd value below.
    void setBlurScale(int blurScale);
    int blurScale() const { return mBlurScale; }

    void draw(gl::GLuint texture, float multiplier16bit);

private:
    OpenglShader* mShader;
    FullFrameQuad mQuad{FullFrameQuad::Layout::XYUV};
    int mBlurScale = 0;   // the parameter's default: the input unchanged
};

TAMREL_END_NAMESPACE
