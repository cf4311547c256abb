/*
 * Assembles the mosaic fragment shader from fixed GLSL pieces picked by the key. GLSL needs a
 * function declared before its call, which fixes the order: helpers, transitions, dissolve,
 * mosaicColor, the shape's functions, then main. In the shader, main finds the layer pixel, the
 * shape function finds its cell and colour, dissolve may clear the cell's alpha, and coverWith
 * lays it over the background. Colours stay straight until the closing piece multiplies them by
 * alpha.
 */
#include "MosaicShaderText.h"

#include <locale>
#include <sstream>

TAMREL_BEGIN_NAMESPACE

namespace {

// Random numbers are hashes of their input, so pixels that pass the same cell index or centre get
// the same answer, and a cell is split or dropped as a whole. The seeds shift that input by less
// than 0.07. Coordinates are full-resolution pixels until uniformColor divides by layerScale and
// frameSize: at a layerScale of 2, frame pixel 10 stands for floor(10.5 * 2) = 21. coverWith
// divides by the combined alpha, hence its early return at 0.
const char kHead[] = R"(#version 330
in vec2 uv;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform float fadePercent;
uniform float sizeRandomSeed;
uniform float dissolveRandomSeed;
uniform float dissolveTransitionPercent;
uniform float linearTransitionAngle;
uniform vec2 linearTransitionStartPoint;
uniform vec4 linearTransitionCorner;
uniform float maxSideLength;
uniform float sizeLevel;
uniform float sizeRandomLimit;
uniform float dissolveFeather;
uniform float useAlpha;
uniform vec2 normalBlockSize;
uniform vec2 maxBlockSize;
// Cells, centres and transitions are worked out in the pixels of the
// layer at full resolution (texSize), as a full frame works them out; a
// reduced frame (frameSize) only shows them, at layerScale full-resolution
// pixels per frame pixel.
uniform vec2 texSize;
uniform vec2 frameSize;
uniform vec2 layerScale;
out vec4 colourOut;

struct MosicSample {
    vec2 texCoords;
    vec2 colorCoords;
    vec2 grid;
    vec4 color;
    vec2 center;
    vec2 realUnitSize;
};

mat2 rotate(float a)
{
    return mat2(cos(a), -sin(a), sin(a), cos(a));
}

// Distance from p to the line through a and b.
float projectLength(vec2 p, vec2 a, vec2 b)
{
    vec2 d = b - a;
    float len = length(d);
    if (len <= 0.0)
        return length(p - a);
    return abs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / len;
}

// Inside the frame by one pixel (a frame narrower than two pixels keeps 1).
vec2 restrainPosition(vec2 p)
{
    return clamp(p, vec2(1.0), max(texSize - vec2(1.0), vec2(1.0)));
}

// The host's ARGB texel in RGBA order.
vec4 swapChannel(vec4 c)
{
    return vec4(c.g, c.b, c.a, c.r);
}

float nrand(vec2 n)
{
    return fract(sin(dot(n, vec2(12.9898, 78.233))) * 43758.5453);
}

float rand(vec2 co)
{
    return nrand(co + 0.07 * fract(0.12 * sizeRandomSeed));
}

float rand2(vec2 co)
{
    return nrand(co + 0.07 * fract(0.34 * dissolveRandomSeed));
}

// The layer pixel a frame pixel shows: itself at full resolution; in a
// reduced frame the full-resolution pixel at its middle, so that it takes
// the cell, colour and random numbers of most of the pixels it stands for.
vec2 layerPixel(vec2 uv)
{
    vec2 pixel = floor(uv * frameSize);
    return layerScale == vec2(1.0) ? pixel : floor((pixel + 0.5) * layerScale);
}

// 1 when value < percent.
float fastPercentFilter(float value, float percent)
{
    return 1.0 - step(percent, value);
}

// The layer's colour at the cell's colour point (in the frame's texture,
// reduced alike), in 0..1 at every depth.
vec4 uniformColor(MosicSample sample)
{
    return swapChannel(texture(videoTexture, sample.colorCoords / layerScale / frameSize)) * multiplier16bit;
}

// A cell laid over what lies beneath it, both straight colours: the cell's
// alpha covers, the rest lets the background through.
vec4 coverWith(vec4 under, vec4 cell)
{
    float a = cell.a + under.a * (1.0 - cell.a);
    if (a <= 0.0)
        return vec4(0.0);
    return vec4((cell.rgb * cell.a + under.rgb * under.a * (1.0 - cell.a)) / a, a);
}
)";

