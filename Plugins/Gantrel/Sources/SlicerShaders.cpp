/*
 * Holds the GLSL 3.30 sources of the slicer pass; the vertex stage only hands the quad through.
 * For each pixel the fragment stage measures the distance from the start line, walks the strips to
 * the one holding that distance and derives a shift along the strip from its index. The shifted
 * position is mapped by edge type and read from both textures, and another random value decides
 * whether the strip shows the custom layer. Randomness comes only from hashing the strip index
 * with a seed, so all pixels of a strip agree and equal parameters give the same picture.
 */
#include "SlicerShaders.h"

TAMREL_BEGIN_NAMESPACE

const char* const kSlicerVertexSource = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

const char* const kSlicerFragmentSource = R"(#version 330
in vec2 uv;
out vec4 colourOut;

uniform sampler2D t0;              // the layer, as uploaded (ARGB)
uniform sampler2D t1;              // the custom layer, as uploaded (ARGB)
uniform vec2 viewSize;
uniform vec2 startPoint;           // the corner strips are counted from
uniform vec4 corner;               // two corners either side of the strip direction
uniform float angle;               // degrees
uniform float count;               // strips
uniform float offsetRandom;
uniform float offsetRandomSeed;
uniform float bothDirection;
uniform float sizeRandom;
uniform float sizeRandomSeed;
uniform float layerRandomSeed;
uniform float layerAlpha;
uniform float hasCustomLayer;
uniform int edgeType;              // 0 Normal, 1 Repeat, 2 Mirror, 3 Clamp

const float degreesToRadiansFactor = 0.017453292519943;

float nrand(vec2 n)
{
    return fract(sin(dot(n, vec2(12.98, 78.233))) * 58.54);
}

// Uniform in -limit .. limit.
float random(vec2 n, float limit)
{
    return (nrand(n) * 2.0 - 1.0) * limit;
}

vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

vec2 rotate(vec2 p, float theta)
{
    float s = sin(theta);
    float c = cos(theta);
    return vec2(p.x * c + p.y * s, -p.x * s + p.y * c);
}

float pointToLineLength(vec2 p, vec2 p0, vec2 p1)
{
    vec2 d = p1 - p0;
    vec2 projection = p0 + d * (dot(p - p0, d) / dot(d, d));
    return length(p - projection);
}

vec4 blendNormal(vec4 prev, vec4 src)
{
    return vec4(mix(prev.rgb, src.rgb, src.a), prev.a * (1.0 - src.a) + src.a);
}

// Where a position outside the layer reads: 0 as it is (made transparent by
// pixelAlpha), 1 tiled, 2 tiled with every other tile flipped, 3 as it is
// through the texture's clamp to edge.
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

struct Sample {
    vec2 pos;
    float dist;
    float index;
    float size;
    float startDist;
    float endDist;
};

// Strips are never narrower than a pixel, which bounds the search below by
// the frame's extent.
float stripSize(float index, float segSize)
{
    return max(1.0, segSize + random(vec2(index, sizeRandomSeed), sizeRandom) * segSize);
}

// The strip holding distance `dist` from the start line; a distance exactly
// on a strip's end belongs to that strip.
Sample computeSegment(vec2 pos, float dist, float maxDist)
{
    float segSize = maxDist / count;
    Sample s;
    s.pos = pos;
    s.dist = dist;
    s.index = 0.0;
    s.startDist = 0.0;
    s.size = stripSize(s.index, segSize);
    s.endDist = s.startDist + s.size;
    while (dist > s.endDist) {
        s.startDist = s.endDist;
        s.index += 1.0;
        s.size = stripSize(s.index, segSize);
        s.endDist = s.startDist + s.size;
    }
    return s;
}

void main()
{
    vec2 on = rotate(vec2(0.0, 1.0), angle * degreesToRadiansFactor);
    float maxDist = pointToLineLength(corner.xy, vec2(0.0), on) + pointToLineLength(corner.zw, vec2(0.0), on);
    float dist = pointToLineLength(gl_FragCoord.xy, startPoint, startPoint + on);
    Sample s = computeSegment(gl_FragCoord.xy, dist, maxDist);

    vec2 offsetKey = vec2(s.index, offsetRandomSeed + 2.0);
    float bothWays = random(offsetKey, offsetRandom);
    float oneWay = nrand(offsetKey) * offsetRandom;
    float offset = mix(oneWay, bothWays, bothDirection) * maxDist;

    vec2 pos = gl_FragCoord.xy + on * offset;
    vec2 texCoords = pos / viewSize;
    vec2 mapUV = uvMap(texCoords, edgeType);
    float inside = pixelAlpha(texCoords, edgeType);

    vec4 color0 = swapChannel(texture(t0, mapUV)) * inside;
    vec4 color1 = swapChannel(texture(t1, mapUV)) * inside;
    color1.a *= layerAlpha;
    color1 = mix(color0, blendNormal(color0, color1), hasCustomLayer);

    vec4 c = nrand(vec2(s.index, layerRandomSeed + 4.0)) >= 0.4999 ? color1 : color0;
    colourOut = vec4(c.rgb * c.a, c.a);
}
)";

TAMREL_END_NAMESPACE
