/*
 * Holds the GLSL for a transition drawn in a single pass, where each output pixel looks backwards
 * to the spot it shows in either of two layers. The vertex stage places the quad's corners
 * directly in clip space, and the fragment stage takes its position from gl_FragCoord. Both layers
 * go through the same chain of frame test, lens, wrapping, channel swap and grade, and are then
 * cross-faded. The uniform names are the contract with the code that draws, so renaming one here
 * means renaming it there.
 */
#include "PassimoShaders.h"

TAMREL_BEGIN_NAMESPACE

const char* const kPassimoVertexSource = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

const char* const kPassimoFragmentSource = R"(#version 330
in vec2 uv;
out vec4 colourOut;

uniform sampler2D videoTexture0;   // the start layer, as uploaded (ARGB)
uniform sampler2D videoTexture1;   // the end layer, as uploaded (ARGB)
uniform int layerMode;             // 0 Normal, 1 Repeat, 2 Mirror
uniform float multiplier16bit;
uniform vec2 viewPort;
uniform float factor;              // the cross-fade
uniform float lensDistortion0;
uniform float lensDistortion1;
uniform float chromaticAberration;
uniform mat3 transform0;           // output pixel -> start-layer pixel
uniform mat3 transform1;           // output pixel -> end-layer pixel
uniform vec4 tintColor;
uniform float tint;
uniform float hueAdjust;           // radians
uniform float saturation;
uniform float brightness;
uniform float contrast;

vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

// Barrel (k < 0) or pincushion (k > 0) about the frame's middle.
vec2 lens(vec2 p, float k)
{
    vec2 t = p - 0.5;
    float r2 = t.x * t.x + t.y * t.y;
    return (1.0 + r2 * k) * t + 0.5;
}

// Repeat tiles the layer, Mirror flips every other tile; Normal leaves the
// coordinate to the texture's clamp to edge.
vec2 wrapLayer(vec2 p)
{
    if (layerMode != 1 && layerMode != 2)
        return p;
    vec2 cell = floor(p);
    vec2 q = abs(fract(p));
    return mix(q, 1.0 - q, mod(cell, float(layerMode)));
}

// Red, green and blue each through their own lens strength.
vec4 sampleLayer(sampler2D tex, vec2 p, float k)
{
    vec4 r = swapChannel(texture(tex, wrapLayer(lens(p, k + chromaticAberration))));
    vec4 g = swapChannel(texture(tex, wrapLayer(lens(p, k))));
    vec4 b = swapChannel(texture(tex, wrapLayer(lens(p, k - chromaticAberration))));
    return vec4(r.r, g.g, b.b, g.a);
}

vec4 grade(vec4 colour)
{
    float luminance = dot(colour.rgb, vec3(0.2125, 0.7154, 0.0721));
    vec4 c = vec4(mix(colour.rgb, tintColor.rgb * luminance, tint), colour.a);

    float Y = dot(c, vec4(0.299, 0.587, 0.114, 0.0));
    float I = dot(c, vec4(0.595716, -0.274453, -0.321263, 0.0));
    float Q = dot(c, vec4(0.211456, -0.522591, 0.31135, 0.0));
    float chroma = sqrt(I * I + Q * Q);
    // A grey has no hue (atan(0, 0) has no defined result): nothing to turn.
    float hue = chroma > 0.0 ? atan(Q, I) - hueAdjust : 0.0;
    vec4 yiq = vec4(Y, chroma * cos(hue), chroma * sin(hue), 0.0);

    vec3 rgb = vec3(dot(yiq, vec4(1.0, 0.9563, 0.6210, 0.0)),
                    dot(yiq, vec4(1.0, -0.2721, -0.6474, 0.0)),
                    dot(yiq, vec4(1.0, -1.1070, 1.7046, 0.0)));
    rgb = mix(vec3(luminance), rgb, saturation);
    rgb += brightness;
    rgb = (rgb - 0.5) * contrast + 0.5;
    return vec4(rgb, colour.a);
}

// A layer's graded colour; with Layer Mode Normal only inside its own frame.
vec4 layerColour(sampler2D tex, vec2 p, float k)
{
    if (layerMode == 0 && abs(floor(p.x)) + abs(floor(p.y)) > 0.0001)
        return vec4(0.0);
    return grade(sampleLayer(tex, p, k));
}

void main()
{
    vec2 pos = gl_FragCoord.xy;
    vec2 uv0 = (transform0 * vec3(pos, 1.0)).xy / viewPort;
    vec2 uv1 = (transform1 * vec3(pos, 1.0)).xy / viewPort;

    vec4 start = layerColour(videoTexture0, uv0, lensDistortion0);
    vec4 end = layerColour(videoTexture1, uv1, lensDistortion1);
    vec4 c = mix(start, end, factor);
    // The grade is not clamped; the target holds premultiplied colour, so
    // the colour is brought into 0..1 before it is multiplied by alpha.
    c.rgb = clamp(c.rgb, 0.0, 1.0);
    colourOut = vec4(c.rgb * c.a, c.a) * multiplier16bit;
}
)";

TAMREL_END_NAMESPACE
