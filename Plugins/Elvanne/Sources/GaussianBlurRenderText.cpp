// The generated shader texts of the bloom's blur.
#include <algorithm>

#include "GaussianBlurRender.h"
#include "Renderers/GaussianKernel.h"

TAMREL_BEGIN_NAMESPACE

namespace {

// The plain copy for a kernel of radius 0 (the bloom's scales never give it).
const char* const kPassThroughFragment =
    "#version 330\nin vec2 uv;uniform sampler2D videoTexture;out vec4 colourOut;\n"
    "void main() {colourOut = texture(videoTexture, uv);}";

const char* const kFragmentHeader =
    "#version 330\n in vec2 uv; uniform sampler2D videoTexture; out vec4 colourOut;\n"
    "uniform vec2 texelOffset;\n"
    "uniform vec2 viewSize;\n"
    "uniform float threshold;\n";

const char* const kFragmentHelpers =
    "vec4 readTexture(sampler2D tex, vec2 uv);\n"
    "const vec3 lumaWeight = vec3( 0.299, 0.587, 0.114 );\n"
    "vec4 swapChannel(in vec4 eColor){return vec4(eColor.g, eColor.b, eColor.a, eColor.r);}\n";

// Keeps a texel by the luma of its straight colour, fading in over 0.01.
// The host's texels are straight colour with alpha in red; a kept texel is
// premultiplied here so that transparent texels add no colour to the glow
// and the blurred layers are the premultiplied colour the merge and blend
// passes expect. A negative threshold (the second pass) reads what the first
// pass kept, which is premultiplied already.
const char* const kThresholdRead =
    "vec4 readTexture(sampler2D tex, vec2 uv){\n"
    "\tvec4 color = texture(tex, uv);\n"
    "\tif (threshold < 0.0) return color;\n"
    "\tfloat v = dot(swapChannel(color).rgb, lumaWeight);\n"
    "\tfloat alpha = smoothstep(threshold, threshold + 0.01, v);\n"
    "\tcolor = vec4(color.r, color.gba * color.r);\n"
    "\treturn mix(vec4(0.0), color, alpha);\n"
    "}\n";

const char* const kPlainRead =
    "vec4 readTexture(sampler2D tex, vec2 uv){\n"
    "\treturn texture(tex, uv);\n"
    "}\n";

} // namespace

std::string GaussianBlurRender::getVertexFunction()
{
    const GaussianKernel kernel(sampleRadius, sigma);
    const std::vector<float>& offsets = kernel.pairOffsets();
    const float varyingMax = offsets.empty()
                                 ? 0.0f
                                 : *std::max_element(offsets.begin(), offsets.begin() + kernel.varyingPairCount());
    maxOffset = Vec2(varyingMax, varyingMax);
    return kernel.vertexShaderText();
}

std::string GaussianBlurRender::getFragmentFunction()
{
    const GaussianKernel kernel(sampleRadius, sigma);
    if (kernel.isPassThrough())
        return kPassThroughFragment;

    const double largest = std::max(maxOffset.x, double(kernel.maxOffset()));
    maxOffset = Vec2(largest, largest);

    std::string text = kFragmentHeader;
    text += kernel.coordinateDeclaration();
    text += kFragmentHelpers;
    text += "void main() {\n    vec4 sum = vec4(0.0);\n";
    text += kernel.fragmentTapLines("readTexture");
    text += "    colourOut = sum;}\n";
    text += useThreshold ? kThresholdRead : kPlainRead;
    return text;
}

TAMREL_END_NAMESPACE
