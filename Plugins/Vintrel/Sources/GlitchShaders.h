/*
 * Holds one vertex source shared by two fragment sources, which build their pseudo-random numbers
 * from the clock by hashing with a sine. The same iTime therefore gives the same picture again.
 * The block glitch rounds the clock down to steps and holds a pattern for each step, while the bad
 * television uses iTime as it is and changes with every new value. Both end by multiplying the
 * colour by alpha.
 */
#pragma once
// GLSL of the two glitch looks: a full-frame quad, the block glitch (random
// horizontal slices shifted sideways, one colour channel displaced) and the
// bad television (scan-line wobble with a red/blue split and a 1.5 gain).

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kGlitchVertexSource[] =
    "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {uv = input_uv; "
    "gl_Position = vec4(position, 0.0, 1.0); }";

// AMT 0.2 gives two slices, each up to a quarter of the height and shifted by at most 0.1 of the
// width. A slice that runs past 1, such as 0.9 plus 0.2 wrapping to 0.1, never yields exactly 1
// from insideRange and so shifts nothing. The channel choice and the sideways colour offset share
// one seed, which ties them together: red reads from about 0.011 to 0.033 to the left, blue the
// same to the right, and green within about 0.011 either way. The displaced channel comes from the
// unshifted picture, even inside a slice.
constexpr const char kBlockGlitchFragmentSource[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform float iTime;

#define AMT 0.2
#define SPEED 0.6

// The host's ARGB texel in RGBA order.
vec4 swapChannel(in vec4 eColor){return vec4(eColor.g, eColor.b, eColor.a, eColor.r);}

float random2d(vec2 n)
{
    return fract(sin(dot(n, vec2(12.9898, 4.1414))) * 43758.5453);
}

float randomRange(in vec2 seed, in float lo, in float hi)
{
    return lo + random2d(seed) * (hi - lo);
}

// 1 for bottom <= v < top, else 0 (also when top wrapped below bottom).
float insideRange(float v, float bottom, float top)
{
    return step(bottom, v) - step(top, v);
}

void main()
{
    // A new pattern 36 times per second at Speed 1.
    float t = floor(iTime * SPEED * 60.0);
    vec4 colour = swapChannel(texture(videoTexture, uv));

    // Random horizontal slices, each shifted sideways.
    for (float i = 0.0; i < 10.0 * AMT; i += 1.0) {
        float sliceY = random2d(vec2(t, 2345.0 + i));
        float sliceH = random2d(vec2(t, 9035.0 + i)) * 0.25;
        float hOffset = randomRange(vec2(t, 9625.0 + i), -AMT / 2.0, AMT / 2.0);
        vec2 uvOff = uv;
        uvOff.x += hOffset;
        if (insideRange(uv.y, sliceY, fract(sliceY + sliceH)) == 1.0) {
            colour = swapChannel(texture(videoTexture, uvOff));
        }
    }

    // One colour channel read from a displaced position.
    float maxColOffset = AMT / 6.0;
    float rnd = random2d(vec2(t, 9545.0));
    vec2 colOffset = vec2(randomRange(vec2(t, 9545.0), -maxColOffset, maxColOffset),
                          randomRange(vec2(t, 7205.0), -maxColOffset, maxColOffset));
    vec4 displaced = swapChannel(texture(videoTexture, uv + colOffset));
    if (rnd < 0.33) {
        colour.r = displaced.r;
    } else if (rnd < 0.66) {
        colour.g = displaced.g;
    } else {
        colour.b = displaced.b;
    }

    colour = colour * multiplier16bit;
    colourOut = vec4(colour.a * colour.rgb, colour.a);
}
)";

// One r from 0 up to 4 serves the whole frame and sets the height of a scan line in pixels; the
// first eighth of each line takes the second branch. The wobble w stays within 2r pixels. Channels
// are products of two samples, and green multiplies a sample by itself: an opaque 0.5 becomes
// 0.25, then 0.375 with the gain, and 0.5625 after the raised alpha. In a half-size frame 50
// pixels wide, pixel 10 has uv.x 0.21 and works at 21.5 of 100.
constexpr const char kBadTVFragmentSource[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform float iTime;
uniform vec2 texSize;
// Full-resolution pixels per frame pixel: the scan lines and the wobble are
// worked out in the layer's full-resolution pixels, so that a reduced frame
// shows the full frame's picture.
uniform vec2 layerScale;

// The host's ARGB texel in RGBA order.
vec4 swapChannel(in vec4 eColor){return vec4(eColor.g, eColor.b, eColor.a, eColor.r);}

// A sample in RGBA order in the range 0 to 1 at every depth. Channels of two
// samples are multiplied together below, so each sample is scaled as it is
// read rather than the product afterwards.
vec4 layerAt(vec2 coord)
{
    return swapChannel(texture(videoTexture, coord)) * multiplier16bit;
}

float rand(vec2 co)
{
    return fract(sin(dot(co.xy, vec2(12.9898, 78.233))) * 43758.5453);
}

void main()
{
    // The pixel's centre in full-resolution pixels; a reduced frame's pixel
    // takes the centre of the full pixel at its middle.
    vec2 layerSize = texSize * layerScale;
    vec2 p = layerScale == vec2(1.0) ? uv * texSize : floor(uv * layerSize) + 0.5;
    float r = rand(vec2(iTime)) * 4.0;
    vec4 colour;
    // At r 0 (the clock at 0) mod() and the wobble would divide by zero;
    // such frames take the second branch, which then reads every channel
    // at uv.
    if (r > 0.0 && mod(p.y, r) > r / 8.0) {
        float w = sin(p.y / r * iTime) * r * 2.0;
        vec2 uv2 = vec2(p.x + w, p.y + w / 2.0) / layerSize;
        colour = layerAt(uv2);
        colour.r *= layerAt(uv2 + w * r * vec2(0.005, 0.0)).r;
        colour.g *= layerAt(uv2).g;
        colour.b *= layerAt(uv2 - w * r * vec2(0.005, 0.0)).b;
        colour *= 1.5;
    } else {
        vec2 uv2 = vec2(p.x - r * 4.0, p.y + r / 2.0) / layerSize;
        colour = layerAt(uv2);
        colour.r *= layerAt(uv2 + r * vec2(0.05, 0.0)).r;
        colour.g *= layerAt(uv2).g;
        colour.b *= layerAt(uv2 - r * vec2(0.05, 0.0)).b;
        colour *= 1.5;
    }

    // The gain brightens the colour, premultiplied by the raised alpha;
    // coverage itself ends at 1 (a float target would keep alpha 1.5).
    colourOut = vec4(colour.a * colour.rgb, min(colour.a, 1.0));
}
)";

TAMREL_END_NAMESPACE
