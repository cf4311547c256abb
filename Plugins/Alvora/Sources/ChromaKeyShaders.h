/*
 * Measures how far a pixel's chroma lies from the key's, turns that distance into an alpha mask
 * and a spill weight, and writes the pixel premultiplied. The vertex stage passes the quad through
 * unchanged. FinalRender compiles both texts and sets the uniforms by name, so a renamed input or
 * uniform must change there too.
 */
#pragma once
// GLSL of the chroma key pass: a full-frame quad and the keying fragment.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kChromaKeyVertexSource[] = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

// The literal starts directly with #version because GLSL allows only white space and comments
// before it. yuv_mat repeats the numbers in FinalRender::ChromaOf; if they differed, pixels and
// key would be measured on different scales. With similarity 0.08, smoothness 0.07 and spill 0.1,
// a filtered distance of 0.115 leaves base 0.035: the mask is 0.5 to the power 1.5, about 0.35,
// and spillVal is 0.35 to the power 1.5, about 0.21, so the colour is mostly grey. At or below the
// similarity both are 0.
constexpr const char kChromaKeyFragmentSource[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform vec2 chroma_key;
uniform vec2 pixel_size;
uniform float similarity;
uniform float smoothness;
uniform float spill;

// RGB to Y'CbCr (BT.709, studio range), written column by column so that
// the row vector (R, G, B, 1) times it gives (Y', Cb, Cr, 1).
const mat4 yuv_mat = mat4(0.182586, 0.614231, 0.062007, 0.062745,
                          -0.100644, -0.338572, 0.439216, 0.501961,
                          0.439216, -0.398942, -0.040274, 0.501961,
                          0.0, 0.0, 0.0, 1.0);

// The host's ARGB texel in RGBA order.
vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

vec4 readPixel(vec2 coords)
{
    return swapChannel(texture(videoTexture, coords));
}

float saturate(float v)
{
    return clamp(v, 0.0, 1.0);
}

float GetChromaDist(vec3 rgb)
{
    vec4 yuv = vec4(rgb, 1.0) * yuv_mat;
    return distance(chroma_key, yuv.yz);
}

// Four half-texel taps (linear filtering blends neighbours into each),
// weighted 2 each, plus the centre, over 9.
float GetBoxFilteredChromaDist(vec3 rgb, vec2 texCoord)
{
    vec2 h = pixel_size * 0.5;
    float sum = GetChromaDist(readPixel(texCoord - vec2(pixel_size.x, h.y)).rgb);
    sum += GetChromaDist(readPixel(texCoord + vec2(pixel_size.x, h.y)).rgb);
    sum += GetChromaDist(readPixel(texCoord - vec2(h.x, -pixel_size.y)).rgb);
    sum += GetChromaDist(readPixel(texCoord + vec2(h.x, -pixel_size.y)).rgb);
    return (sum * 2.0 + GetChromaDist(rgb)) / 9.0;
}

// Eased ramp over `width` above 0. A zero width is the hard step at 0,
// written out so that no 0/0 reaches the GPU.
float softStep(float base, float width)
{
    if (width > 0.0)
        return pow(saturate(base / width), 1.5);
    return base > 0.0 ? 1.0 : 0.0;
}

void main()
{
    vec4 c = readPixel(uv);
    float base = GetBoxFilteredChromaDist(c.rgb, uv) - similarity;
    float fullMask = softStep(base, smoothness);
    float spillVal = softStep(base, spill);
    c.a *= fullMask;
    float desat = c.r * 0.2126 + c.g * 0.7152 + c.b * 0.0722;
    c.rgb = vec3(saturate(desat)) * (1.0 - spillVal) + c.rgb * spillVal;
    colourOut = vec4(c.a * c.r, c.a * c.g, c.a * c.b, c.a) * multiplier16bit;
}
)";

TAMREL_END_NAMESPACE
