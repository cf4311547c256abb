#pragma once

#include <glbinding/gl33core/gl.h>

#include <map>
#include <memory>
#include <utility>

#include "GL/FullFrameQuad.h"
#include "SmoothelShaderText.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// Smooths the layer while keeping its edges: every pixel becomes the mean of
// a square of neighbours, each weighted by a spatial Gaussian and by how
// close its colour is to the centre's. One full-frame pass whose fragment
// shader is generated for the kernel size and kept for the next frames.
class SmoothelRender {
public:
    // The range of "Blur Scale": taps across the filter square.
    static constexpr int kMinBlurScale = SmoothelShaderText::kMinBlurScale;
    static constexpr int kMaxBlurScale = SmoothelShaderText::kMaxBlurScale;

    SmoothelRender();
    ~SmoothelRender();

    SmoothelRender(const SmoothelRender&) = delete;
    SmoothelRender& operator=(const SmoothelRender&) = delete;

    // Taps across the square, kept within the parameter's range since it
    // sizes the generated shader; even values filter like the odd value below.
    void setBlurScale(int blurScale);
    int blurScale() const { return mBlurScale; }

    // The host's downsample denominator: the kernel's reach and spatial
    // sigma are full-resolution pixels, so a preview divides them.
    void setDownsampleDivisor(double divisor);

    void draw(gl::GLuint texture, float multiplier16bit);

private:
    // Taps on each side and spatial sigma, in the pixels drawn.
    typedef std::pair<int, double> KernelKey;

    OpenglShader& program(const KernelKey& key);

    // Programs made so far, one per kernel; a handful at most in practice
    // (the sizes a user tried, at full and preview resolution).
    std::map<KernelKey, std::unique_ptr<OpenglShader>> mPrograms;
    FullFrameQuad mQuad{FullFrameQuad::Layout::XYUV};
    int mBlurScale = 0;   // the parameter's default: the input unchanged
    double mDivisor = 1.0;
};

TAMREL_END_NAMESPACE
