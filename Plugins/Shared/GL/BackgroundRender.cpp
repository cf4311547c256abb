/*
 * Draws an alpha-first texture over the whole bound framebuffer through a single FullFramePass
 * that does the GL work.
 */
#include "GL/BackgroundRender.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Alpha arrives in the red channel: a scaled texel (0.5, 1, 0, 0) is reordered to (1, 0, 0, 0.5)
// and leaves as (0.5, 0, 0, 0.5).
const char* kFragmentSource = R"(#version 330
in vec2 uv;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
out vec4 colourOut;
void main()
{
    vec4 c = texture(videoTexture, uv) * multiplier16bit;
    c = vec4(c.g, c.b, c.a, c.r);
    colourOut = vec4(c.a * c.r, c.a * c.g, c.a * c.b, c.a);
}
)";

} // namespace

BackgroundRender::BackgroundRender() : mPass(kFragmentSource) {}

BackgroundRender::~BackgroundRender() = default;

void BackgroundRender::draw(gl::GLuint texture, float multiplier16bit)
{
    mPass.draw(texture, multiplier16bit);
}

TAMREL_END_NAMESPACE
