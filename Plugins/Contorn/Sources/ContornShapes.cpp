/*
 * Holds the shader text that cuts a shape out of a layer and stacks transformed copies of the
 * result. The fragment body only declares shapeFunc and calls it for each echo; the text chosen by
 * ShapeFunctionText supplies the definition when it is appended. Each variant must therefore keep
 * the same signature and sign convention, since the body derives both the cut and the edge from
 * the returned distance. The variants may use SQRT_2 because the body defines it ahead of them.
 */
#include "ContornShapes.h"

TAMREL_BEGIN_NAMESPACE

const char kContornVertexSource[] = R"(#version 330
in vec3 position;
in vec2 input_uv;
out vec2 uv;
void main()
{
    uv = input_uv;
    gl_Position = vec4(position, 1.0);
}
)";

// Each output pixel is taken back into every echo's own space, where the layer is sampled and the
// shape measured. alphaFactor flips the distance so that the kept side is positive; the layer
// fades in over d 0 to 1, and the edge is drawn only below d = 1. A stroke of width 10 is full
// from d = -9 up to 1 and gone at -10. mirrorWrap folds coordinates back: 1.25 reads 0.75, and
// -0.25 reads 0.25. Colours are premultiplied before blending because over() expects it.
const char kContornFragmentBody[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform float shapeSize1;
uniform float shapeSize2;
uniform vec2 center;
uniform float drawShadow;     // 1: shadow, 0: stroke
uniform float shadowSize;     // the edge's width, pixels
uniform float shadowAlpha;
uniform vec4 shadowColor;
uniform int instances;
uniform float shapeSize1Offset;
uniform float shapeSize2Offset;
uniform float opacityOffset;
uniform float bgAlpha;        // 0: transparent background
uniform float alphaFactor;    // 1: fill outside, -1: fill inside
uniform vec2 viewPort;
uniform mat3 transforms[20];  // output pixel to echo pixel, per echo
uniform mat3 shapeTransform;

const float SQRT_2 = 1.4142135623730951;

float shapeFunc(vec2 uv, vec2 origin, float size1, float size2);

vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

// The picture repeats mirrored beyond its edges.
float mirrorWrap(float x)
{
    x = abs(x);
    return mix(fract(x), 1.0 - fract(x), sign(mod(floor(x), 2.0)));
}

vec4 premultiplied(vec4 c)
{
    return vec4(c.rgb * c.a, c.a);
}

// `src` over `prev`, both premultiplied.
vec4 over(vec4 prev, vec4 src)
{
    return src + prev * (1.0 - src.a);
}

// Echo i, premultiplied: the layer moved by its transform with the shape
// cut out, and the edge on the cut side under it.
vec4 echo(vec2 pos, int i)
{
    float fi = float(i);
    vec2 q = (transforms[i] * vec3(pos, 1.0)).xy;
    float d = alphaFactor * shapeFunc((shapeTransform * vec3(q, 1.0)).xy, center,
                                      shapeSize1 + shapeSize1Offset * fi, shapeSize2 + shapeSize2Offset * fi);
    float a = smoothstep(0.0, 1.0, d);
    float edgeDistance = d - 1.0;
    // A shadow of no width casts nothing (and smoothstep needs edge0 < edge1).
    float shadow = shadowSize > 0.0 ? 1.0 - smoothstep(0.0, shadowSize, abs(edgeDistance)) : 0.0;
    float stroke = 1.0 - smoothstep(shadowSize, shadowSize + 1.0, abs(edgeDistance));
    float e = clamp(mix(mix(stroke, shadow, drawShadow), 0.0, step(0.0, edgeDistance)), 0.0, 1.0);

    vec2 t = q / viewPort;
    vec4 colour = swapChannel(texture(videoTexture, vec2(mirrorWrap(t.x), mirrorWrap(t.y))));
    colour.a *= a;
    vec4 edge = vec4(shadowColor.rgb, shadowColor.a * e * e * shadowAlpha);
    vec4 c = over(premultiplied(edge), premultiplied(colour));
    return c * clamp(1.0 - opacityOffset * fi, 0.0, 1.0);
}

void main()
{
    vec2 pos = uv * viewPort;
    vec4 background = swapChannel(texture(videoTexture, uv));
    background.a *= bgAlpha;
    vec4 result = premultiplied(background);
    // The farthest echo first; echo 0 ends on top.
    for (int i = clamp(instances, 1, 20) - 1; i >= 0; --i)
        result = over(result, echo(pos, i));
    colourOut = result * multiplier16bit;
}
)";

namespace {

// size1 is the radius; size2 is not used.
const char kCircle[] = R"(
float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)
{
    return length(uv - origin) - size1;
}
)";

