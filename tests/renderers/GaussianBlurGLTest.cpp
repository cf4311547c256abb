// The blur's two passes against a CPU convolution with the kernel's texel
// weights (clamped to the edge), and its endings.
#include <cmath>
#include <cstdlib>

#include "GLTestSupport.h"
#include "GL/FullFrameQuad.h"
#include "Renderers/GaussianBlurRender.h"
#include "Renderers/GaussianKernel.h"

using namespace RendererTests;
using Tamrel::UnitTest::FullFrameQuad;
using Tamrel::UnitTest::GaussianBlurRender;
using Tamrel::UnitTest::GaussianKernel;
using Tamrel::UnitTest::Vec2;

namespace {

// Draws the blur into float textures and compares what is read back with a double-precision
// convolution on the CPU. The fixture opens a frame, and its blur() uploads an image, draws it and
// reads the target, so a test only sets a scale and supplies pixels. The expected weights come
// from a GaussianKernel built from the renderer's own radius and sigma, so setBlurScale has to run
// before that kernel is made. Other tests check the channel conversion after the sum, when a new
// scale calls for a rebuild, and the scratch texture's size.
const int kSize = 64;

// Separable convolution with clamp to edge, in double: vertical, then
// horizontal, as the passes run.
FloatImage ConvolveOnCpu(const FloatImage& in, const std::vector<float>& weights)
{
    // The weights cover the centre and one side only, so five weights mean radius 4 and nine taps.
    const int radius = int(weights.size()) - 1;
    auto clampTo = [](int v, int n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); };
    FloatImage vertical(in.width, in.height), out(in.width, in.height);
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass reads the first one's result, which has been rounded to float in
        // between.
        const FloatImage& src = pass == 0 ? in : vertical;
        FloatImage& dst = pass == 0 ? vertical : out;
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    double sum = 0.0;
                    for (int i = -radius; i <= radius; ++i) {
                        // One coordinate moves per pass. Clamping repeats the edge texel as
                        // GL_CLAMP_TO_EDGE does: at x = 0, i = -3 still reads column 0.
                        const int sx = pass == 0 ? x : clampTo(x + i, in.width);
                        const int sy = pass == 0 ? clampTo(y + i, in.height) : y;
                        sum += double(weights[size_t(std::abs(i))]) * src.at(sx, sy)[c];
                    }
                    dst.at(x, y)[c] = float(sum);
                }
    }
    return out;
}

struct Difference {
    double max = 0.0;
    double mean = 0.0;
};

// The images must have the same size, since only a's length bounds the loop. The mean is taken
// over channels, not texels, and an empty image would divide by zero.
Difference Compare(const FloatImage& a, const FloatImage& b)
{
    Difference d;
    for (size_t i = 0; i < a.texels.size(); ++i) {
        const double e = std::fabs(double(a.texels[i]) - double(b.texels[i]));
        d.max = std::max(d.max, e);
        d.mean += e;
    }
    d.mean /= double(a.texels.size());
    return d;
}

class GaussianBlurGL : public GLTest {
protected:
    void SetUp() override { beginFrame(kSize, kSize); }

    // Needs setBlurScale called on the renderer first. Each call makes a new source and target,
    // which stay alive until TearDown deletes them.
    FloatImage blur(GaussianBlurRender& render, const FloatImage& in, float multiplier16bit)
    {
        const GLuint source = makeTexture(in);
        const GLuint target = makeTarget(in.width, in.height);
        render.draw(mQuad, Vec2(in.width, in.height), source, target, multiplier16bit);
        return readTexture(target, in.width, in.height);
    }

    // Built together with the fixture, which gtest does after SetUpTestSuite, so the context is
    // already current.
    FullFrameQuad mQuad;
};

} // namespace

TEST_F(GaussianBlurGL, ImpulseAndStepEqualTheKernelWeights)
{
    // Sigmas with only varying pairs (1, 3, 6), with dependent reads (7, 10).
    for (double sigma : {1.0, 3.0, 6.0, 7.0, 10.0}) {
        GaussianBlurRender render(GaussianBlurRender::Ending::RawSum);
        render.setBlurScale(sigma);
        const GaussianKernel kernel(render.radius(), render.getSigma());

        // The four channels differ, so a swapped channel shows. Even at sigma 10, radius 22, the
        // taps around (31, 29) stay inside the image, so clamping plays no part here.
        FloatImage impulse(kSize, kSize);
        impulse.set(31, 29, 0.25f, 0.5f, 1.0f, 0.75f);
        FloatImage step(kSize, kSize);
        // The step has an edge in x and one in y, so both passes matter, and it touches the image
        // borders, which brings in the clamping.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (x < 30 || y > 40)
                    step.set(x, y, 1.0f, 0.5f, 0.25f, 1.0f);

        for (const FloatImage* in : {&impulse, &step}) {
            const FloatImage expected = ConvolveOnCpu(*in, kernel.texelWeights());
            const Difference d = Compare(blur(render, *in, 1.0f), expected);
            // Float sums of up to 45 taps, read at interpolated coordinates.
            EXPECT_LT(d.max, 1e-5) << "sigma " << sigma;
            EXPECT_LT(d.mean, 1e-6) << "sigma " << sigma;
        }
        // The impulse's own texel holds the centre weight squared.
        const FloatImage out = blur(render, impulse, 1.0f);
        // Channel 2 of the impulse is 1, and each pass multiplies it by the centre weight once:
        // for sigma 1 that is 0.398943 squared, about 0.159.
        EXPECT_NEAR(out.at(31, 29)[2], kernel.centreWeight() * kernel.centreWeight(), 1e-6);
    }
}

