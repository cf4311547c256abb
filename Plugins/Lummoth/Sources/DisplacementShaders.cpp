/*
 * Builds the fragment program that shifts each pixel's reading position by a grey map value. The
 * shared text holds the uniforms, the helpers and main, which shapes the value with gamma,
 * inversion and reflect, then samples the layer three times so that red and blue can be displaced
 * by a little less and more than green. Only generateMap() differs between the map types: one body
 * blends random cells, the other reads one channel or the luma of a texture. The colour leaves
 * premultiplied by its alpha.
 */
#include "DisplacementShaders.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Everything but generateMap(): uniforms, helpers, the displacement and main.
const char kHead[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;

uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform vec2 viewPort;
uniform vec2 displaceCenter;
uniform vec2 displaceOffset;
uniform vec2 displaceScale;
uniform float displaceRotation;
uniform float mapGamma;
uniform float chromaticAberration;
uniform float displaceAlpha;
uniform int edgeType;
uniform float showMap;
uniform float invertMap;
uniform float reflect;

uniform sampler2D mapTexture;
uniform int mapChannel;

uniform vec2 columnsRows;
uniform float patternBlur;
uniform float patternRotation;
uniform float colorRandomSeed;
uniform vec2 patternOffset;
uniform vec2 patternRandom;
uniform float patternRandomSeed;

const vec3 luminanceWeighting = vec3(0.2125, 0.7154, 0.0721);

// (x cos a + y sin a, -x sin a + y cos a)
vec2 rotate(vec2 v, float a)
{
    float c = cos(a);
    float s = sin(a);
    return vec2(v.x * c + v.y * s, -v.x * s + v.y * c);
}

vec2 rotateScale(vec2 v, float a, vec2 scale)
{
    return scale * rotate(v, a);
}

// The host's ARGB texel in RGBA order.
vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

float hash1(vec2 p)
{
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

vec3 hash3(vec2 p)
{
    vec3 q = vec3(dot(p, vec2(127.1, 311.7)), dot(p, vec2(269.5, 183.3)), dot(p, vec2(419.2, 371.9)));
    return fract(sin(q) * 43758.5453);
}

// Where a displaced position reads the layer: 0 as it is (outside made
// transparent by pixelAlpha), 1 tiled, 2 tiled with every other tile
// flipped, 3 as it is through the texture's clamp to edge.
vec2 uvMap(vec2 t, int mode)
{
    if (mode == 1)
        return abs(fract(t));
    if (mode == 2) {
        vec2 f = fract(t);
        return mix(f, vec2(1.0) - f, mod(floor(t), 2.0));
    }
    return t;
}

float pixelAlpha(vec2 t, int mode)
{
    if (mode == 0)
        return (t.x >= 0.0 && t.x < 1.0 && t.y >= 0.0 && t.y < 1.0) ? 1.0 : 0.0;
    return 1.0;
}

// pow() has no defined result for a base of 0 with an exponent of 0 (Gamma
// 0), nor for a negative base; 0 to the power 0 is taken as 1.
float mapPow(float a, float g)
{
    if (a <= 0.0)
        return g <= 0.0 ? 1.0 : 0.0;
    return pow(a, g);
}

// The layer colour at the position displaced by the amount a; the alpha is
// raised by Alpha times aa and kept within 0..1 so that the result can be
// premultiplied.
vec4 displace(vec2 pos, float a, float aa)
{
    vec2 s = vec2(1.0) - (displaceScale - vec2(1.0)) * a;
    float theta = displaceRotation * a;
    vec2 p = rotateScale(pos, theta, s) - displaceOffset * a * viewPort;
    vec2 t = p / viewPort + displaceCenter;
    vec4 c = swapChannel(texture(videoTexture, uvMap(t, edgeType))) * multiplier16bit;
    return vec4(c.rgb, clamp(c.a + displaceAlpha * aa, 0.0, 1.0) * pixelAlpha(t, edgeType));
}

float generateMap();

void main()
{
    float a = generateMap();
    a = mapPow(a, mapGamma);
    a = mix(a, 1.0 - a, invertMap);
    float av = mix(a, (a - 0.5) * 2.0, reflect);

    vec2 pos = (uv - displaceCenter) * viewPort;
    vec4 green = displace(pos, av, av);
    vec4 colour = vec4(displace(pos, av - chromaticAberration, av).r, green.g,
                       displace(pos, av + chromaticAberration, av).b, green.a);
    colour = mix(colour, vec4(a, a, a, 1.0), showMap);
    colourOut = vec4(colour.rgb * colour.a, colour.a);
}
)";

// Soft random cells: each grid corner (moved by up to Position Random of a
// cell) carries a random grey; nearby corners are blended with weights that
// sharpen as Blur goes to 0.
const char kPatternMapSource[] = R"(
float generateMap()
{
    vec2 st = uv - vec2(0.5);
    vec2 pos = rotate(st * viewPort, patternRotation) - patternOffset * viewPort;
    vec2 block = viewPort / columnsRows;
    float k = 1.0 + 63.0 * pow(1.0 - patternBlur, 6.0);
    vec2 i = floor(pos / block);
    vec2 f = fract(pos / block);
    vec2 sum = vec2(0.0);
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            vec2 g = vec2(float(x), float(y));
            vec3 o = hash3(i + g + vec2(patternRandomSeed)) * vec3(patternRandom, 1.0);
            vec2 d = g - f + o.xy;
            float w = pow(1.0 - smoothstep(0.0, 1.414, length(d)), k);
            sum += vec2(hash1(i + g + vec2(colorRandomSeed)) * w, w);
        }
    }
    return sum.x / sum.y;
}
)";

// One channel of the map layer, stretched over the frame.
const char kLayerMapSource[] = R"(
float generateMap()
{
    vec4 c = swapChannel(texture(mapTexture, uv));
    if (mapChannel == 1)
        return c.r;
    if (mapChannel == 2)
        return c.g;
    if (mapChannel == 3)
        return c.b;
    if (mapChannel == 4)
        return c.a;
    return dot(c.rgb, luminanceWeighting);
}
)";

} // namespace

// With reflect on, a map value of 0.75 becomes (0.75 - 0.5) * 2 = 0.5, while 0.5 becomes 0 and,
// without chromatic aberration, leaves its pixel in place. At an amount of 0.5, a displaceScale of
// 2 gives s = 1 - (2 - 1) * 0.5 = 0.5: the layer is read at half the distance from the centre, so
// the picture looks twice as large there. An offset of 0.1 on a frame 1000 pixels wide takes 50
// pixels off the reading position, which moves the picture the other way, towards larger x.
std::string DisplacementFragmentSource(int mapType)
{
    // The head must come first: it holds the #version line, which GLSL wants before any other
    // statement, and it declares generateMap() ahead of main, so the body can follow. Both bodies
    // also use helpers defined in the head. Wrapping kHead in a std::string makes + join the
    // texts, as two character pointers cannot be added.
    return std::string(kHead) + (mapType == kLayerMap ? kLayerMapSource : kPatternMapSource);
}

TAMREL_END_NAMESPACE