// A cell is judged by its centre, so it vanishes in one step. The linear sweep measures from a
// line through the start point along `on`, which is (0, 1) at 0 degrees: the distance is then x,
// and a frame 1000 wide drops a centre at x = 250 once progress reaches 0.25. RadioOut clears from
// the middle outwards; RadioIn keeps t up to 1 - progress and so clears from the corners inwards.
const char kHardTransitions[] = R"(
void dissolveTransitionLinear(inout MosicSample sample)
{
    vec2 on = rotate(-linearTransitionAngle) * vec2(0.0, 1.0);
    float maxDist = projectLength(linearTransitionCorner.xy, vec2(0.0), on) +
                    projectLength(linearTransitionCorner.zw, vec2(0.0), on);
    float t = projectLength(sample.center, linearTransitionStartPoint, linearTransitionStartPoint + on) / maxDist;
    sample.color.a *= t <= dissolveTransitionPercent ? 0.0 : 1.0;
}

void dissolveTransitionRadioOut(inout MosicSample sample)
{
    float t = distance(sample.center, texSize * 0.5) / maxSideLength;
    sample.color.a *= t <= dissolveTransitionPercent ? 0.0 : 1.0;
}

void dissolveTransitionRadioIn(inout MosicSample sample)
{
    float t = distance(sample.center, texSize * 0.5) / maxSideLength;
    sample.color.a *= t <= 1.0 - dissolveTransitionPercent ? 1.0 : 0.0;
}
)";

// The feather lengthens the sweep, so that progress 1 still clears the farthest cell. With maxDist
// 750 and a feather of 250, ff is 0.25 and a centre 300 pixels from the start has t = 0.3: it
// stays up to progress 0.3, may go between 0.3 and 0.55 by its random number, and is gone from
// 0.55 on.
const char kFeatheredTransitions[] = R"(
void dissolveTransitionLinear(inout MosicSample sample)
{
    vec2 on = rotate(-linearTransitionAngle) * vec2(0.0, 1.0);
    float maxDist = projectLength(linearTransitionCorner.xy, vec2(0.0), on) +
                    projectLength(linearTransitionCorner.zw, vec2(0.0), on);
    float distanceToStart = projectLength(sample.center, linearTransitionStartPoint, linearTransitionStartPoint + on);
    float t = distanceToStart / (maxDist + dissolveFeather);
    float ff = dissolveFeather / (maxDist + dissolveFeather);
    sample.color.a *= rand2(sample.center) * ff < dissolveTransitionPercent - t ? 0.0 : 1.0;
}

void dissolveTransitionRadioOut(inout MosicSample sample)
{
    float t = distance(sample.center, texSize * 0.5) / (maxSideLength + dissolveFeather);
    float ff = dissolveFeather / (maxSideLength + dissolveFeather);
    sample.color.a *= rand2(sample.center) * ff < dissolveTransitionPercent - t ? 0.0 : 1.0;
}

void dissolveTransitionRadioIn(inout MosicSample sample)
{
    float t = distance(sample.center, texSize * 0.5) / (maxSideLength + dissolveFeather);
    float ff = dissolveFeather / (maxSideLength + dissolveFeather);
    sample.color.a *= rand2(sample.center) * ff < (1.0 - dissolveTransitionPercent) - t ? 1.0 : 0.0;
}
)";

