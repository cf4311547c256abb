#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// Recolours the frame through a 3-D colour look-up table stored as an image
// of tiles (blue picks the tile, red and green the place in it), mixed with
// the input by the intensity. One full-frame pass.
class GradelleRender {
public:
    GradelleRender();
    ~GradelleRender();

    GradelleRender(const GradelleRender&) = delete;
    GradelleRender& operator=(const GradelleRender&) = delete;

    // Intensity in percent, 0 to 100.
    void setIntensity(float intensity) { mIntensity = intensity; }

    // `type` is the look-up layout (1: 8x8 tiles, 2: 4x4 tiles); any other
    // value, as for a frame without a look-up image, passes the input
    // through. The look-up image always arrives as 8-bit, so
    // `lookUpMultiplier` takes no part.
    void draw(gl::GLuint texture, float multiplier16bit, gl::GLuint lookUpTexture, float lookUpMultiplier, int type);

private:
    OpenglShader* mShader;
    FullFrameQuad mQuad{FullFrameQuad::Layout::XYUV};
    float mIntensity = 100.0f;
};

TAMREL_END_NAMESPACE
