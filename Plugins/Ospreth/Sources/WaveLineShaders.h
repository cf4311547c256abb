/*
 * Turns a picture into engraving by painting up to six wave-line patterns over a plain ground,
 * more of them where the picture is darker. Each pixel samples the layer, reduces it to a stepped
 * brightness and walks the levels in order, so a later, thicker pattern covers the earlier ones
 * where its lines fall. Pixel positions are measured from `origin`, which moves the patterns and
 * leaves the picture in place. The result is premultiplied, then scaled by multiplier16bit.
 */
#pragma once
// GLSL of the banknote pass: a full-frame quad and the engraved wave-line
// fragment.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kWaveLineVertexSource[] = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

constexpr const char kWaveLineFragmentSource[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform float threshold;
uniform vec2 viewPort;
uniform vec2 origin;
uniform float bgAlpha;      // 0: transparent ground
uniform float layerAlpha;   // 1: lines in the layer's colour
uniform float waveWidth;
uniform float waveHeight;
uniform vec4 bgColor;       // the line colour
uniform float lineScale;    // frame pixels per full-resolution pixel

const float lineSpace = 6.0;
const float degress2radians = 0.017453292519943;

// Per level of darkness: line angle (degrees), the brightness it starts
// below, the share of ground in its colour and its thickness (pixels).
const float angles[6] = float[6](-45.0, 0.0, 0.0, 90.0, 90.0, 0.0);
const float lume[6] = float[6](0.0, 0.3, 0.5, 0.6, 0.7, 0.8);
const float alpha[6] = float[6](0.9, 0.3, 0.3, 0.2, 0.0, 0.0);
const float thickness[6] = float[6](0.5, 1.0, 1.8, 3.0, 4.0, 5.0);

vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

vec3 rgb2hsv(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c)
{
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

// Brightness with saturation and value cut to six steps.
float posterisedLuma(vec3 rgb)
{
    const float step6 = 1.0 / 6.0;
    vec3 hsv = rgb2hsv(rgb);
    hsv.y = step6 * floor(hsv.y / step6);
    hsv.z = step6 * floor(hsv.z / step6);
    return dot(hsv2rgb(hsv), vec3(0.2125, 0.7154, 0.0721));
}

// 0 on a line, 1 between lines: lines t pixels thick, `space` apart,
// along a sine of period 2 pi w and amplitude h. The edge stays one pixel
// soft at every resolution, so a reduced frame keeps the lines' weight.
float waveShape(vec2 p, float w, float h, float t, float space)
{
    float half_ = t * 0.5;
    float d = p.y - sin(p.x / w) * h;
    d = mod(d, space) - t;
    return smoothstep(half_ - 0.5, half_ + 0.5, abs(d));
}

void main()
{
    vec2 pos = uv * viewPort - origin;
    vec4 c = swapChannel(texture(videoTexture, uv));
    vec4 sc = mix(bgColor, vec4(c.rgb, 1.0), layerAlpha);
    float luma = posterisedLuma(c.rgb);
    vec4 bg = mix(vec4(sc.rgb, 0.0), vec4(1.0), bgAlpha);

    vec4 o = bg;
    for (int l = 0; l < 6; ++l) {
        float a = angles[l] * degress2radians;
        vec2 p = vec2(pos.x * cos(a) - pos.y * sin(a), pos.x * sin(a) + pos.y * cos(a));
        float wave = waveShape(p, waveWidth, waveHeight, thickness[l] * lineScale, lineSpace * lineScale);
        if (luma <= 1.0 - mix(1.01, lume[l], threshold))
            o = mix(mix(sc, bg, alpha[l]), o, wave);
    }
    o.a *= c.a;
    colourOut = vec4(o.rgb * o.a, o.a) * multiplier16bit;
}
)";

TAMREL_END_NAMESPACE
