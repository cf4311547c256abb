/*
 * Builds each output pixel from four reads of the layer: one for each colour channel at its own
 * transformed position, and one for alpha at the untouched position. Colour is multiplied by that
 * unmoved alpha, so a channel shifted beyond the layer's shape does not show there.
 */
#pragma once
// GLSL of the per-channel offset pass.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kPrismetVertexSource[] =
    "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {uv = input_uv; "
    "gl_Position = vec4(position, 0.0, 1.0); }";

constexpr const char kPrismetFragmentSource[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform vec2 viewSize;
uniform vec3 channelOpacity;
uniform float rTransform[6];
uniform float gTransform[6];
uniform float bTransform[6];
uniform sampler2D videoTexture;
uniform float multiplier16bit;

// The picture repeats; samples come back in RGBA order.
vec4 readTexture(sampler2D tex, vec2 coords)
{
    coords = mod(coords, vec2(1.0, 1.0));
    vec4 c = texture(tex, coords);
    return vec4(c.g, c.b, c.a, c.r);
}

vec2 transform(float affine[6], vec2 pos)
{
    return vec2(affine[0] * pos.x + affine[2] * pos.y + affine[4],
                affine[1] * pos.x + affine[3] * pos.y + affine[5]);
}

// Towards white by o when o >= 0, towards black by -o otherwise.
float lighten(float v, float o)
{
    return mix(mix(v, 0.0, abs(o)), mix(v, 1.0, abs(o)), step(0.0, o));
}

void main()
{
    float r = readTexture(videoTexture, transform(rTransform, gl_FragCoord.xy) / viewSize).r;
    float g = readTexture(videoTexture, transform(gTransform, gl_FragCoord.xy) / viewSize).g;
    float b = readTexture(videoTexture, transform(bTransform, gl_FragCoord.xy) / viewSize).b;
    r = lighten(r, channelOpacity.r);
    g = lighten(g, channelOpacity.g);
    b = lighten(b, channelOpacity.b);
    float a = readTexture(videoTexture, uv).a;
    vec4 c = vec4(r, g, b, a) * multiplier16bit;
    colourOut = vec4(c.a * c.r, c.a * c.g, c.a * c.b, c.a);
}
)";

TAMREL_END_NAMESPACE
