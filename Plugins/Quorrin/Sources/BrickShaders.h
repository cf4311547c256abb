/*
 * Divides the frame into cells, gives each a single colour read at its corner, and shades it as a
 * brick. The shading gathers in one value that starts at 0.5, where overlay returns the base
 * colour unchanged; rim, shadow and edges then pull it lighter or darker before it is applied.
 */
#pragma once
// GLSL of the brick pass: a full-frame quad and the toy-brick fragment.

#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

constexpr const char kBrickVertexSource[] = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

// pixelsPerGrid comes from the width alone, so viewPort and gridRes must describe square cells. It
// keeps soft edges about a pixel wide: the rim spans radius 0.27 to 0.3, and at 30 pixels per cell
// its blend peaks at 0.5 * 30 * 0.015 = 0.225. The shadow's limit on q.x keeps acos within its
// domain, and below about 3.3 pixels per cell it turns the shadow off. An edge alone gives shade
// 0.44, taking a base of 0.4 to 0.352.
constexpr const char kBrickFragmentSource[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform vec2 viewPort;
uniform vec2 gridRes;   // cells per row and per column

// In cell units: the stud's radius and height, the width of its rim and of
// the darker cell edges.
const float studRad = 0.3;
const float studHeight = 0.2;
const float studBorder = 0.03;
const vec2 halfXY = vec2(0.5, 0.5);

vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

float overlay(float base, float shade)
{
    return base < 0.5 ? 2.0 * base * shade : 1.0 - 2.0 * (1.0 - base) * (1.0 - shade);
}

void main()
{
    vec2 s = vec2(uv.x, 1.0 - uv.y) * gridRes;
    vec2 g = floor(s);
    vec2 q = s - g - halfXY;
    vec4 base = swapChannel(texture(videoTexture, vec2(g.x / gridRes.x, 1.0 - g.y / gridRes.y)));

    float r = length(q);
    float light = smoothstep(-studRad, studRad, q.y);
    float pixelsPerGrid = viewPort.x / gridRes.x;
    vec3 shade = vec3(0.5);

    // The stud's rim, lit from one side, one pixel soft.
    float m = studRad - 0.5 * studBorder;
    float rimAlpha = 0.0;
    if (abs(r - m) <= 0.5 * studBorder)
        rimAlpha = 0.5 * clamp(pixelsPerGrid * (0.5 * studBorder - abs(r - m)), 0.0, 1.0);
    shade = mix(shade, vec3(light), rimAlpha);

    // The stud's shadow below it.
    if (abs(q.x) <= studRad - 1.0 / pixelsPerGrid && q.y <= 0.0) {
        float yInt = -sin(acos(q.x / studRad)) * studRad;
        float f = 0.5 * smoothstep(0.0, studHeight, (yInt - q.y) * 1.5 * exp(-q.x * q.x));
        float shadowAlpha = q.y <= yInt ? 1.0 : clamp(1.0 - pixelsPerGrid * abs(r - studRad), 0.0, 1.0);
        shade = mix(shade, vec3(f), 0.5 * shadowAlpha);
    }

    // Darker edges on two sides of the cell.
    if (0.5 - q.x <= studBorder)
        shade = mix(shade, vec3(0.3), 0.3);
    if (0.5 + q.y <= studBorder)
        shade = mix(shade, vec3(0.3), 0.3);

    vec3 rgb = vec3(overlay(base.r, shade.r), overlay(base.g, shade.g), overlay(base.b, shade.b));
    float a = base.a;
    colourOut = vec4(rgb * a, a) * multiplier16bit;
}
)";

TAMREL_END_NAMESPACE
