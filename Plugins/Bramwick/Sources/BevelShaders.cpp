/*
 * Holds the bevel's GLSL and puts a fragment shader together for a map type. The lighting text
 * calls mapColor, which it only declares; one of five short texts supplies the body, so each map
 * type is a program of its own. For a pixel, the shader ramps the heights of the eight neighbours,
 * takes a normal from their differences, looks up the surface colour at a place shifted along the
 * slope, adds ambient and two lights, and cuts the alpha from the pixel's own ramped height.
 */
#include "BevelShaders.h"

#include "BevelParams.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// step is minus one pixel of the frame: for a width of 1000, step.x is -0.001. The fragment
// shader's uv - step therefore moves towards greater coordinates, and the signs of its dx and dy
// count on that; a positive step would turn the normals round and make raised edges look sunken.
const char* const kVertexText =
    "#version 330\nin vec3 position;\nin vec2 input_uv;\nout vec2 uv;\nout vec2 step;\nuniform vec2 viewSize;\n"
    "void main() {\n   uv = input_uv;\n   step = vec2(-1.0 / viewSize.x, -1.0 / viewSize.y);\n"
    "   gl_Position = vec4(position, 1.0);\n}";

// The relief from the height map, its normal from a Scharr filter of the
// ramped heights, and Cook-Torrance lighting (GGX, Smith, Schlick) of two
// lights plus ambient. The output is premultiplied.
const char* const kLightingText = R"(#version 330
in vec2 uv;
in vec2 step;
out vec4 colourOut;

uniform sampler2D heightMap;
uniform sampler2D colorMap;
uniform float lt1;
uniform float lt2;
uniform vec3 lp1;
uniform vec3 lp2;
uniform vec3 ltarget1;
uniform vec3 ltarget2;
uniform vec4 specColor1;
uniform vec4 specColor2;
uniform float specStrength1;
uniform float specStrength2;
uniform vec4 solidColor;
uniform float ambientStrength;
uniform float startClip;
uniform float gamma;
uniform float mapSize;
uniform float mapEvolution;
uniform float roughness;
uniform float metallic;
uniform vec2 viewSize;
uniform float bevelHeight;
uniform float edgeClip;
uniform float edgeFeather;
// Full-resolution pixels per pixel of this frame: the slope of the height
// per pixel is taken per full-resolution pixel, so that a downsampled frame
// gets the normals (and the colour's slide) of the full render.
uniform float pixelsPerPixel;

const float PI = 3.14159265359;
// A light nearer than this (in frame widths) is taken at this distance, so
// that a light on the surface neither divides by zero nor has no direction.
const float kMinLightDistance = 0.001;
// Texel fractions this near to 0 or 1 count as the texel centre.
const float kTexelSnap = 0.001;

vec3 mapColor(vec2 pos);

// smoothstep whose edges may meet: then a hard step, 1 beyond the edge.
float rampStep(float edge0, float edge1, float x)
{
    if (edge1 <= edge0)
        return x > edge0 ? 1.0 : 0.0;
    return smoothstep(edge0, edge1, x);
}

// Mirrored repeat: every other tile is flipped.
vec2 uvMap(vec2 p)
{
    vec2 f = abs(fract(p));
    vec2 odd = mod(floor(p), 2.0);
    return mix(f, 1.0 - f, odd);
}

// The height map filtered bilinearly by hand: a position within a hair of a
// texel centre reads that texel alone, so that the rounding of interpolated
// coordinates cannot lift a transparent texel beside the edge above 0.
float heightAt(vec2 p)
{
    ivec2 size = textureSize(heightMap, 0);
    vec2 t = p * vec2(size) - 0.5;
    vec2 base = floor(t);
    vec2 f = t - base;
    f = mix(f, vec2(0.0), lessThan(f, vec2(kTexelSnap)));
    f = mix(f, vec2(1.0), greaterThan(f, vec2(1.0 - kTexelSnap)));
    ivec2 i0 = clamp(ivec2(base), ivec2(0), size - 1);
    ivec2 i1 = clamp(ivec2(base) + 1, ivec2(0), size - 1);
    float h00 = texelFetch(heightMap, i0, 0).z;
    float h10 = texelFetch(heightMap, ivec2(i1.x, i0.y), 0).z;
    float h01 = texelFetch(heightMap, ivec2(i0.x, i1.y), 0).z;
    float h11 = texelFetch(heightMap, i1, 0).z;
    return mix(mix(h00, h10, f.x), mix(h01, h11, f.x), f.y);
}

