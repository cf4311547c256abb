#pragma once

#include <glbinding/gl33core/gl.h>

#include "GL/BackgroundRender.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The identity effect: brings the uploaded host picture into 0..1 with
// multiplier16bit, swaps it from ARGB to RGBA and premultiplies it, so the
// output pass gives back the input (within the render target's depth).
class IdentityRender {
public:
    IdentityRender();
    ~IdentityRender();

    IdentityRender(const IdentityRender&) = delete;
    IdentityRender& operator=(const IdentityRender&) = delete;

    // One pass from `texture` into the current render target.
    void draw(gl::GLuint texture, float multiplier16bit);

    // Deletes the input texture after drawing, as a renderer that owns it would.
    void drawAndDelete(gl::GLuint texture, float multiplier16bit);

    int draws() const { return mDraws; }

private:
    BackgroundRender mPass;
    int mDraws = 0;
};

TAMREL_END_NAMESPACE
