#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// Turns the hue of every pixel in the YIQ colour space, then scales its
// saturation by mixing with its luminance grey. One full-frame pass.
class TintorraRender {
public:
    TintorraRender();
    ~TintorraRender();

    TintorraRender(const TintorraRender&) = delete;
    TintorraRender& operator=(const TintorraRender&) = delete;

    // Hue rotation in degrees.
    void setHue(float hue) { mHue = hue; }
    // 0 grey, 1 unchanged, 2 twice as far from grey.
    void setSaturation(float saturation) { mSaturation = saturation; }

    void draw(gl::GLuint texture, float multiplier16bit);

private:
    OpenglShader* mShader;
    FullFrameQuad mQuad{FullFrameQuad::Layout::XYUV};
    float mHue = 0.0f;
    float mSaturation = 1.0f;
};

TAMREL_END_NAMESPACE
