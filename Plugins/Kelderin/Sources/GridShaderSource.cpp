/*
 * Holds the grid's GLSL and joins one fragment shader from a piece per choice. In it, main turns
 * the cell's affect factor into an offset, rotation, scale and opacity, then carries the pixel
 * back through that movement into the unmoved cell; getColor maps the result to uv and reads the
 * content there. The cell's triangles stay where they are, so moved content shows only inside
 * them. The pieces meet through fixed function names (getUV, readContentColor, affectValue,
 * getColor) and share the uniforms and helpers of kBase.
 */
#include "GridShaderSource.h"

#include "GridParams.h"

TAMREL_BEGIN_NAMESPACE

namespace GridShaderSource {

// Cell corners come in pixels of the full-resolution layer (viewPort is the
// render target's size in them); pixel (0, 0) lands on the render target's
// first row and column. A cell's grid index and origin are the same at all
// its corners, so they are passed flat (exact values for the odd/even tests).
const char kVertexSource[] = R"(#version 330
in vec2 position;
in vec2 input_grid;
in vec2 input_origin;
uniform vec2 viewPort;
flat out vec2 grid;
flat out vec2 origin;
void main()
{
    grid = input_grid;
    origin = input_origin;
    vec2 halfViewPort = viewPort * 0.5;
    gl_Position = vec4((position - halfViewPort) / halfViewPort, 0.0, 1.0);
}
)";

namespace {

// Common head of each variant. nrand is a pure function of its key, so a cell draws the same
// number in each frame until its key or seed changes. mirrorInRect reflects about the cell's
// middle: with origin 100 and width 50, x = 110 becomes 140. ss fades between -edge and 0, inside
// the outline while edgeShift is 0; edge must be above 0, as smoothstep is undefined for equal
// limits. swapChannel takes alpha from the red channel and the colour from the other three.
const char kBase[] = R"(#version 330
flat in vec2 grid;
flat in vec2 origin;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform vec2 viewPort;
uniform vec2 pixelScale;
uniform vec2 frameExtent;
uniform vec4 contentColor;
uniform vec2 textureSize;
uniform vec2 textureScale;
uniform float edgeSize;
uniform float edgeShift;
uniform int fullPixels;
uniform vec2 shapeSize;
uniform vec2 gridSpace;
uniform vec2 mirror;
uniform float dissolveTransitionPercent;
uniform float dissolveFeather;
uniform float linearTransitionAngle;
uniform vec2 linearTransitionStartPoint;
uniform vec4 linearTransitionCorner;
uniform float affectRandomSeed;
uniform vec2 offsetTrans;
uniform float offsetRandom;
uniform float offsetDirection;
uniform float offsetRandomSeed;
uniform float opacity;
uniform float opacityRandom;
uniform float opacityRandomSeed;
uniform float scale;
uniform float scaleRandom;
uniform float scaleRandomSeed;
uniform float rotation;
uniform float rotationRandom;
uniform float rotationRandomSeed;

struct ShapeSample {
    vec2 samplePos;
    vec2 sampleRectOrigin;
    vec2 grid;
    float edgeSize;
    float opacity;
    mat2 pixelStep;   // samplePos moved by one full-resolution pixel
};

const float SQRT_2 = 1.4142135623730951;

float nrand(vec2 n)
{
    return fract(sin(dot(n, vec2(12.9898, 78.233))) * 43758.5453);
}

float affectRand(vec2 co)
{
    return nrand(co + 0.07 * fract(0.12 * affectRandomSeed));
}

float srand(vec2 co, float s)
{
    return nrand(co + 0.07 * fract(3.1415 * s));
}

vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

mat2 rotate(float a)
{
    return mat2(cos(a), -sin(a), sin(a), cos(a));
}

float pointToLineLength(vec2 p, vec2 p0, vec2 p1)
{
    vec2 d = p1 - p0;
    return abs(d.x * (p.y - p0.y) - d.y * (p.x - p0.x)) / length(d);
}

float pixelStrength(vec2 pos)
{
    return (pos.x >= 0.0 && pos.x < 1.0 && pos.y >= 0.0 && pos.y < 1.0) ? 1.0 : 0.0;
}

// Odd columns (rows) flip inside their cell when the mirror asks for it.
vec2 mirrorInRect(vec2 g, vec2 p, vec2 o, vec2 size)
{
    vec2 border = o + size;
    if (mirror.x * mod(g.x, 2.0) == 1.0)
        p.x = border.x - (p.x - o.x);
    if (mirror.y * mod(g.y, 2.0) == 1.0)
        p.y = border.y - (p.y - o.y);
    return p;
}

vec2 getUVS(ShapeSample s)
{
    return (mirrorInRect(s.grid, s.samplePos, s.sampleRectOrigin, shapeSize) - s.sampleRectOrigin) / shapeSize;
}

// smoothstep over a fade one target pixel wide, moved by edgeShift of its
// width towards `to`: a reduced frame's pixel-wide fade then centres where
// the full frame's does (0 at full resolution).
float fade(float from, float to, float x)
{
    float shift = (to - from) * edgeShift;
    return smoothstep(from + shift, to + shift, x);
}

// 1 inside a signed distance below 0, fading over `edge` outside.
float ss(float x, float edge)
{
    return 1.0 - fade(-edge, 0.0, x);
}

// Distance measure of a regular polygon around the shape's centre; the
// centre itself (no direction) is 0.
float polygonDistance(vec2 st, float turn, float sector)
{
    float len = length(st);
    if (len == 0.0)
        return 0.0;
    float a = atan(st.x, st.y) + turn;
    return cos(floor(0.5 + a / sector) * sector - a) * len;
}
)";

