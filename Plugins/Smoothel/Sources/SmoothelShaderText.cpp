#include "SmoothelShaderText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

TAMREL_BEGIN_NAMESPACE

namespace {

// The inputs, and the host's ARGB texel to premultiplied RGBA.
const char kFragmentHeader[] = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
// The frame's last column and row.
uniform ivec2 lastTexel;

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
// for those beyond it.
const char kFilterHead[] = R"(
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = lastTexel;
    vec4 centre = texelFetch(videoTexture, p, 0);
    vec3 c = centre.gba;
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

std::string SmoothelShaderText::FragmentSource(int halfTaps, double spatialSigma)
{
    std::string text = kFragmentHeader;
    if (halfTaps < 1)
        return text + kCopyMain;
    halfTaps = std::min(halfTaps, HalfTaps(kMaxBlurScale));

    // Each tap's weight, exp(-|offset|^2 / (2 sigma^2)) * exp(-|d|^2 / (2
    // colourSigma^2)) for its colour distance d, as one power of two: the
    // constant factors of both Gaussians cancel in sum / Z.
    const double log2e = 1.0 / std::log(2.0);
    const double spatialScale = -0.5 / (spatialSigma * spatialSigma) * log2e;
    const std::string colourTerm = " - " + Number(0.5 / (kColourSigma * kColourSigma) * log2e) + " * dot(d, d));\n";
    const auto tap = [&](const std::string& column, const std::string& row, const std::string& exponent) {
        return "    cc = texelFetch(videoTexture, ivec2(" + column + ", " + row + "), 0).gba;\n" +
               "    d = cc - c;\n" + "    w = exp2(" + exponent + colourTerm + "    Z += w;\n    sum += w * cc;\n";
    };
    const auto name = [](const char* axis, int offset) {
        return std::string(axis) + (offset < 0 ? "m" : "p") + std::to_string(std::abs(offset));
    };

    text += kFilterHead;
    // The rows (and below, the columns) of the taps, each clamped once.
    for (int j = -halfTaps; j <= halfTaps; ++j)
        text += "    int " + name("y", j) + " = clamp(p.y + (" + std::to_string(j) + "), 0, last.y);\n";

    if (halfTaps <= kMaxUnrolledHalfTaps) {
        // Every tap a statement; the centre (colour distance 0, both weights
        // 1) starts the sums.
        for (int i = -halfTaps; i <= halfTaps; ++i)
            text += "    int " + name("x", i) + " = clamp(p.x + (" + std::to_string(i) + "), 0, last.x);\n";
        text += "    vec3 sum = c;\n    float Z = 1.0;\n";
        for (int i = -halfTaps; i <= halfTaps; ++i)
            for (int j = -halfTaps; j <= halfTaps; ++j)
                if (i != 0 || j != 0)
                    text += tap(name("x", i), name("y", j), Number(spatialScale * double(i * i + j * j)));
    } else {
        // A loop over the columns with each column's taps written out: the
        // fully unrolled square would take the compiler far longer than it
        // saves.
        text += "    vec3 sum = vec3(0.0);\n    float Z = 0.0;\n";
        text += "    for (int i = -" + std::to_string(halfTaps) + "; i <= " + std::to_string(halfTaps) + "; ++i) {\n";
        text += "    int x = clamp(p.x + i, 0, last.x);\n";
        text += "    float column = " + Number(spatialScale) + " * float(i * i);\n";
        for (int j = -halfTaps; j <= halfTaps; ++j)
            text += tap("x", name("y", j), "column + " + Number(spatialScale * double(j * j)));
        text += "    }\n";
    }
    return text + kFilterTail;
}

TAMREL_END_NAMESPACE
