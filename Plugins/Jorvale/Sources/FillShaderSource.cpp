#include "FillShaderSource.h"

#include "FillParams.h"

TAMREL_BEGIN_NAMESPACE

namespace FillShaderSource {

const char kVertexSource[] = R"(#version 330
in vec3 avertex;
in vec2 atcoord;
uniform vec2 viewPort;
out vec2 vtcoord;
void main()
{
    vtcoord = atcoord;
    gl_Position = vec4(avertex.x, avertex.y, 0.0, 1.0);
}
)";

namespace {

const char kHeader[] = R"(#version 330
uniform sampler2D videoTexture;
uniform float multiplier16bit;
out vec4 colour;
in vec2 vtcoord;
)";

// The points, radius and stop count travel packed in three vec3.
const char kPackedUniforms[] = R"(uniform vec3 ufrag[3];
#define extent ufrag[0].xy
#define strokeMult ufrag[0].z
#define tex_type ufrag[1].x
#define complexPoint ufrag[1].yz
#define radius ufrag[2].x
#define numColors int(ufrag[2].y)
#define alpha ufrag[2].z
vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}
)";

const char kColors[] = "uniform vec4 ucolors[11];\n";
const char kColorStops[] = "uniform float ucolorStops[11];\n";

const char kBlendReturnsBlend[] = R"(vec3 BlendFunc(vec3 base, vec3 blend)
{
    return blend;
}
)";

const char kBlendMultiply[] = R"(vec3 BlendFunc(vec3 base, vec3 blend)
{
    return base * blend;
}
)";

const char kBlendAdd[] = R"(vec3 BlendFunc(vec3 base, vec3 blend)
{
    return min(base + blend, vec3(1.0));
}
)";

const char kBlendScreen[] = R"(float BlendScreenf(float base, float blend)
{
    return 1.0 - (1.0 - base) * (1.0 - blend);
}
vec3 BlendFunc(vec3 base, vec3 blend)
{
    return vec3(BlendScreenf(base.r, blend.r), BlendScreenf(base.g, blend.g), BlendScreenf(base.b, blend.b));
}
)";

const char kBlendOverlay[] = R"(float BlendOverlayf(float base, float blend)
{
    return base < 0.5 ? 2.0 * base * blend : 1.0 - 2.0 * (1.0 - base) * (1.0 - blend);
}
vec3 BlendFunc(vec3 base, vec3 blend)
{
    return vec3(BlendOverlayf(base.r, blend.r), BlendOverlayf(base.g, blend.g), BlendOverlayf(base.b, blend.b));
}
)";

const char kMainStart[] = R"(void main()
{
    vec4 baseColor = swapChannel(texture(videoTexture, vtcoord));
)";

const char kSolidPaint[] = R"(    vec4 color = ucolors[0];
)";

// t runs 0 at the start point to 1 at the end point along the line between
// them. Start and end on one spot give no direction: the first colour.
const char kLinearParameter[] = R"(    vec2 pt = gl_FragCoord.xy;
    vec2 r = complexPoint - extent;
    float rl = length(r);
    float t = rl > 0.0 ? dot(complexPoint - pt, r) / rl / rl : 0.0;
)";

// t runs 0 at the focal point to 1 on the circle, along the ray from the
// focal point through the pixel. The pixel on the focal point itself is 0;
// a focal point outside the circle (radius below one pixel) is held at the
// circle's nearest chord, and a ray that meets no circle ahead gives 1.
const char kRadialParameter[] = R"(    vec2 pt = gl_FragCoord.xy;
    vec2 focal = extent;
    vec2 center = complexPoint;
    vec2 fd = focal - center;
    vec2 d = focal - pt;
    float dl = length(d);
    float t = 0.0;
    if (dl > 0.0) {
        vec2 dn = normalize(vec2(-d.y, d.x));
        float center_to_line_dist = dot(fd, dn) / length(dn);
        float fd_on_proj_d_dist = dot(fd, d) / dl;
        float cut_line_length = sqrt(max(radius * radius - center_to_line_dist * center_to_line_dist, 0.0))
                                + fd_on_proj_d_dist;
        t = cut_line_length > 0.0 ? min(1.0, dl / cut_line_length) : 1.0;
    }
)";

// One turn from +x towards +y maps to 0..1; the centre itself is 0.
const char kSweepParameter[] = R"(    vec2 sweep = gl_FragCoord.xy - complexPoint;
    highp float index = (sweep.x == 0.0 && sweep.y == 0.0) ? 0.0 : atan(sweep.y, sweep.x) * 0.15915494309;
    float t = clamp(index - floor(index), 0.0, 1.0);
)";

const char kGradientPaint[] = R"(    vec4 color = ucolors[0];
    for (int i = 1; i < numColors && i < 11; ++i)
        color = mix(color, ucolors[i], smoothstep(ucolorStops[i - 1], ucolorStops[i], t));
)";

// The paint covers only the opaque part of the layer; it is laid over the
// layer's colour mixed with the blend of both.
const char kComposition[] = R"(    color.a *= baseColor.a;
    float fa = color.a + baseColor.a * (1.0 - color.a);
    vec4 result = vec4(0.0);
    if (fa > 0.0) {
        float k = color.a / fa;
        vec3 rgb = (1.0 - k) * baseColor.rgb
                   + k * ((1.0 - baseColor.a) * color.rgb + baseColor.a * BlendFunc(baseColor.rgb, color.rgb));
        result = vec4(rgb, fa);
    }
)";

const char kReplace[] = R"(    result = color;
)";

const char kOutput[] = R"(    colour = vec4(result.rgb * result.a, result.a) * multiplier16bit;
}
)";

const char* BlendPiece(int blendMode)
{
    switch (blendMode) {
    case FillParams::kMultiply:
        return kBlendMultiply;
    case FillParams::kAdd:
        return kBlendAdd;
    case FillParams::kScreen:
        return kBlendScreen;
    case FillParams::kOverlay:
        return kBlendOverlay;
    default:   // Normal and Replace
        return kBlendReturnsBlend;
    }
}

const char* ParameterPiece(int fillType)
{
    switch (fillType) {
    case FillParams::kLinear:
        return kLinearParameter;
    case FillParams::kRadial:
        return kRadialParameter;
    default:
        return kSweepParameter;
    }
}

} // namespace

std::string FragmentSource(int fillType, int blendMode)
{
    const bool solid = fillType == FillParams::kSolid;
    std::string source = kHeader;
    source += kPackedUniforms;
    source += kColors;
    if (!solid)
        source += kColorStops;
    source += BlendPiece(blendMode);
    source += kMainStart;
    if (solid) {
        source += kSolidPaint;
    } else {
        source += ParameterPiece(fillType);
        source += kGradientPaint;
    }
    source += kComposition;
    if (blendMode == FillParams::kReplace)
        source += kReplace;
    source += kOutput;
    return source;
}

} // namespace FillShaderSource

TAMREL_END_NAMESPACE
