/*
 * Draws a grid of dots by asking, for each pixel, how far it lies from nearby dot centres. The
 * vertex stage passes the quad through; the fragment stage turns the pixel into grid space, finds
 * the cell centre, samples the layer there for the dot's radius and blends the two colours by the
 * result.
 */
#pragma once
// GLSL of the halftone pass: a full-frame quad and the dot-grid fragment.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kHalfToneVertexSource[] = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

// Sampling at the cell's centre gives all pixels of a dot the same radius. With size 10 the
// largest radius is 6, over half a cell, so strong dots overlap; an opaque grey of 0.25, not
// inverted and with affectRange 0, weighs 0.75 and gives 4.5 pixels. A weight of exactly 1 counts
// as 0, so a fully transparent texel draws no dot when not inverted. Multiplying the vector from
// the left of toGrid applies the inverse rotation, back to pixels. Taking the minimum over the
// cells joins their dots.
constexpr const char kHalfToneFragmentSource[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform float size;          // cell size, pixels
uniform float bgAlpha;       // 0: transparent background
uniform int affectType;      // 0 luminosity, 1 red, 2 green, 3 blue
uniform float affectRange;   // weights below this draw no dot
uniform float invertAffect;
uniform vec2 viewPort;
uniform vec2 origin;
uniform vec4 foreground;
uniform vec4 background;
uniform float rotation;      // radians

// The host's ARGB texel in RGBA order.
vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

// How large a dot the sample asks for, 0..1 of the largest radius.
float weightOf(vec4 c)
{
    vec4 values = vec4(dot(c.rgb, vec3(0.2125, 0.7154, 0.0721)), c.r, c.g, c.b) * c.a;
    float v = values[clamp(affectType, 0, 3)];
    float w = invertAffect > 0.5 ? v : 1.0 - v;
    if (w < affectRange || w == 1.0)
        w = 0.0;
    return w * (1.0 - affectRange);
}

// 0 inside the dot of the cell `offset` away (grid space) from the one that
// holds pos, 1 outside it, with a one-pixel soft rim.
float dotCoverage(vec2 pos, vec2 offset, mat2 toGrid, float radius)
{
    vec2 g = toGrid * pos;
    vec2 c = g - mod(g, size) + size * 0.5;
    c = (c + offset) * toGrid;
    vec4 s = swapChannel(texture(videoTexture, (c + origin) / viewPort));
    float d = weightOf(s) * radius;
    if (d < 0.5)
        return 1.0;
    return smoothstep(d - 0.5, d + 0.5, length(c - pos));
}

void main()
{
    vec2 pos = uv * viewPort - origin;
    float radius = size * 0.6;
    mat2 toGrid = mat2(cos(rotation), -sin(rotation), sin(rotation), cos(rotation));
    // Dots may outgrow their cell: the four neighbours are asked as well.
    float alpha = dotCoverage(pos, vec2(0.0), toGrid, radius);
    alpha = min(alpha, dotCoverage(pos, vec2(-size, 0.0), toGrid, radius));
    alpha = min(alpha, dotCoverage(pos, vec2(size, 0.0), toGrid, radius));
    alpha = min(alpha, dotCoverage(pos, vec2(0.0, -size), toGrid, radius));
    alpha = min(alpha, dotCoverage(pos, vec2(0.0, size), toGrid, radius));

    vec3 rgb = mix(foreground.rgb, mix(foreground.rgb, background.rgb, alpha), bgAlpha);
    float a = mix(1.0 - alpha, 1.0, bgAlpha);
    colourOut = vec4(rgb * a, a) * multiplier16bit;
}
)";

TAMREL_END_NAMESPACE