float bumpFunc(vec2 p)
{
    return abs(pow(rampStep(startClip, 1.0, heightAt(p)), gamma));
}

float smithG(float c, float k)
{
    float cp = max(c, 0.0);
    return cp / (cp * (1.0 - k) + k);
}

vec3 lightContribution(float type, vec3 position, vec3 target, vec3 colour, float strength, vec3 N, vec3 V,
                       vec3 sp, vec3 albedo, vec3 F0)
{
    vec3 ld = mix(position - sp, position - target, type);
    float d = max(length(ld), kMinLightDistance);
    vec3 L = ld / d;
    vec3 H = normalize(V + L);
    float attenuation = dot(albedo, vec3(0.2125, 0.7154, 0.0721)) * strength / (d * d * d);
    vec3 radiance = colour * attenuation;

    float a = roughness * roughness;
    float a2 = a * a;
    float NdotH = max(dot(N, H), 0.0);
    float q = NdotH * NdotH * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * q * q);

    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    float NdotV = max(dot(N, V), 0.0);
    float NdotL = max(dot(N, L), 0.0);
    float G = smithG(NdotV, k) * smithG(NdotL, k);

    vec3 F = F0 + (1.0 - F0) * pow(max(1.0 - max(dot(H, V), 0.0), 0.0), 5.0);

    vec3 specular = D * G * F / (4.0 * NdotV * NdotL + 0.001);
    vec3 kD = (vec3(1.0) - F) * (1.0 - metallic);
    return (kD * albedo / PI + specular) * radiance * NdotL;
}

void main()
{
    float tl = bumpFunc(uvMap(vec2(uv.x - step.x, uv.y + step.y)));
    float l = bumpFunc(uvMap(vec2(uv.x - step.x, uv.y)));
    float bl = bumpFunc(uvMap(vec2(uv.x - step.x, uv.y - step.y)));
    float t = bumpFunc(uvMap(vec2(uv.x, uv.y + step.y)));
    float b = bumpFunc(uvMap(vec2(uv.x, uv.y - step.y)));
    float tr = bumpFunc(uvMap(vec2(uv.x + step.x, uv.y + step.y)));
    float r = bumpFunc(uvMap(vec2(uv.x + step.x, uv.y)));
    float br = bumpFunc(uvMap(vec2(uv.x + step.x, uv.y - step.y)));
    float dx = (3.0 * tl + 10.0 * l + 3.0 * bl - 3.0 * tr - 10.0 * r - 3.0 * br) / pixelsPerPixel;
    float dy = (3.0 * tl + 10.0 * t + 3.0 * tr - 3.0 * bl - 10.0 * b - 3.0 * br) / pixelsPerPixel;
    vec3 N = normalize(vec3(-dx, dy, -1.0));
    float w = bumpFunc(uv);

    // The surface colour slides along the slope.
    vec3 albedo = mapColor(uv - w * N.xy * bevelHeight);

    vec3 sp = vec3(uv, 0.0);
    vec3 V = normalize(vec3(0.5, 0.5, -1.0) - sp);
    vec3 F0 = mix(vec3(0.04), vec3(1.0), metallic);

    vec3 colour = ambientStrength * albedo;
    colour += lightContribution(lt1, lp1, ltarget1, specColor1.rgb, specStrength1, N, V, sp, albedo, F0);
    colour += lightContribution(lt2, lp2, ltarget2, specColor2.rgb, specStrength2, N, V, sp, albedo, F0);
    colour = clamp(colour, 0.0, 1.0);

    float alpha = rampStep(edgeClip, edgeClip + (1.0 - edgeClip) * edgeFeather, w);
    colourOut = vec4(colour * alpha, alpha);
}
)";

// Ignores pos, so the slope has no influence on a plain colour.
const char* const kMapColorSolid = R"(
vec3 mapColor(vec2 pos)
{
    return solidColor.rgb;
}
)";

// The map layer, stretched over the frame and mirrored beyond it; the host's
// ARGB texel read in RGBA order.
const char* const kMapColorLayer = R"(
vec3 mapColor(vec2 pos)
{
    vec4 c = texture(colorMap, uvMap(pos));
    return vec4(c.g, c.b, c.a, c.r).rgb;
}
)";