// getUV by content mode. A content of no size (a custom layer without a
// layer) is fitted nowhere: its uv lies outside every cell.
const char kFitSmall[] = R"(vec2 getUV(ShapeSample s)
{
    vec2 m = mirrorInRect(s.grid, s.samplePos, s.sampleRectOrigin, shapeSize);
    if (textureSize.x <= 0.0 || textureSize.y <= 0.0)
        return vec2(-1.0);
    vec2 ratio = shapeSize / textureSize;
    vec2 real = textureSize * min(ratio.x, ratio.y);
    return (m - (s.sampleRectOrigin + (shapeSize - real) * 0.5)) / real;
}
)";

// The larger ratio makes the content cover the cell and overflow on one axis. A 200 x 100 content
// in a 100 x 100 cell has ratios 0.5 and 1, stays 200 x 100, and the cell shows uv.x from 0.25 to
// 0.75.
const char kFitBig[] = R"(vec2 getUV(ShapeSample s)
{
    vec2 m = mirrorInRect(s.grid, s.samplePos, s.sampleRectOrigin, shapeSize);
    if (textureSize.x <= 0.0 || textureSize.y <= 0.0)
        return vec2(-1.0);
    vec2 ratio = shapeSize / textureSize;
    vec2 real = textureSize * max(ratio.x, ratio.y);
    return (m - (s.sampleRectOrigin + (shapeSize - real) * 0.5)) / real;
}
)";

// Each axis fills the cell on its own. Nothing is divided by textureSize, so no zero test is
// needed.
const char kStretch[] = R"(vec2 getUV(ShapeSample s)
{
    vec2 m = mirrorInRect(s.grid, s.samplePos, s.sampleRectOrigin, shapeSize);
    return (m - s.sampleRectOrigin) / shapeSize;
}
)";

// The part of the content layer under the cell, as if the layer covered the
// frame without the spacing.
const char kSampleMap[] = R"(vec2 getUV(ShapeSample s)
{
    return mirrorInRect(s.grid, s.samplePos - s.grid * gridSpace, s.sampleRectOrigin - s.grid * gridSpace, shapeSize)
           / frameExtent;
}
)";

