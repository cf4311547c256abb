#pragma once

#include <glbinding/gl33core/gl.h>

#include <memory>

#include "GL/FullFrameQuad.h"
#include "GL/OpenglShader.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// Mixes two textures into the current render target:
//     base = mix(first, first moved from ARGB to RGBA, fixChannel)
//     out  = (1 - factor) * base + factor * second
// Both are read at their base level, texels as they are (no range factor, no
// premultiplication). The program is built on first use.
class MixRender {
public:
    MixRender();
    // Frees the program: call with one of the plug-in's contexts current
    // once a draw has run.
    ~MixRender();

    MixRender(const MixRender&) = delete;
    MixRender& operator=(const MixRender&) = delete;

    void draw(FullFrameQuad& quad, gl::GLuint first, gl::GLuint second, float fixChannel, float factor);

private:
    std::unique_ptr<OpenglShader> mShader;
};

TAMREL_END_NAMESPACE
