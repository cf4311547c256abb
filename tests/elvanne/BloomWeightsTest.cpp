// The bloom's merge weights, blend-mode choice and parameter defaults.
#include <gtest/gtest.h>

#include <vector>

#include "FinalRender.h"

using namespace Tamrel::UnitTest;

namespace {

// One row of the table: `expected` holds a plain weight per layer, the first layer first. The rows
// fit intensity * (size * (1 - i / n) + i * (i + 1) / (n * n)) for layer i of n: with n = 3 and
// both settings at 0.5, layer 1 gives 0.5 * (0.3333 + 0.2222) = 0.2777778.
struct WeightsCase {
    int layers;
    double intensity;
    double size;
    std::vector<double> expected;
};

} // namespace

TEST(BloomWeights, FollowSizeAndIntensityPerLayer)
{
    const WeightsCase cases[] = {
        {3, 0.5, 0.5, {0.25, 0.2777778, 0.4166667}},
        {5, 0.5, 0.5, {0.25, 0.24, 0.27, 0.34, 0.45}},
        {5, 1.0, 1.0, {1.0, 0.88, 0.84, 0.88, 1.0}},
        // Size 0 leaves the first layer out and weights the smallest most.
        {5, 1.0, 0.0, {0.0, 0.08, 0.24, 0.48, 0.8}},
        {3, 3.0, 0.5, {1.5, 1.6666667, 2.5}},
        {5, 0.0, 0.7, {0.0, 0.0, 0.0, 0.0, 0.0}},
        {1, 0.5, 0.5, {0.25}},
    };
    for (const WeightsCase& c : cases) {
        // The vector enters with a wrong length and stale 9.0s, and ComputeWeights has to replace
        // both.
        std::vector<double> weights(17, 9.0);
        FinalRender::ComputeWeights(weights, c.layers, c.intensity, c.size);
        // Two entries per layer, the weight and then the added term. A wrong length has to stop
        // the test before the loop indexes past the end.
        ASSERT_EQ(weights.size(), c.expected.size() * 2) << c.layers << " layers";
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(weights[2 * i], c.expected[i], 2e-7 * (1.0 + c.intensity)) << "layer " << i << " of "
                                                                                    << c.layers;
            EXPECT_EQ(weights[2 * i + 1], 0.0) << "added term of layer " << i;
        }
    }
}

TEST(BloomWeights, NoLayersNoWeights)
{
    std::vector<double> weights(4, 1.0);
    FinalRender::ComputeWeights(weights, 0, 0.5, 0.5);
    EXPECT_TRUE(weights.empty());
    // The vector is already empty here, so this shows that a negative count adds nothing.
    FinalRender::ComputeWeights(weights, -3, 0.5, 0.5);
    EXPECT_TRUE(weights.empty());
}

TEST(BloomBlendMode, OnlyTheFiveModesPassThrough)
{
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_EQ(FinalRender::ValidBlendMode(mode), BlendMode(mode));
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
    // list needs a single element type.
    for (int mode : {-1, 5, 6, 1000, -2147483647 - 1})
        EXPECT_EQ(FinalRender::ValidBlendMode(mode), BlendModeAdd) << mode;
}

TEST(BloomDefaults, FieldsStartAtTheParameterDefaults)
{
    FinalRender render;
    EXPECT_DOUBLE_EQ(render.threshold(), 0.8);
    EXPECT_DOUBLE_EQ(render.size(), 0.5);
    EXPECT_DOUBLE_EQ(render.intensity(), 0.5);
    EXPECT_EQ(render.blendMode(), int(BlendModeAdd));
    EXPECT_EQ(render.cachedPyramids(), 0u);
}