// readContentColor by content type: the content colour with the shape's
// alpha, or the custom layer's texel.
const char kCircle[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    return vec4(contentColor.rgb, 1.0 - fade(0.5 - edge, 0.5, length(uv - 0.5)));
}
)";

// The max of two distances is their overlap: inside radius 0.5 and outside 0.3. At 0.4 both terms
// are -0.1, which is within the band.
const char kRing[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    vec2 P = vec2(0.5) - uv;
    float len = length(P);
    return vec4(contentColor.rgb, ss(max(len - 0.5, -(len - 0.3)), edge));
}
)";

// A circle of radius 0.5 whose y is bent by a parabola in |x|. The sine moves g from 1 by about
// 0.043 at most, so x and y are stretched almost alike. Here the measure is positive inside, so
// fade gives alpha directly, and its ramp lies outside the circle while edgeShift is 0.
const char kHeart[] = R"(float heart(vec2 st, float edge)
{
    float g = 1.0 + 0.47572011286185856 * sin(11.30958 + st.y * 0.5) * 0.09071795328941251;
    st *= vec2(0.5, 1.5) + g * vec2(0.5, -0.5);
    st *= 0.6;
    st.y = -0.1 - st.y * 1.2 + abs(st.x) * (1.0 - abs(st.x));
    return fade(-edge, 0.0, 0.5 - length(st));
}
vec4 readContentColor(vec2 uv, float edge)
{
    return vec4(contentColor.rgb, heart(1.0 - 2.0 * uv, edge));
}
)";

// The axes are turned by 45 degrees, which makes the cross an X. The inner max terms equal |x| +
// 0.3 and |y| + 0.3, so a point is inside when the smaller of |x| and |y| is below 0.1 and the
// larger below 0.4: two bars 0.2 wide and 0.8 long.
const char kCross[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    vec2 P = vec2(0.5) - uv;
    float x = SQRT_2 / 2.0 * (P.x - P.y);
    float y = SQRT_2 / 2.0 * (P.x + P.y);
    float r = max(min(max(abs(x - 0.3), abs(x + 0.3)), max(abs(y - 0.3), abs(y + 0.3))), max(abs(x), abs(y))) - 0.4;
    return vec4(contentColor.rgb, ss(r, edge));
}
)";

const char kTriangle[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    float d = polygonDistance(vec2(0.5) - uv, 1.0471975511965976, 2.0943951023931953);
    return vec4(contentColor.rgb, ss(d - 0.25, edge));
}
)";

// Signed distance to the uv square's border: at uv (0.1, 0.5) it is -0.1. The shape fills the
// whole square, so only the fade shows along its rim.
const char kRectangle[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    vec2 d = max(-uv, uv - 1.0);
    return vec4(contentColor.rgb, ss(length(max(vec2(0.0), d)) + min(0.0, max(d.x, d.y)), edge));
}
)";

// Sides lie 0.4 from the centre, with flat ones at uv.x = 0.1 and 0.9; corners reach 0.4 / cos 30,
// about 0.46.
const char kHexagon[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    float d = polygonDistance(vec2(0.5) - uv, 0.5235987755982988, 1.0471975511965976);
    return vec4(contentColor.rgb, ss(d - 0.4, edge));
}
)";

// The turn of half a sector puts corners on both axes, about 0.43 from the centre.
const char kOctagon[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    float d = polygonDistance(vec2(0.5) - uv, 0.39269908169872414, 0.7853981633974483);
    return vec4(contentColor.rgb, ss(d - 0.4, edge));
}
)";

// Within a box of half size 0.3, a point is inside when it lies in the bar, uv.y 0.6 to 0.8, or in
// the stem, uv.x 0.4 to 0.6.
const char kTShape[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    vec2 P = vec2(0.5) - uv;
    float x = -P.y;
    float y = P.x;
    float r = max(min(max(abs(x - 0.2 + 0.2), abs(x - 0.2 - 0.2)), max(abs(y - 0.2), abs(y + 0.2))),
                  max(abs(x), abs(y))) - 0.3;
    return vec4(contentColor.rgb, ss(r, edge));
}
)";

