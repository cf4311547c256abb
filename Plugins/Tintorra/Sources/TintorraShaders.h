/*
 * Takes a texel from ARGB to RGBA order, through YIQ for the hue rotation and back to RGB, then
 * through the saturation mix. hueAdjust is in radians and is subtracted from the chroma angle. The
 * uniform names must match the strings the renderer sets.
 */
#pragma once
// GLSL of the hue and saturation pass: a full-frame quad and the YIQ
// rotation fragment.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kTintorraVertexSource[] =
    "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {uv = input_uv; "
    "gl_Position = vec4(position, 0.0, 1.0); }";

// Nothing clamps the mix: at saturation 2 a channel of 0.9 over a luminance of 0.5 becomes 1.3.
// The colour steps before the multiplier are all proportional to their input, so it can wait until
// the end, but it has to come before the product with alpha, which needs alpha on its final scale.
constexpr const char kTintorraFragmentSource[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform float saturation;
uniform float hueAdjust;

const vec4 kRGBToYPrime = vec4(0.299, 0.587, 0.114, 0.0);
const vec4 kRGBToI = vec4(0.595716, -0.274453, -0.321263, 0.0);
const vec4 kRGBToQ = vec4(0.211456, -0.522591, 0.31135, 0.0);
const vec4 kYIQToR = vec4(1.0, 0.9563, 0.6210, 0.0);
const vec4 kYIQToG = vec4(1.0, -0.2721, -0.6474, 0.0);
const vec4 kYIQToB = vec4(1.0, -1.1070, 1.7046, 0.0);
const vec3 luminanceWeighting = vec3(0.2125, 0.7154, 0.0721);

void main()
{
    // The host's ARGB texel in RGBA order.
    vec4 c = texture(videoTexture, uv);
    c = vec4(c.g, c.b, c.a, c.r);

    float YPrime = dot(c, kRGBToYPrime);
    float I = dot(c, kRGBToI);
    float Q = dot(c, kRGBToQ);

    // Turn the chroma vector in the I/Q plane. atan(0, 0) is undefined in
    // GLSL, and a colour without chroma has no hue to turn.
    float chroma = sqrt(I * I + Q * Q);
    float hue = chroma > 0.0 ? atan(Q, I) - hueAdjust : 0.0;
    Q = chroma * sin(hue);
    I = chroma * cos(hue);

    vec4 yIQ = vec4(YPrime, I, Q, 0.0);
    vec3 rgb = vec3(dot(yIQ, kYIQToR), dot(yIQ, kYIQToG), dot(yIQ, kYIQToB));

    // 0 gives grey, 1 keeps the colour, 2 doubles its distance from grey.
    float luminance = dot(rgb, luminanceWeighting);
    rgb = mix(vec3(luminance), rgb, saturation);

    colourOut = vec4(rgb, c.a) * multiplier16bit;
    colourOut = vec4(colourOut.rgb * colourOut.a, colourOut.a);
}
)";

TAMREL_END_NAMESPACE