// Sets alpha along with the colour, so it must run before dissolve, whose cleared alpha it would
// otherwise overwrite.
const char kMosaicColor[] = R"(
void mosaicColor(inout MosicSample sample)
{
    sample.color = uniformColor(sample);
}
)";

// With a size of 10, p = (37, 12) lies in cell (3, 1) and takes its colour at (35, 15). At
// sizeLevel 3 the loop tries units of 80, 40 and 20 and takes the first whose random number is at
// least 0.5, else the cell stays at 10. These sizes halve from one origin, so smaller cells fit
// exactly inside larger ones. The power of ten in squareGrid gives equal indices at different
// levels different hash inputs.
const char kSquarePiece[] = R"(
MosicSample getSquareMosicSample(vec2 p, vec2 size)
{
    MosicSample sample;
    vec2 offset = mod(p, size);
    vec2 sampleLoc = p - offset + size * 0.5;
    sample.texCoords = p;
    sample.colorCoords = sampleLoc;
    sample.grid = floor(p / size);
    sample.color = vec4(0.0);
    sample.center = restrainPosition(sampleLoc);
    sample.realUnitSize = size;
    return sample;
}

vec2 squareGrid(vec2 loc, vec2 block, float level)
{
    return floor(loc / block) * pow(10.0, level);
}

vec4 getSquareColor(vec2 p, vec2 normalSize, vec2 maxSize, vec4 texColor)
{
    vec2 highGrid = squareGrid(p, maxSize, sizeLevel);
    vec2 grid = squareGrid(p, normalSize, sizeLevel);
    MosicSample sample = getSquareMosicSample(p, normalSize);
    sample.grid = grid;
    if (sizeRandomLimit > 0.0 && rand(highGrid) < sizeRandomLimit) {
        for (float gridLevel = sizeLevel; gridLevel >= 1.0; gridLevel -= 1.0) {
            vec2 unit = maxSize / pow(2.0, sizeLevel - gridLevel);
            vec2 g = squareGrid(p, unit, gridLevel);
            if (rand(g) >= 0.5) {
                sample = getSquareMosicSample(p, unit);
                sample.grid = g;
                break;
            }
        }
    }
    mosaicColor(sample);
    dissolve(sample);
    return sample.color;
}
)";

// Cells of the plane sheared by half a cell width per cell height, each cut
// along its diagonal into two triangles with their own colour points.
const char kTrianglePiece[] = R"(
vec2 triangleMat(vec2 s, vec2 v)
{
    return vec2(v.x + v.y * (s.x * 0.5) / s.y, v.y);
}

vec2 inverseTriangleMat(vec2 s, vec2 v)
{
    return vec2(v.x - v.y * (s.x * 0.5) / s.y, v.y);
}

vec2 triangleGrid(vec2 loc, vec2 block, float level)
{
    return floor(loc / block) * pow(10.0, level);
}

// p on the sheared plane. The side of the diagonal is found as
// o.x / o.y >= s.x / s.y, multiplied out so that o.y = 0 needs no division.
MosicSample getTriangleMosicSample(vec2 p, vec2 size)
{
    MosicSample sample;
    vec2 offset = mod(p, size);
    vec2 point = offset.x * size.y >= offset.y * size.x ? vec2(size.x * 0.675, size.y * 0.375)
                                                        : vec2(size.x * 0.32, size.y * 0.625);
    vec2 sampleLoc = inverseTriangleMat(size, p - offset + point);
    sample.texCoords = p;
    sample.colorCoords = sampleLoc;
    sample.grid = floor(p / size);
    sample.color = vec4(0.0);
    sample.center = restrainPosition(sampleLoc);
    sample.realUnitSize = size;
    return sample;
}