// A square turned by 45 degrees, less an equal square shifted by 0.3 along both turned axes:
// max(a, -b) keeps what is in a but not in b. The notch's corner is the cell's centre, and the tip
// points towards larger uv.x.
const char kChevron[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    vec2 P = vec2(0.5) - uv;
    float x = (P.x - P.y) / SQRT_2;
    float y = (P.x + P.y) / SQRT_2;
    return vec4(contentColor.rgb, ss(max(max(abs(x), abs(y)) - 0.3, -(max(abs(x - 0.3), abs(y - 0.3)) - 0.3)), edge));
}
)";

// The layer brings its own alpha, so edge and contentColor go unused. textureScale keeps uv 0 to 1
// within the part of the texture that the content spans.
const char kCustomLayer[] = R"(vec4 readContentColor(vec2 uv, float edge)
{
    return swapChannel(texture(videoTexture, uv * textureScale));
}
)";

// affectValue by affect mode: 0 (untouched) to 1 (fully affected).
const char kAffectLinear[] = R"(float affectValue(vec2 center)
{
    vec2 on = rotate(-linearTransitionAngle) * vec2(0.0, 1.0);
    float maxDist = pointToLineLength(linearTransitionCorner.xy, vec2(0.0), on)
                    + pointToLineLength(linearTransitionCorner.zw, vec2(0.0), on);
    float ff = dissolveFeather / (maxDist + dissolveFeather);
    float d = pointToLineLength(center, linearTransitionStartPoint, linearTransitionStartPoint + on)
              / (maxDist + dissolveFeather);
    if (ff <= 0.0)
        return d < dissolveTransitionPercent ? 1.0 : 0.0;
    return 1.0 - smoothstep(dissolveTransitionPercent - ff, dissolveTransitionPercent, d);
}
)";

// All or nothing, without a feather. The key is the cell's centre in pixels, so a change of layout
// draws anew, while raising the threshold keeps the cells already chosen and adds more. At 0 none
// is chosen, as the test is strict.
const char kAffectRandom[] = R"(float affectValue(vec2 center)
{
    return affectRand(center) < dissolveTransitionPercent ? 1.0 : 0.0;
}
)";

// The share of the pixel inside the content and its cell. A reduced
// frame's pixel counts the full frame's pixels it holds (fullPixels across),
// each in or out by its centre as the full render decides it; only those
// inside the cell's own rectangle count, as multisampling already shares
// the pixel between the cells that cover it.
const char kClip[] = R"(float clipStrength(ShapeSample s)
{
    float centre = pixelStrength(getUV(s)) * pixelStrength(getUVS(s));
    if (fullPixels <= 1)
        return centre;
    float inside = 0.0, inCell = 0.0;
    for (int j = 0; j < fullPixels; ++j) {
        for (int i = 0; i < fullPixels; ++i) {
            vec2 offset = ((vec2(i, j) + 0.5) / float(fullPixels) - 0.5) * pixelScale;
            float here = pixelStrength((gl_FragCoord.xy * pixelScale + offset - origin) / shapeSize);
            ShapeSample at = s;
            at.samplePos += s.pixelStep * offset;
            inside += here * pixelStrength(getUV(at)) * pixelStrength(getUVS(at));
            inCell += here;
        }
    }
    return inCell > 0.0 ? inside / inCell : centre;
}
vec4 getColor(ShapeSample s)
{
    vec2 uv = getUV(s);
    vec4 c = readContentColor(uv, s.edgeSize);
    c.a *= clipStrength(s) * (1.0 - s.opacity);
    return c;
}
)";

// fract repeats the content beyond its edges (1.25 reads 0.25), and the unmoved cell's bounds are
// not tested, so a shifted or rotated cell stays filled.
const char kNoClip[] = R"(vec4 getColor(ShapeSample s)
{
    vec2 uv = fract(getUV(s));
    vec4 c = readContentColor(uv, s.edgeSize);
    c.a *= pixelStrength(uv) * (1.0 - s.opacity);
    return c;
}
)";

