// The blur's scale handling: no GL work is needed until draw.
#include <gtest/gtest.h>

#include <limits>

#include "Renderers/GaussianBlurRender.h"

using Tamrel::UnitTest::GaussianBlurRender;

// Checks, without drawing, how a requested scale turns into a sigma, a radius and shader text, all
// readable once setBlurScale returns. The scale is rounded to a whole sigma, so 2.4 gives sigma 2
// and radius 6, and a renderer that had another scale before must end up with the same texts as a
// new one. Scales without a usable kernel give radius 0, and the ending chosen at construction
// decides how the fragment text closes.
TEST(GaussianBlurSettings, ScaleTwoGetsOneKernelWhateverCameBefore)
{
    GaussianBlurRender fresh(GaussianBlurRender::Ending::RawSum);
    fresh.setBlurScale(2.4);
    EXPECT_EQ(fresh.radius(), 6);
    EXPECT_EQ(fresh.getSigma(), 2.0);
    EXPECT_TRUE(fresh.rebuildPending());

    GaussianBlurRender used(GaussianBlurRender::Ending::RawSum);
    used.setBlurScale(3);
    used.setBlurScale(2);
    EXPECT_EQ(used.radius(), fresh.radius());
    EXPECT_EQ(used.getVertexFunction(), fresh.getVertexFunction());
    EXPECT_EQ(used.getFragmentFunction(), fresh.getFragmentFunction());
}

TEST(GaussianBlurSettings, ScaleIsRoundedToSigma)
{
    // 2.6 rounds up to 3 and 0.4 down to 0. Sigma 103 is kept although its radius is 0, and so is
    // -5. The sigma passes through single precision, hence the float cast in the expected value
    // for 1e12.
    struct Case {
        double scale;
        double sigma;
        int64_t radius;
    } cases[] = {{3.0, 3.0, 8},   {2.6, 3.0, 8},  {0.4, 0.0, 0},   {7.5, 8.0, 18},
                 {102.0, 102.0, 6}, {103.0, 103.0, 0}, {1e12, double(float(1e12)), 0}, {-5.0, -5.0, 0}};
    for (const Case& c : cases) {
        GaussianBlurRender render(GaussianBlurRender::Ending::HostOrderToPremultiplied);
        render.setBlurScale(c.scale);
        EXPECT_DOUBLE_EQ(render.getSigma(), c.sigma) << c.scale;
        EXPECT_EQ(render.radius(), c.radius) << c.scale;
    }
    GaussianBlurRender render(GaussianBlurRender::Ending::RawSum);
    // Neither value can be rounded to a usable sigma, so both must end at radius 0, the plain
    // copy.
    render.setBlurScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(render.radius(), 0);
    render.setBlurScale(std::numeric_limits<double>::infinity());
    EXPECT_EQ(render.radius(), 0);
}

TEST(GaussianBlurSettings, FragmentEndings)
{
    GaussianBlurRender raw(GaussianBlurRender::Ending::RawSum);
    raw.setBlurScale(1);
    const std::string rawText = raw.getFragmentFunction();
    // The tail is 22 characters long, newline included, so nothing may follow the plain
    // assignment.
    EXPECT_EQ(rawText.substr(rawText.size() - 22), "    colourOut = sum;}\n");
    EXPECT_NE(rawText.find("uniform float multiplier16bit;uniform vec2 texelOffset;\n"), std::string::npos);
    EXPECT_NE(rawText.find("    sum += texture(videoTexture, blurCoordinates[0]) * 0.398943;\n"), std::string::npos);

    GaussianBlurRender converting(GaussianBlurRender::Ending::HostOrderToPremultiplied);
    converting.setBlurScale(1);
    const std::string text = converting.getFragmentFunction();
    // The sign of the factor is tested in the shader, so one program serves both outcomes. The
    // last two braces close the else branch and main.
    EXPECT_NE(text.find("    if(multiplier16bit <= 0){colourOut = sum;}else{"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "    }}\n");
}
