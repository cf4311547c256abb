#include "SmoothelShaderText.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

TAMREL_BEGIN_NAMESPACE

namespace {

// The uniforms and the host's ARGB texel read back in RGBA order.
const char kFragmentHeader[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;

// Straight RGBA (the texel's red holds alpha) to premultiplied.
vec4 premultiplied(vec3 rgb, float alpha)
{
    vec4 c = vec4(rgb, alpha) * multiplier16bit;
    return vec4(c.rgb * c.a, c.a);
}
)";

const char kCopyMain[] = R"(
void main()
{
    vec4 centre = texture(videoTexture, uv);
    colourOut = premultiplied(centre.gba, centre.r);
}
)";

// Texels are read whole (no filtering), the frame's edge texels standing in
// for those beyond it. The centre's colour weight is 1 and its spatial
// weight 1, so it starts the sums.
const char kFilterHead[] = R"(
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(videoTexture, 0) - 1;
    vec4 centre = texelFetch(videoTexture, p, 0);
    vec3 c = centre.gba;
    vec3 sum = c;
    float Z = 1.0;
    vec3 cc;
    vec3 d;
    float w;
)";

const char kFilterTail[] = R"(    colourOut = premultiplied(sum / Z, centre.r);
}
)";

// Enough digits that a float written and read back is the same float, in
// the classic conventions whatever the process locale.
std::string Number(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(9);
    text << value;
    std::string s = text.str();
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

} // namespace

const char* const SmoothelShaderText::kVertexSource =
    "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {uv = input_uv; "
    "gl_Position = vec4(position, 0.0, 1.0); }";

int SmoothelShaderText::HalfTaps(int blurScale)
{
    const int n = std::min(std::max(blurScale, kMinBlurScale), kMaxBlurScale);
    return n < 1 ? 0 : (n - 1) / 2;
}

int SmoothelShaderText::ScaledHalfTaps(int halfTaps, double divisor)
{
    if (!(divisor > 1.0))
        return halfTaps;
    return static_cast<int>(std::floor(halfTaps / divisor + 0.5));
}

std::string SmoothelShaderText::FragmentSource(int halfTaps, double spatialSigma)
{
    std::string text = kFragmentHeader;
    if (halfTaps < 1)
        return text + kCopyMain;

    // Each tap's weight, exp(-|offset|^2 / (2 sigma^2)) * exp(-|d|^2 / (2
    // colourSigma^2)) for its colour distance d, as one power of two: the
    // constant factors of both Gaussians cancel in sum / Z.
    const double log2e = 1.0 / std::log(2.0);
    const double colourScale = 0.5 / (kColourSigma * kColourSigma) * log2e;
    const std::string colourTerm = " - " + Number(colourScale) + " * dot(d, d));\n";

    text += kFilterHead;
    for (int i = -halfTaps; i <= halfTaps; ++i) {
        for (int j = -halfTaps; j <= halfTaps; ++j) {
            if (i == 0 && j == 0)
                continue;
            const double spatial = -0.5 * double(i * i + j * j) / (spatialSigma * spatialSigma) * log2e;
            text += "    cc = texelFetch(videoTexture, clamp(p + ivec2(" + std::to_string(i) + ", " +
                    std::to_string(j) + "), ivec2(0), last), 0).gba;\n";
            text += "    d = cc - c;\n";
            text += "    w = exp2(" + Number(spatial) + colourTerm;
            text += "    Z += w;\n    sum += w * cc;\n";
        }
    }
    return text + kFilterTail;
}

TAMREL_END_NAMESPACE
