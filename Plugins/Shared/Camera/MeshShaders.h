/*
 * A shader pair that projects a mesh and paints it with a repeating texture. The vertex stage
 * flips the vertical coordinate; the fragment stage scales, shifts and wraps it, reorders the
 * channels and premultiplies.
 */
#pragma once
// GLSL of a textured mesh seen through the camera: the projected triangles
// repeat their layer across the surface, premultiplied.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kMeshVertexSource[] = R"(#version 330
in vec3 position;
in vec2 input_uv;
// Centroid: a pixel the edge of a triangle crosses is shaded inside the
// triangle, so the wrapped texture position does not jump to the far border.
centroid out vec2 uv;
uniform mat4 mvp;
void main()
{
    uv = vec2(input_uv.x, 1.0 - input_uv.y);
    gl_Position = mvp * vec4(position, 1.0);
}
)";

// The wrap keeps the fraction: 0.75 with scale 2 and offset 0.25 gives 1.75 and samples at 0.75,
// and -0.25 also samples at 0.75.
constexpr const char kMeshFragmentSource[] = R"(#version 330
centroid in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform vec2 uvScale;
uniform vec2 uvOffset;

// The host's ARGB texel in RGBA order.
vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

void main()
{
    vec2 uv2 = uv * uvScale + uvOffset;
    vec4 c = swapChannel(texture(videoTexture, vec2(fract(uv2.x), fract(uv2.y))));
    colourOut = vec4(c.a * c.r, c.a * c.g, c.a * c.b, c.a) * multiplier16bit;
}
)";

TAMREL_END_NAMESPACE