// Inside lies between the radii size2 and size1. With 50 and 30, a point at 40 gives -10 and one
// at 20 gives 10, in the hole. If size2 reaches size1, no point is inside.
const char kRing[] = R"(
float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)
{
    float l = length(origin - uv);
    return max(l - size1, -(l - size2));
}
)";

// The axes are turned by 45 degrees. Each max of two absolute values equals the coordinate's size
// plus size2, so the arms reach size1 / 2 and are size1 / 2 - size2 to either side: 100 and 20
// give arms 50 long and 60 wide. At size2 = 50 they vanish.
const char kCross[] = R"(
float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)
{
    vec2 P = origin - uv;
    float x = SQRT_2 / 2.0 * (P.x - P.y);
    float y = SQRT_2 / 2.0 * (P.x + P.y);
    float r1 = max(abs(x - size2), abs(x + size2));
    float r2 = max(abs(y - size2), abs(y + size2));
    float r3 = max(abs(x), abs(y));
    return max(min(r1, r2), r3) - size1 / 2.0;
}
)";

// Rounding a / k picks the nearest of three side normals, and the cosine projects the point onto
// it. size1 is thus the distance from the centre to a side, not to a corner: with 50 the corners
// lie at 100. size2 is not used.
const char kTriangle[] = R"(
float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)
{
    vec2 P = origin - uv;
    float a = atan(P.x, P.y) + 1.0471975511965976;
    float k = 2.0943951023931953;
    return cos(floor(0.5 + a / k) * k - a) * length(P) - size1;
}
)";

// The sizes are half extents. Outside, the length of the positive excess counts: with 40 and 20,
// an offset of (43, 24) exceeds by (3, 4) and gives 5. Inside, the nearest side counts: (30, 5)
// gives -10.
const char kRectangle[] = R"(
float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)
{
    vec2 d = max((origin - vec2(size1, size2)) - uv, uv - (origin + vec2(size1, size2)));
    return length(max(vec2(0.0), d)) + min(0.0, max(d.x, d.y));
}
)";

// The same folding as the triangle with six sides, 60 degrees apart; size1 is again the distance
// to a side.
const char kHexagon[] = R"(
float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)
{
    vec2 P = origin - uv;
    float a = atan(P.x, P.y) + 0.5235987755982988;
    float k = 1.0471975511965976;
    return cos(floor(0.5 + a / k) * k - a) * length(P) - size1;
}
)";

// Eight sides, 45 degrees apart, with the angle shifted by half a step as in the other polygons.
const char kOctagon[] = R"(
float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)
{
    vec2 P = origin - uv;
    float a = atan(P.x, P.y) + 0.39269908169872414;
    float k = 0.7853981633974483;
    return cos(floor(0.5 + a / k) * k - a) * length(P) - size1;
}
)";

// Built like the cross but on unrotated axes, with one bar shifted by size2 so that it ends flush
// with the outer square. With 100 and 20 that bar spans -10 to 50 across its width, while the
// other runs the full -50 to 50.
const char kTShape[] = R"(
float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)
{
    vec2 P = origin - uv;
    float x = -P.y;
    float y = P.x;
    float r1 = max(abs(x - size2 + size2), abs(x - size2 - size2));
    float r2 = max(abs(y - size2), abs(y + size2));
    float r3 = max(abs(x), abs(y));
    return max(min(r1, r2), r3) - size1 / 2.0;
}
)";

// A square turned by 45 degrees, less an equal square moved by size1 along both of its axes; max
// with the negated distance does the subtraction. One quarter is removed and an angle of two arms,
// each size1 wide, remains. size2 is not used.
const char kChevron[] = R"(
float shapeFunc(vec2 uv, vec2 origin, float size1, float size2)
{
    vec2 P = origin - uv;
    float x = (P.x - P.y) / SQRT_2;
    float y = (P.x + P.y) / SQRT_2;
    float r1 = max(abs(x), abs(y)) - size1;
    float r2 = max(abs(x - size1), abs(y - size1)) - size1;
    return max(r1, -r2);
}
)";

} // namespace

// The result points to a constant array that lives as long as the program, so the caller neither
// copies nor frees it.
const char* ShapeFunctionText(int shapeType)
{
    switch (shapeType) {
    case kShapeCircle: return kCircle;
    case kShapeRing: return kRing;
    case kShapeCross: return kCross;
    case kShapeTriangle: return kTriangle;
    case kShapeRectangle: return kRectangle;
    case kShapeHexagon: return kHexagon;
    case kShapeOctagon: return kOctagon;
    case kShapeTShape: return kTShape;
    case kShapeChevron: return kChevron;
    default: return "";
    }
}

TAMREL_END_NAMESPACE
