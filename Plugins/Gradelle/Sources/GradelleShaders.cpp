#include "GradelleShaders.h"

#include <algorithm>
#include <sstream>

TAMREL_BEGIN_NAMESPACE

namespace {

constexpr const char kFragmentHead[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
)";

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

LookUpAddressing LookUpAddressingOf(const LookUpLayout& layout, int width, int height)
{
    const float tileStep = 1.0f / static_cast<float>(layout.tilesPerRow);
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    return LookUpAddressing{0.5f / w, 0.5f / h, tileStep - 1.0f / w, tileStep - 1.0f / h};
}

bool LookUpLayoutOfType(int type, LookUpLayout& layout)
{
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
    const std::string blueScale = FloatLiteral(layout.tilesPerRow * layout.tilesPerRow - 1);
    const std::string tileStep = "(1.0 / " + tiles + ")";

    text << R"(uniform sampler2D lookUpTexture;
uniform float intensity;
// Half a texel and a tile less one texel of the look-up image as it came,
// so a reduced image is read at its own texel centres.
uniform vec2 lookUpHalfTexel;
uniform vec2 lookUpCellSpan;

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

    // Red runs along a tile's width and green along its height, from the
    // tile's first texel centre to its last, so linear filtering
    // interpolates them and never reaches into the next tile.
    vec2 texPos1 = quad1 * )" << tileStep << R"( + lookUpHalfTexel + lookUpCellSpan * c.rg;
    vec2 texPos2 = quad2 * )" << tileStep << R"( + lookUpHalfTexel + lookUpCellSpan * c.rg;

    vec4 newColor = mix(texture(lookUpTexture, texPos1), texture(lookUpTexture, texPos2), fract(blueColor));
    newColor = vec4(newColor.g, newColor.b, newColor.a, newColor.r);

    // The graded colour keeps the input's alpha.
    colourOut = mix(c, vec4(newColor.rgb, c.a), intensity);
)" << kFragmentTail;
    return text.str();
}

TAMREL_END_NAMESPACE