vec4 getTriangleColor(vec2 p, vec2 normalSize, vec2 maxSize, vec4 texColor)
{
    vec2 q = triangleMat(maxSize, p);
    vec2 highGrid = triangleGrid(q, maxSize, sizeLevel);
    vec2 grid = triangleGrid(q, normalSize, sizeLevel);
    MosicSample sample = getTriangleMosicSample(q, normalSize);
    sample.grid = grid;
    if (sizeRandomLimit > 0.0 && rand(highGrid) < sizeRandomLimit) {
        for (float gridLevel = sizeLevel; gridLevel >= 1.0; gridLevel -= 1.0) {
            vec2 unit = maxSize / pow(2.0, sizeLevel - gridLevel);
            vec2 g = triangleGrid(q, unit, gridLevel);
            if (rand(g) >= 0.5) {
                sample = getTriangleMosicSample(q, unit);
                sample.grid = g;
                break;
            }
        }
    }
    mosaicColor(sample);
    dissolve(sample);
    return sample.color;
}
)";

// Where cells are dropped, useAlpha 1 leaves a clear background and 0 shows the original layer.
// The text leaves main open for the shape's call and kClosing.
const char kMainHead[] = R"(
void main()
{
    vec2 texCoords = layerPixel(uv);
    vec4 texColor = swapChannel(texture(videoTexture, uv)) * multiplier16bit;
    colourOut = mix(texColor, vec4(0.0, 0.0, 0.0, 0.0), useAlpha);
)";

const char kSquareCall[] = R"(    vec4 squareColor = getSquareColor(texCoords, normalBlockSize, maxBlockSize, texColor);
    colourOut = coverWith(colourOut, squareColor);
)";

const char kTriangleCall[] = R"(    vec4 triangleColor = getTriangleColor(texCoords, normalBlockSize, maxBlockSize, texColor);
    colourOut = coverWith(colourOut, triangleColor);
)";

// Must come after coverWith, which takes and returns straight colours.
const char kClosing[] = R"(    colourOut = vec4(colourOut.rgb * colourOut.a, colourOut.a);
}
)";

} // namespace

std::string MosaicFragmentSource(const MosaicRenderParam& param)
{
    std::ostringstream text;
    // Numbers in shader text never follow the user's locale.
    text.imbue(std::locale::classic());
    text << kHead;
    // Both texts define the same three function names, so exactly one may be written.
    text << (param.feathered ? kFeatheredTransitions : kHardTransitions);

    text << "\nvoid dissolve(inout MosicSample sample){\n";
    // Clears the cell when its random number is below fadePercent: 0 drops none and 1 drops all,
    // as the number is in [0, 1). The feathered transitions reuse this same number.
    text << "    sample.color.a *= 1.0 - fastPercentFilter(rand2(sample.center), fadePercent);\n";
    switch (param.transitionType) {
    case MosaicRenderParam::kRadialOut:
        text << "    dissolveTransitionRadioOut(sample);\n";
        break;
    case MosaicRenderParam::kRadialIn:
        text << "    dissolveTransitionRadioIn(sample);\n";
        break;
    case MosaicRenderParam::kLinear:
        text << "    dissolveTransitionLinear(sample);\n";
        break;
    // Without a transition, dissolve holds the fade alone.
    default:
        break;
    }
    text << "}\n";

    text << kMosaicColor;
    // The triangle piece shears the plane first and undoes it for the colour point: for a 20 by 10
    // cell, (7, 4) becomes (11, 4) and back. Only the ratio of the sides matters, so one shear
    // serves every cell size.
    if (param.shapeType == MosaicRenderParam::kTriangle)
        text << kTrianglePiece;
    else if (param.shapeType == MosaicRenderParam::kSquare)
        text << kSquarePiece;

    text << kMainHead;
    // Only the shape whose functions were written is called.
    if (param.shapeType == MosaicRenderParam::kSquare)
        text << kSquareCall;
    else if (param.shapeType == MosaicRenderParam::kTriangle)
        text << kTriangleCall;
    text << kClosing;
    return text.str();
}

TAMREL_END_NAMESPACE
