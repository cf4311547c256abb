#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/FullFramePass.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The output pass: takes the premultiplied RGBA picture an effect left and
// writes straight colour in the host's alpha-first order, divided by
// `multiplier16bit`, into the bound framebuffer. A pixel with alpha 0
// becomes (0, 0, 0, 0). The division puts a 16-bit frame's 0..1 into the
// host's 0..32768 of a 16-bit target's 0..65535, so the read-back gives
// host levels as they are.
class ScreenRender {
public:
    ScreenRender();
    ~ScreenRender();

    ScreenRender(const ScreenRender&) = delete;
    ScreenRender& operator=(const ScreenRender&) = delete;

    void draw(gl::GLuint texture, float multiplier16bit);

private:
    FullFramePass mPass;
};

TAMREL_END_NAMESPACE
