#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFrameQuad.h"
#include "Renderers/BlendModes.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class OpenglShader;

// A full-frame pass that lays a premultiplied RGBA texture (a glow) over a
// layer texture in the host's ARGB order with one of the blend modes, into
// the current render target, with premultiplied-alpha blending left on.
class BlendRender {
public:
    BlendRender();
    ~BlendRender();

    BlendRender(const BlendRender&) = delete;
    BlendRender& operator=(const BlendRender&) = delete;

    // Builds the program for the current mode when there is none.
    void buildShader();

    // `alpha_s` and `multiplier16bit` are handed to the shader, which does
    // not read them (the layer is 8-bit, already in 0..1).
    void draw(gl::GLuint baseTexture, gl::GLuint blendTexture, BlendMode mode, float alpha_s, float multiplier16bit);

    BlendMode mode() const { return type; }

private:
    FullFrameQuad mQuad;
    OpenglShader* mShader = nullptr;
    BlendMode type = BlendModeAdd;
};

TAMREL_END_NAMESPACE
