// Layer sizes of the bloom's blur pyramid and the text of its blur shaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GaussianBlurPyramid.h"
#include "GaussianBlurRender.h"

using namespace Tamrel::UnitTest;

namespace {

struct LayoutCase {
    int width;
    int height;
    // Expected sizes from the largest layer down; an empty list means the frame is too small or
    // invalid for a pyramid.
    std::vector<std::pair<int, int>> layers;
};

size_t Count(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    // The search moves on by one character after a match, so overlapping matches would be counted
    // as well.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(BloomPyramidLayout, LayersHalveRoundingUp)
{
    // For positive sizes the number of layers is the base-2 logarithm of the longer side, rounded
    // up, less one, and at most five. For 17 x 3 that is 5 - 1 = 4 layers, the short side going 3,
    // 2, 1, 1. A zero or negative side must give no layers, even beside a long one.
    const LayoutCase cases[] = {
        {1920, 1080, {{1920, 1080}, {960, 540}, {480, 270}, {240, 135}, {120, 68}}},
        {3, 3, {{3, 3}}},
        {2, 2, {}},
        {1, 1, {}},
        {5, 1, {{5, 1}, {3, 1}}},
        {1, 5, {{1, 5}, {1, 3}}},
        {4, 4, {{4, 4}}},
        {8, 2, {{8, 2}, {4, 1}}},
        {9, 9, {{9, 9}, {5, 5}, {3, 3}}},
        {16, 16, {{16, 16}, {8, 8}, {4, 4}}},
        {17, 3, {{17, 3}, {9, 2}, {5, 1}, {3, 1}}},
        {32, 32, {{32, 32}, {16, 16}, {8, 8}, {4, 4}}},
        {33, 1, {{33, 1}, {17, 1}, {9, 1}, {5, 1}, {3, 1}}},
        {1024, 1024, {{1024, 1024}, {512, 512}, {256, 256}, {128, 128}, {64, 64}}},
        {0, 100, {}},
        {100, 0, {}},
        {-5, 100, {}},
    };
    for (const LayoutCase& c : cases) {
        const std::vector<Vec2> sizes = GaussianBlurPyramid::LayerSizes(c.width, c.height, 10, 5);
        // The count is asserted first because the loop below uses the same index for both lists.
        ASSERT_EQ(sizes.size(), c.layers.size()) << c.width << " x " << c.height;
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].x, c.layers[i].first) << c.width << " x " << c.height << " layer " << i;
            EXPECT_EQ(sizes[i].y, c.layers[i].second) << c.width << " x " << c.height << " layer " << i;
        }
    }
}

TEST(BloomPyramidLayout, LevelAndLayerLimits)
{
    // The last two arguments are separate limits and the smaller one decides: 10 and 3 give three
    // layers, 2 and 5 give two. A zero or negative limit gives an empty list.
    EXPECT_EQ(GaussianBlurPyramid::LayerSizes(1920, 1080, 10, 3).size(), 3u);
    EXPECT_EQ(GaussianBlurPyramid::LayerSizes(1920, 1080, 2, 5).size(), 2u);
    EXPECT_EQ(GaussianBlurPyramid::LayerSizes(1920, 1080, 10, 0).size(), 0u);
    EXPECT_EQ(GaussianBlurPyramid::LayerSizes(1920, 1080, 10, -4).size(), 0u);
    // The merge takes five layers, whatever is asked for.
    EXPECT_EQ(GaussianBlurPyramid::LayerSizes(1920, 1080, 10, 50).size(), 5u);
}

TEST(BloomBlurShader, ThresholdReadsEveryTapAndOnlyTheLastLayerNeedsDependentReads)
{
    struct ShaderCase {
        int scale;
        int radius;
        // The centre plus one read on each side for each pair of weights, which comes to radius +
        // 1: radius 8 has four pairs and nine reads.
        size_t taps;            // reads through readTexture in main
        // Radius 16 has eight pairs; seven fit the varyings, and the eighth costs two reads.
        size_t dependentReads;  // taps beyond the seven varying pairs
    };
    const ShaderCase cases[] = {{3, 8, 9, 0}, {4, 10, 11, 0}, {5, 12, 13, 0}, {6, 14, 15, 0}, {7, 16, 17, 2}};
    for (const ShaderCase& c : cases) {
        // A new render for each case, so that getNeedsRebuild reflects this one change of scale.
        GaussianBlurRender render(true);
        render.setBlurScale(c.scale);
        EXPECT_EQ(render.getSampleRadius(), c.radius);
        EXPECT_TRUE(render.getNeedsRebuild());
        const std::string vertex = render.getVertexFunction();
        const std::string fragment = render.getFragmentFunction();
        EXPECT_EQ(Count(fragment, "sum += readTexture(videoTexture, "), c.taps) << "scale " << c.scale;
        // The spelling "singlStepOffset" has to match the generated shader text, or the count
        // would be zero.
        EXPECT_EQ(Count(fragment, "singlStepOffset *"), c.dependentReads) << "scale " << c.scale;
        // The search is case-sensitive, so "readTexture(videoTexture" does not count as a match
        // for "texture(videoTexture".
        EXPECT_EQ(Count(fragment, "texture(videoTexture"), 0u) << "every tap goes through readTexture";
        EXPECT_NE(fragment.find("uniform float threshold;\n"), std::string::npos);
        EXPECT_NE(fragment.find("smoothstep(threshold, threshold + 0.01, v)"), std::string::npos);
        EXPECT_NE(vertex.find("out vec2 blurCoordinates["), std::string::npos);
    }
}

TEST(BloomBlurShader, PlainLayersReadWithoutThreshold)
{
    GaussianBlurRender render(false);
    render.setBlurScale(4);
    render.getVertexFunction();
    const std::string fragment = render.getFragmentFunction();
    EXPECT_EQ(fragment.find("smoothstep"), std::string::npos);
    // Without a threshold the helper is still there but passes the texel through, so the taps can
    // be written the same way for both kinds of layer.
    EXPECT_NE(fragment.find("vec4 readTexture(sampler2D tex, vec2 uv){\n\treturn texture(tex, uv);\n}\n"),
              std::string::npos);
    EXPECT_NE(fragment.find("    colourOut = sum;}\n"), std::string::npos);
}

TEST(BloomBlurShader, ScaleChangesFollowTheRoundedValue)
{
    GaussianBlurRender render(true);
    EXPECT_EQ(render.getSampleRadius(), 4);
    EXPECT_EQ(render.getSigma(), 2.0);
    // 2.4 rounds to 2, the scale already set, so nothing is worked out anew. The radius shows
    // this: the formula in the reference's kernelForScale would give 6 for scale 2, not 4.
    render.setBlurScale(2.4);
    EXPECT_EQ(render.getSampleRadius(), 4);   // still the constructor's defaults
    // 0.4 rounds to 0, which leaves a radius of 0. The shader then becomes a plain copy with no
    // threshold, even though this render was made with one.
    render.setBlurScale(0.4);
    EXPECT_EQ(render.getSampleRadius(), 0);
    render.getVertexFunction();
    EXPECT_EQ(render.getFragmentFunction(),
              "#version 330\nin vec2 uv;uniform sampler2D videoTexture;out vec4 colourOut;\n"
              "void main() {colourOut = texture(videoTexture, uv);}");
}
