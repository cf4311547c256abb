/*
 * Writes the fragment shader of the skin retouch as text for one blur size and one downsample
 * divisor. The size is clamped and turned into a tap count, the Gaussian weights are computed here
 * and printed as literals, and the nested loops emit the statements for each tap. The result sits
 * between a fixed header and a fixed main. At run time main reads the pixel, filters it if its hue
 * passes the skin test, then applies the colour curves and premultiplies.
 */
#include "DermalisShaderText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Helper/Downsample.h"
#include "Renderers/GaussianKernel.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// Everything before the generated filter: the inputs, the channel swap, the
// colour curves and the skin test.
const char kFragmentHeader[] = R"(#version 330
in vec2 uv;
uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform float skinColorRange;
uniform float redden;
uniform float whitening;
uniform float pinking;
uniform vec2 viewSize;
out vec4 colourOut;

// The host's ARGB texel in RGBA order.
vec4 swapChannel(in vec4 eColor){return vec4(eColor.g, eColor.b, eColor.a, eColor.r);}

float luma(vec3 v){ return dot(vec3(0.299, 0.587, 0.114), v); }
vec3 screenCurve(vec3 v){ return 1.0 - (1.0 - v) * (1.0 - v); }

// Whitens, reddens and pinks the colour (RGBA order), each by its amount
// weighted by the luminance; alpha passes through.
vec4 colorAdjust(vec4 c)
{
    vec3 rgb = c.rgb;
    if (whitening != 0.0) {
        rgb = clamp(mix(rgb, screenCurve(rgb), whitening * luma(rgb)), 0.0, 1.0);
    }
    if (redden != 0.0) {
        vec3 red = mix(rgb, screenCurve(rgb), 0.2 * redden);
        vec3 t3 = mix(vec3(luma(red)), red, 1.0 + redden);
        vec3 t4 = mix(t3.xyy, t3, 0.5);
        float t5 = luma(t4);
        // Pushing saturation up can take a channel below 0, where the square
        // root has no value: such a channel counts as 0 there.
        rgb = clamp(mix(t3, mix(t4, sqrt(max(t4, 0.0)), t5), redden * t5), 0.0, 1.0);
    }
    if (pinking != 0.0) {
        vec3 pink = vec3(sqrt(rgb.r) * 0.41 + 0.59 * rgb.r,
                         sqrt(rgb.g) * 0.568 + 0.432 * rgb.g,
                         sqrt(rgb.b) * 0.7640001 + 0.2359999 * rgb.b);
        rgb = clamp(mix(rgb, pink, pinking * luma(rgb)), 0.0, 1.0);
    }
    return vec4(rgb, c.a);
}

vec3 rgb2hsv(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

// Above 0 for hues near that of skin: within skinRange of it, where the
// whole circle of hues is 2.
float skinTest(vec3 rgb, float skinRange)
{
    const float skinHue = 0.05;
    float hue = rgb2hsv(rgb).x;
    float dist = hue - skinHue;
    if (dist > 0.5) dist -= 1.0;
    if (dist < -0.5) dist += 1.0;
    return 1.0 - smoothstep(skinRange - 0.01, skinRange, abs(dist) / 0.5);
}

)";

// The pixel, then the skin filter where it counts as skin, then the curves;
// premultiplied at the end.
const char kFragmentMain[] = R"(void main()
{
    colourOut = texture(videoTexture, gl_FragCoord.xy / viewSize.xy);
    float skinFactor = skinTest(colourOut.gba, skinColorRange);
    if (skinFactor > 0.0) {
        colourOut.gba = smoothel(colourOut);
    }
    colourOut = colorAdjust(swapChannel(colourOut)) * multiplier16bit;
    colourOut = vec4(colourOut.a * colourOut.rgb, colourOut.a);
}
)";

// The spatial sigma is in full-resolution pixels and shrinks with the divisor; the colour sigma is
// a difference of channel values, which a lower resolution does not rescale.
const double kSpatialSigma = 10.0;
const double kColourSigma = 0.1;

std::string Number(double value)
{
    return GaussianKernel::FormatNumber(value);
}

// The spatial sigma in the pixels drawn.
double SpatialSigma(double divisor)
{
    return divisor > 1.0 ? kSpatialSigma / divisor : kSpatialSigma;
}

} // namespace

const char* const DermalisShaderText::kVertexSource =
    "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() {uv = input_uv; "
    "gl_Position = vec4(position, 0.0, 1.0); }";

