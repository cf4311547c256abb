/*
 * Runs one full-frame shader pass over a finished picture: the shader is handed to the pass at
 * construction, and each draw supplies the texture and the divisor.
 */
#include "GL/ScreenRender.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// With multiplier16bit 2, the texel (0.25, 0.5, 0, 0.5) becomes (0.5, 0.5, 1, 0) alpha first, then
// leaves as (0.25, 0.25, 0.5, 0).
const char* kFragmentSource = R"(#version 330
in vec2 uv;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
out vec4 colourOut;
void main()
{
    // The texel itself: a filtered read at the pixel's centre may take a
    // trace of its neighbours from a 16-bit or float target.
    vec4 c = texelFetch(videoTexture, ivec2(gl_FragCoord.xy), 0);
    if (c.a == 0.0)
        c = vec4(0.0);
    else
        c = vec4(c.a, c.r / c.a, c.g / c.a, c.b / c.a);
    colourOut = c / multiplier16bit;
}
)";

} // namespace

ScreenRender::ScreenRender() : mPass(kFragmentSource) {}

ScreenRender::~ScreenRender() = default;

void ScreenRender::draw(gl::GLuint texture, float multiplier16bit)
{
    mPass.draw(texture, multiplier16bit);
}

TAMREL_END_NAMESPACE
