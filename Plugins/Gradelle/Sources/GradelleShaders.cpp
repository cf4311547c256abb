/*
 * Builds the fragment shader text of the colour look-up as one string: a shared head, a middle
 * part that depends on the type, and a shared tail that ends main. LookUpLayoutOfType decides
 * whether the look-up part and its uniforms exist at all, and the renderer asks it again before it
 * sets them, so text and uniforms stay in step. The layout's numbers are written into the text as
 * literals, so a program fits one layout only.
 */
#include "GradelleShaders.h"

#include <sstream>

TAMREL_BEGIN_NAMESPACE

namespace {

constexpr const char kFragmentHead[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
)";

// Closes the main that the middle part opens, and expects colourOut in RGBA order with alpha not
// yet multiplied in. The multiplier comes first, so the alpha used for the premultiply is already
// scaled.
constexpr const char kFragmentTail[] = R"(
    colourOut *= multiplier16bit;
    colourOut = vec4(colourOut.rgb * colourOut.a, colourOut.a);
}
)";

// A whole number as a GLSL float literal ("63.0").
std::string FloatLiteral(int value)
{
    return std::to_string(value) + ".0";
}

} // namespace

bool LookUpLayoutOfType(int type, LookUpLayout& layout)
{
    // In both layouts tilesPerRow squared equals tileSize, which gives blue as many levels as red
    // and green: 8 x 8 = 64 tiles of 64 px, or 4 x 4 = 16 tiles of 16 px. An unknown type leaves
    // `layout` untouched.
    switch (type) {
    case 1:
        layout = LookUpLayout{8, 64};
        return true;
    case 2:
        layout = LookUpLayout{4, 16};
        return true;
    default:
        return false;
    }
}

std::string GradelleFragmentSource(int type)
{
    std::ostringstream text;
    text << kFragmentHead;

    LookUpLayout layout{};
    if (!LookUpLayoutOfType(type, layout)) {
        text << R"(
void main()
{
    vec4 c = texture(videoTexture, uv);
    colourOut = vec4(c.g, c.b, c.a, c.r);
)" << kFragmentTail;
        return text.str();
    }

    const std::string tiles = FloatLiteral(layout.tilesPerRow);
    const std::string imageSize = FloatLiteral(layout.tilesPerRow * layout.tileSize);
    // The index of the last tile, 63 for 8x8, so that blue 1.0 lands on an existing tile and not
    // one past it.
    const std::string blueScale = FloatLiteral(layout.tilesPerRow * layout.tilesPerRow - 1);
    // The brackets keep each term whole when it is pasted in front of a multiplication. For 8x8
    // they are, in texels of the 512 px image, a step of 64, an offset of 0.5 and a span of 63:
    // red 0 reads at 0.5 and red 1 at 63.5.
    const std::string tileStep = "(1.0 / " + tiles + ")";
    const std::string halfTexel = "(0.5 / " + imageSize + ")";
    const std::string cellSpan = "(" + tileStep + " - 1.0 / " + imageSize + ")";

    // With 8x8 tiles, blue 0.5 gives 31.5: tile 31 at column 7, row 3 and tile 32 at column 0, row
    // 4, mixed half and half. In an image reduced to 256 texels, red 1 in the first tile would
    // read at 31.75 and is clamped to 31.5.
    text << R"(uniform sampler2D lookUpTexture;
uniform float intensity;
// The look-up image's size in texels, as it came: a preview's is reduced.
uniform vec2 lookUpSize;

// Where red and green (0..1) fall in the tile at `quad`, in normalised
// coordinates of the full-size layout: from its tile's first texel centre to
// its last, so linear filtering interpolates them. An image of another size
// (a preview's, reduced) is read at the same places, kept to the centres of
// its own texels that lie wholly inside the tile: filtering never mixes in
// the next tile, even where a reduction does not divide the tiles evenly.
vec2 tilePosition(vec2 quad, vec2 redGreen)
{
    vec2 position = quad * )" << tileStep << " + " << halfTexel << " + " << cellSpan << R"( * redGreen;
    vec2 first = (ceil(quad * )" << tileStep << R"( * lookUpSize) + 0.5) / lookUpSize;
    vec2 last = (floor((quad + 1.0) * )" << tileStep << R"( * lookUpSize) - 0.5) / lookUpSize;
    return clamp(position, first, last);
}

void main()
{
    // The host's ARGB texel in RGBA order.
    vec4 c = texture(videoTexture, uv);
    c = vec4(c.g, c.b, c.a, c.r);

    // Blue picks the two neighbouring tiles (slices of the cube).
    float blueColor = c.b * )" << blueScale << R"(;
    vec2 quad1;
    quad1.y = floor(floor(blueColor) / )" << tiles << R"();
    quad1.x = floor(blueColor) - quad1.y * )" << tiles << R"(;
    vec2 quad2;
    quad2.y = floor(ceil(blueColor) / )" << tiles << R"();
    quad2.x = ceil(blueColor) - quad2.y * )" << tiles << R"(;

    // Red runs along a tile's width and green along its height.
    vec2 texPos1 = tilePosition(quad1, c.rg);
    vec2 texPos2 = tilePosition(quad2, c.rg);

    vec4 newColor = mix(texture(lookUpTexture, texPos1), texture(lookUpTexture, texPos2), fract(blueColor));
    newColor = vec4(newColor.g, newColor.b, newColor.a, newColor.r);

    // The graded colour keeps the input's alpha.
    colourOut = mix(c, vec4(newColor.rgb, c.a), intensity);
)" << kFragmentTail;
    return text.str();
}

TAMREL_END_NAMESPACE