// 0.39894 approximates 1 / sqrt(2 pi), so the peak at x = 0 is 0.39894 / sigma: about 3.99 for
// sigma 0.1. Sigma must not be 0.
double normpdf(double x, double sigma)
{
    return std::exp(x * (-0.5 * x) / (sigma * sigma)) * 0.39894 / sigma;
}

float DermalisShaderText::ClampBlurSize(float blurSize)
{
    // Written as a negated test because NaN fails each comparison; blurSize < kMinBlurSize would
    // let it through to the integer cast.
    if (!(blurSize >= kMinBlurSize))
        return kMinBlurSize;   // below the range, or not a number
    return std::min(blurSize, kMaxBlurSize);
}

int DermalisShaderText::TapsPerAxis(float blurSize, double divisor)
{
    const int n = static_cast<int>(ClampBlurSize(blurSize));
    if (n == 0)
        return 0;
    // Integer division makes neighbouring sizes share a count: 9 and 10 both give k = 4 and 9
    // taps, 30 gives k = 14 and 29 taps. With divisor 2, k = 4 becomes 2, so 5 taps.
    return 2 * DownsampledPixels((n - 1) / 2, divisor) + 1;
}

double DermalisShaderText::SpatialWeight(int offset, double divisor)
{
    return normpdf(static_cast<double>(offset), SpatialSigma(divisor));
}

std::string DermalisShaderText::FragmentSource(float blurSize, double divisor)
{
    // The order of the pieces is fixed: #version has to lead, the filter uses the uniforms and
    // colourOut declared in the header, and GLSL wants smoothel defined before main calls it.
    std::string text = kFragmentHeader;
    text += "#define SIGMA " + Number(static_cast<float>(SpatialSigma(divisor))) + "\n";
    text += "#define BSIGMA " + Number(kColourSigma) + "\n";
    // The inverse of the colour density's peak, 0.1 / 0.39894 or about 0.25, so a tap of the same
    // colour as the centre gets a colour weight of 1.
    text += "const float bZ = " + Number(1.0 / normpdf(0.0, kColourSigma)) + ";\n";

    const int taps = TapsPerAxis(blurSize, divisor);
    if (taps == 0) {
        text += "vec3 smoothel(vec4 srcColor){ return srcColor.gba;}\n";
        return text + kFragmentMain;
    }

    const int k = (taps - 1) / 2;
    // The Gaussian is symmetric, so k + 1 weights serve the offsets -k to k, looked up by absolute
    // value.
    std::vector<std::string> weights(static_cast<size_t>(k) + 1);
    for (int m = 0; m <= k; ++m)
        weights[static_cast<size_t>(m)] = Number(SpatialWeight(m, divisor));

    text += "float normpdf3(in vec3 v, in float sigma) {\n"
            "\treturn 0.39894 * exp(-0.5 * dot(v,v) / (sigma * sigma)) / sigma;\n"
            "}\n"
            "vec3 smoothel(vec4 srcColor){\n"
            "    vec3 final_colour = vec3(0.0);\n"
            "    float Z = 0.0;\n"
            "    vec3 cc;\n"
            "    float factor;\n";
    // The text and the texture reads grow with the square of the tap count: 81 reads at size 9,
    // 841 at size 30.
    for (int x = -k; x <= k; ++x) {
        for (int y = -k; y <= k; ++y) {
            text += "    cc = texture(videoTexture, (gl_FragCoord.xy+vec2(float(" + std::to_string(x) + "),float(" +
                    std::to_string(y) + "))) / viewSize.xy).gba;\n";
            // colourOut still holds the unfiltered centre texel here, because main assigns the
            // filter's result after the call returns. A tap differing by 0.1 in one channel keeps
            // about 0.61 of its weight, one differing by 0.5 almost none, which preserves edges.
            text += "    factor = normpdf3(cc-colourOut.gba, BSIGMA) * bZ * " +
                    weights[static_cast<size_t>(std::abs(y))] + "* " + weights[static_cast<size_t>(std::abs(x))] +
                    ";\n";
            text += "    Z += factor;\n    final_colour += factor * cc;\n";
        }
    }
    // Dividing by the summed weights keeps the brightness, as the weights do not add up to 1.
    text += "    return final_colour / Z;\n}\n";
    return text + kFragmentMain;
}

TAMREL_END_NAMESPACE