// Bends the coordinates with waves of rising frequency i and falling strength 0.5 / i, then
// colours the result. i grows by a tenth each round, so a mapSize of 1 gives level 40.4 and 39
// rounds, and a mapSize of 10 gives level 4.4 and 16: larger sizes lose the finest waves. Both new
// coordinates are computed into o first, because each needs the old value of the other. f runs
// from -0.43 to 1.29, so red can pass 1; main clamps only after lighting.
const char* const kMapColorGolden = R"(
vec3 mapColor(vec2 pos)
{
    vec2 q = 7.0 * (pos - 0.5);
    float level = 44.4 - mapSize * 4.0;
    for (float i = 1.0; i < level; i *= 1.1) {
        vec2 o;
        o.x = q.x + (0.5 / i) * cos(i * q.y + mapEvolution * 0.297 + 0.03 * i) + 1.3;
        o.y = q.y + (0.5 / i) * cos(i * q.x + mapEvolution * 0.414 + 0.03 * (i + 10.0)) + 1.9;
        q = o;
    }
    vec3 c = vec3(0.5 * sin(3.0 * q.x) + 0.5, 0.5 * sin(3.0 * q.y) + 0.5, sin(1.3 * q.x + 1.7 * q.y));
    float f = 0.43 * (c.x + c.y + c.z);
    return vec3(f + 0.6, 0.2 + 0.75 * f, 0.2);
}
)";

// The same pattern as the golden map, with only the last line different: blue is fixed at 0.5, red
// runs from about 0.25 to 0.85 and green stays below a third. A change to the waves has to be made
// in both texts if the two are to keep the same shape.
const char* const kMapColorCyberPunk = R"(
vec3 mapColor(vec2 pos)
{
    vec2 q = 7.0 * (pos - 0.5);
    float level = 44.4 - mapSize * 4.0;
    for (float i = 1.0; i < level; i *= 1.1) {
        vec2 o;
        o.x = q.x + (0.5 / i) * cos(i * q.y + mapEvolution * 0.297 + 0.03 * i) + 1.3;
        o.y = q.y + (0.5 / i) * cos(i * q.x + mapEvolution * 0.414 + 0.03 * (i + 10.0)) + 1.9;
        q = o;
    }
    vec3 c = vec3(0.5 * sin(3.0 * q.x) + 0.5, 0.5 * sin(3.0 * q.y) + 0.5, sin(1.3 * q.x + 1.7 * q.y));
    float f = 0.43 * (c.x + c.y + c.z);
    return vec3(0.35 * f + 0.4, 0.25 * f, 0.5);
}
)";

// Steps through whole frequencies, n = 1, 2, 3, where the golden map multiplies. A mapSize of 1
// gives level 40 and 39 rounds, a mapSize of 10 only 3, and from 10.75 on the loop does not run,
// which leaves plain sine bands. The third channel is a bare sine, so it can be negative until
// main clamps the lit colour.
const char* const kMapColorRainbow = R"(
vec3 mapColor(vec2 pos)
{
    vec2 p = pos * 2.0 - 1.0;
    int level = 44 - int(mapSize * 4.0);
    for (int n = 1; n < level; n++) {
        float i = float(n);
        vec2 o;
        o.x = p.x + (0.5 / i) * cos(i * p.y + mapEvolution * 11.0 / 37.0 + 0.03 * i) + 1.3;
        o.y = p.y + (0.5 / i) * cos(i * p.x + mapEvolution * 17.0 / 41.0 + 0.03 * (i + 10.0)) + 1.9;
        p = o;
    }
    return vec3(0.5 * sin(3.0 * p.x) + 0.5, 0.5 * sin(3.0 * p.y) + 0.5, sin(1.3 * p.x + 1.7 * p.y));
}
)";

} // namespace

const char* BevelShaders::VertexText()
{
    return kVertexText;
}

// The default covers kMapColor and also a value outside the enum, so the result is never null.
const char* BevelShaders::MapColorText(int mapType)
{
    switch (mapType) {
    case BevelParams::kMapCustomLayer: return kMapColorLayer;
    case BevelParams::kMapGolden: return kMapColorGolden;
    case BevelParams::kMapCyberPunk: return kMapColorCyberPunk;
    case BevelParams::kMapRainbow: return kMapColorRainbow;
    default: return kMapColorSolid;
    }
}

std::string BevelShaders::FragmentText(int mapType)
{
    return std::string(kLightingText) + MapColorText(mapType);
}

TAMREL_END_NAMESPACE