// Each amount is cut by its own random share: an offset of 40 with randomness 0.5 and a draw of
// 0.6 leaves 28. Rotation and scale both draw from grid * 3.0, so equal seeds give them equal
// draws. A scale of -1 on a fully affected cell gives s = 0, which must leave before the divisions
// by s. The edge is divided by |s| because uv steps grow as the cell shrinks; this holds the
// fade's width on screen. Colour is premultiplied last, after clipping and opacity have settled
// alpha.
const char kMain[] = R"(void main()
{
    vec2 pixLoc = gl_FragCoord.xy * pixelScale;
    vec2 center = origin + shapeSize * 0.5;
    float f = affectValue(center);

    vec2 t = f * offsetTrans;
    vec2 direction = vec2(srand(grid * 0.298, offsetRandomSeed) >= 0.5 ? offsetDirection : 1.0,
                          srand(grid * 0.531, offsetRandomSeed) >= 0.5 ? offsetDirection : 1.0);
    t -= t * offsetRandom * srand(grid, offsetRandomSeed);
    t *= direction;

    float r = f * rotation;
    r -= r * rotationRandom * srand(grid * 3.0, rotationRandomSeed);
    float s = f * scale;
    s -= s * scaleRandom * srand(grid * 3.0, scaleRandomSeed);
    s += 1.0;
    if (abs(s) < 1e-6) {
        // Scaled to nothing: the cell vanishes.
        colourOut = vec4(0.0);
        return;
    }

    ShapeSample shapeSample;
    shapeSample.samplePos = rotate(r) * (pixLoc - center - t) * (1.0 / s) + center;
    shapeSample.pixelStep = rotate(r) * (1.0 / s);
    shapeSample.sampleRectOrigin = origin;
    shapeSample.grid = grid;
    shapeSample.edgeSize = edgeSize * abs(1.0 / s);
    float o = f * opacity;
    o -= o * opacityRandom * srand(grid * 2.0, opacityRandomSeed);
    shapeSample.opacity = o;

    vec4 c = getColor(shapeSample);
    colourOut = vec4(c.rgb * c.a, c.a) * multiplier16bit;
}
)";

// Fit Small also serves as the fallback for a number outside the list, so no clamp is needed.
const char* UVPiece(int contentMode)
{
    switch (contentMode) {
    case GridParams::kFitBig:
        return kFitBig;
    case GridParams::kStretch:
        return kStretch;
    case GridParams::kSampleMap:
        return kSampleMap;
    default:
        return kFitSmall;
    }
}

const char* ContentPiece(int contentType)
{
    // Must follow the order of ContentType. A missing entry would still compile and leave a null
    // pointer at the end, which FragmentSource would append to a string.
    static const char* const kPieces[GridParams::kContentTypeCount] = {
        kCircle, kRing, kHeart, kCross, kTriangle, kRectangle, kHexagon, kOctagon, kTShape, kChevron, kCustomLayer};
    return kPieces[GridParams::ClampChoice(contentType, GridParams::kContentTypeCount)];
}

} // namespace

// The four choices are written into the text, so changing one needs a new program; the numeric
// settings are uniforms and do not.
std::string FragmentSource(int contentType, int contentMode, int affectMode, bool clip)
{
    // Has to come first: GLSL wants #version ahead of all other code, and the later pieces call
    // the helpers declared here.
    std::string source = kBase;
    source += UVPiece(contentMode);
    source += ContentPiece(contentType);
    source += affectMode == GridParams::kAffectRandom ? kAffectRandom : kAffectLinear;
    // Goes after the uv and content pieces, because getColor calls both and GLSL needs a function
    // declared before its use.
    source += clip ? kClip : kNoClip;
    source += kMain;
    return source;
}

} // namespace GridShaderSource

TAMREL_END_NAMESPACE