TEST_F(GaussianBlurGL, EndingsConvertOnlyWhereAsked)
{
    // A flat host texel: alpha 0.5, red 1, green 0.5, blue 0.25 (ARGB).
    FloatImage flat(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            flat.set(x, y, 0.5f, 1.0f, 0.5f, 0.25f);

    // Blurring a flat image leaves it unchanged, as the weights add up to 1, so the expected
    // values show the ending alone. Converting moves alpha last and multiplies the colours by it:
    // red 1 * 0.5 = 0.5. The factor is applied before that, so with 2 alpha becomes 1 and red 2 *
    // 1 = 2. A factor of zero or less keeps the host order.
    struct Case {
        GaussianBlurRender::Ending ending;
        double scale;
        float multiplier;
        float expected[4];
    } cases[] = {
        {GaussianBlurRender::Ending::RawSum, 3, 1.0f, {0.5f, 1.0f, 0.5f, 0.25f}},
        {GaussianBlurRender::Ending::HostOrderToPremultiplied, 3, 1.0f, {0.5f, 0.25f, 0.125f, 0.5f}},
        {GaussianBlurRender::Ending::HostOrderToPremultiplied, 3, -1.0f, {0.5f, 1.0f, 0.5f, 0.25f}},
        {GaussianBlurRender::Ending::HostOrderToPremultiplied, 8, 2.0f, {2.0f, 1.0f, 0.5f, 1.0f}},
        // Radius 0: the copy converts for a positive factor in every ending.
        {GaussianBlurRender::Ending::RawSum, 0.4, 1.0f, {0.5f, 0.25f, 0.125f, 0.5f}},
        {GaussianBlurRender::Ending::RawSum, 0.4, 0.0f, {0.5f, 1.0f, 0.5f, 0.25f}},
    };
    for (const Case& c : cases) {
        GaussianBlurRender render(c.ending);
        render.setBlurScale(c.scale);
        const FloatImage out = blur(render, flat, c.multiplier);
        // Steps of five visit 0, 5, 10 and 15, so the corners are included.
        for (int y = 0; y < 16; y += 5)
            for (int x = 0; x < 16; x += 5)
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(out.at(x, y)[k], c.expected[k], 1e-5)
                        << "scale " << c.scale << " multiplier " << c.multiplier << " channel " << k;
    }
}

TEST_F(GaussianBlurGL, SameScaleReusesTheProgram)
{
    GaussianBlurRender render(GaussianBlurRender::Ending::RawSum);
    render.setBlurScale(5);
    // The content does not matter here; the draw is needed because it builds the program and
    // clears the pending flag.
    FloatImage in(8, 8);
    blur(render, in, 1.0f);
    EXPECT_FALSE(render.rebuildPending());
    // 5.3 rounds to sigma 5, the one already built, so the program stays valid. 6 is a new sigma
    // and needs another.
    render.setBlurScale(5.3);
    EXPECT_FALSE(render.rebuildPending());
    render.setBlurScale(6);
    EXPECT_TRUE(render.rebuildPending());
}

TEST_F(GaussianBlurGL, ScratchFollowsTheSizeOfEachDraw)
{
    // One renderer over frames of changing size: the scratch texture kept
    // between draws must be made again for a new size.
    GaussianBlurRender render(GaussianBlurRender::Ending::RawSum);
    render.setBlurScale(3);
    const GaussianKernel kernel(render.radius(), render.getSigma());
    // The repeated 23 x 41 covers a draw that can keep its scratch texture; the other steps change
    // the size. With radius 8, the 9 rows of 50 x 9 are fewer than the 17 taps, so one sum can
    // clamp at both edges.
    const int sizes[][2] = {{kSize, kSize}, {23, 41}, {23, 41}, {50, 9}, {kSize, kSize}};
    for (const auto& size : sizes) {
        FloatImage in(size[0], size[1]);
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[0]; ++x)
                in.set(x, y, float((x * 7 + y * 3) % 11) / 10.0f, x < size[0] / 2 ? 1.0f : 0.0f, 0.5f,
                       float(y % 4) / 3.0f);
        const Difference d = Compare(blur(render, in, 1.0f), ConvolveOnCpu(in, kernel.texelWeights()));
        EXPECT_LT(d.max, 1e-5) << size[0] << " x " << size[1];

        // The size is asked of GL itself, because a scratch texture left at an earlier size need
        // not show in the pixels.
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, render.scratchTexture());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(width, size[0]);
        EXPECT_EQ(height, size[1]);
    }
}
