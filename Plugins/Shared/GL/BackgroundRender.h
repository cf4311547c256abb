#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFramePass.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The inverse of the output pass: brings an uploaded host picture (ARGB,
// straight colour) into the range 0 to 1 with `multiplier16bit`, swaps it
// to RGBA and premultiplies it, into the bound framebuffer.
class BackgroundRender {
public:
    BackgroundRender();
    ~BackgroundRender();

    BackgroundRender(const BackgroundRender&) = delete;
    BackgroundRender& operator=(const BackgroundRender&) = delete;

    void draw(gl::GLuint texture, float multiplier16bit);

private:
    FullFramePass mPass;
};

TAMREL_END_NAMESPACE
