/*
 * Holds the wipe's GLSL in pieces and joins them into one fragment source per feather type. The
 * common head measures how far a pixel lies from the starting corner across the front and hands
 * that to `transition`, which it only declares; the appended body defines it. Each body writes a
 * colour with straight alpha to colourOut, and main premultiplies it afterwards, so a body must
 * not do so itself.
 */
#include "WipeShaders.h"

TAMREL_BEGIN_NAMESPACE

const char* const kWipeVertexSource = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

namespace {

// Must come first in the joined text because it opens with #version. The vector `on` is (sin, cos)
// of the angle and runs along the front: at 0 degrees it is vertical and the wipe moves sideways.
// pointToLineLength has no sign, so `dist` grows away from startPoint in either direction.
const char* const kHead = R"(#version 330
in vec2 uv;
out vec4 colourOut;

uniform sampler2D t0;         // the layer, as uploaded (ARGB)
uniform float completion;     // Progress as a fraction
uniform float angle;          // degrees
uniform float feather;        // pixels
uniform float featherSize;    // Shape Size, pixels
uniform vec2 startPoint;      // the corner the front starts from
uniform vec4 corner;          // two corners either side of the front's direction
uniform vec4 corner2;         // the other diagonal: its first point is the origin across
uniform vec2 viewSize;

const float degreesToRadiansFactor = 0.017453292519943;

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

vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

// The front's ramp: 0 on the swept side, 1 beyond the front. A feather of 0
// is a hard front (smoothstep has no result for equal edges): 1 at and
// beyond it.
float frontRamp(float distance, float x)
{
    if (feather <= 0.0)
        return step(distance, x);
    return smoothstep(distance - feather, distance, x);
}

// A shape edge of one pixel's softness at half-size h; nothing for h <= 0.
float insideShape(float h, float x)
{
    return 1.0 - smoothstep(h - 1.0, h, x);
}

void transition(vec2 center, float maxDist, float dist);

void main()
{
    float theta = angle * degreesToRadiansFactor;
    vec2 on = rotate(vec2(0.0, 1.0), theta);
    float maxDist = pointToLineLength(corner.xy, vec2(0.0), on) + pointToLineLength(corner.zw, vec2(0.0), on);
    float dist = pointToLineLength(gl_FragCoord.xy, startPoint, startPoint + on);
    transition(gl_FragCoord.xy, maxDist, dist);
    colourOut = vec4(colourOut.rgb * colourOut.a, colourOut.a);
}
)";

const char* const kAlphaBody = R"(
void transition(vec2 center, float maxDist, float dist)
{
    float distance = (maxDist + feather) * completion;
    vec4 c = swapChannel(texture(t0, uv));
    c.a *= frontRamp(distance, dist);
    colourOut = c;
}
)";

const char* const kLinesBody = R"(
void transition(vec2 center, float maxDist, float dist)
{
    float distance = (maxDist + feather) * completion;
    float c = dist - mod(dist, featherSize) + featherSize * 0.5;
    float h = featherSize * 0.5 * frontRamp(distance, c);
    float line = insideShape(h, abs(dist - c));
    float keep = step(distance, dist);
    vec4 colour = swapChannel(texture(t0, uv));
    colour.a *= max(line, keep);
    colourOut = colour;
}
)";

// The second axis of blocks and circles runs along the front, from the
// first point of the other diagonal.
const char* const kCellHead = R"(
vec2 cellPoint(vec2 center, float dist)
{
    float theta = angle * degreesToRadiansFactor;
    vec2 on2 = vec2(cos(theta), -sin(theta));
    float d2 = pointToLineLength(center, corner2.xy, corner2.xy + on2);
    return vec2(dist, d2);
}

vec2 cellCentre(vec2 p)
{
    return p - mod(p, vec2(featherSize)) + featherSize * 0.5;
}
)";

// Needs kCellHead ahead of it for cellPoint and cellCentre. The ramp uses c.x alone, the distance
// across the front, so blocks in one row along the front shrink together. Multiplying the
// coverages of both axes leaves a pixel visible only where it is inside on both.
const char* const kBlocksBody = R"(
float rectAlpha(vec2 p, vec2 c, float h)
{
    return insideShape(h, abs(p.x - c.x)) * insideShape(h, abs(p.y - c.y));
}

void transition(vec2 center, float maxDist, float dist)
{
    float distance = (maxDist + feather) * completion;
    vec2 p = cellPoint(center, dist);
    vec2 c = cellCentre(p);
    float h = featherSize * 0.5 * frontRamp(distance, c.x);
    float keep = step(distance, dist);
    vec4 colour = swapChannel(texture(t0, uv));
    colour.a *= max(rectAlpha(p, c, h), keep);
    colourOut = colour;
}
)";

// Differs from blocks in measuring the straight distance to the centre. Even at full size a circle
// misses its cell's corners: with size 10 the radius is 5 and a corner is about 7.1 away. Those
// gaps open as soon as the front has passed, since `keep` fills them until then.
const char* const kCirclesBody = R"(
float circleAlpha(vec2 p, vec2 c, float h)
{
    return insideShape(h, length(p - c));
}

void transition(vec2 center, float maxDist, float dist)
{
    float distance = (maxDist + feather) * completion;
    vec2 p = cellPoint(center, dist);
    vec2 c = cellCentre(p);
    float h = featherSize * 0.5 * frontRamp(distance, c.x);
    float keep = step(distance, dist);
    vec4 colour = swapChannel(texture(t0, uv));
    colour.a *= max(circleAlpha(p, c, h), keep);
    colourOut = colour;
}
)";

} // namespace

// GLSL wants a function declared before it is called, so the order is head, cell helpers where
// needed, then body.
std::string WipeFragmentSource(int type)
{
    std::string source = kHead;
    switch (type) {
    case 1:
        source += kLinesBody;
        break;
    case 2:
        source += kCellHead;
        source += kBlocksBody;
        break;
    case 3:
        source += kCellHead;
        source += kCirclesBody;
        break;
    // Takes type 0 as well as any number outside the list, so the source always has a
    // `transition`.
    default:
        source += kAlphaBody;
        break;
    }
    return source;
}

TAMREL_END_NAMESPACE
