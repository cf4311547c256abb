// The fast blur's two-texture mix and its resampling into a new texture,
// against the same arithmetic on the CPU.
#include <cmath>

#include "FinalRender.h"
#include "MixRender.h"
#include "renderers/GLTestSupport.h"

using namespace RendererTests;
using Tamrel::UnitTest::FinalRender;
using Tamrel::UnitTest::Vec2;

namespace {

class IstrelPasses : public GLTest {
protected:
    // The four channels are checked without stopping, so a failure lists each wrong value with its
    // position. The bound of 1e-5 suits float textures; 8-bit steps of 1/255 could not meet it.
    static void expectNear(const FloatImage& got, int x, int y, const float want[4], const char* what)
    {
        const float* t = got.at(x, y);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(t[c], want[c], 1e-5) << what << " at (" << x << ", " << y << ") channel " << c;
    }
};

TEST_F(IstrelPasses, MixSwapsTheFirstByFixChannelAndBlendsTheSecondByFactor)
{
    const int w = 5, h = 3;
    FloatImage first(w, h), second(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The channels follow different ramps in x and y, so a wrong channel order or a
            // flipped axis changes the numbers. At (0, 0) the texel is 0, 0.2, 0.9, 0.3.
            first.set(x, y, 0.1f * x, 0.2f + 0.1f * y, 0.9f - 0.1f * x, 0.3f + 0.05f * (x + y));
            second.set(x, y, 0.7f, 0.05f * x, 0.15f * y, 1.0f - 0.1f * x);
        }
    }
    const GLuint a = makeTexture(first), b = makeTexture(second), target = makeTarget(w, h);

    FinalRender render;
    struct Case {
        float fixChannel, factor;
    };
    // In order: the first picture as it is, the first swapped, the second alone, the swapped first
    // with a quarter of the second, and both factors between their ends.
    const Case cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 0.25f}, {0.5f, 0.6f}};
    for (const Case& c : cases) {
        GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
        frameBuffer->pushNormalRenderContext(target, Vec2(w, h), 0);
        // The draw has to sit between the push and the pop, which bracket rendering into the
        // target. The target is reused from case to case, so the draw must replace what the case
        // before left there.
        render.mixRender().draw(render.quad(), a, b, c.fixChannel, c.factor);
        frameBuffer->popNormalRenderContext();

        const FloatImage out = readTexture(target, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float* p = first.at(x, y);
                const float swapped[4] = {p[1], p[2], p[3], p[0]};
                float want[4];
                for (int k = 0; k < 4; ++k) {
                    // For the last case at (0, 0) the first channel goes half way from 0 to 0.2,
                    // which is 0.1. With 0.7 from the second picture the result is 0.4 * 0.1 + 0.6
                    // * 0.7 = 0.46.
                    const float base = p[k] + (swapped[k] - p[k]) * c.fixChannel;
                    want[k] = (1.0f - c.factor) * base + c.factor * second.at(x, y)[k];
                }
                expectNear(out, x, y, want, "mix");
            }
        }
    }
}

TEST_F(IstrelPasses, CreateMipmapBoxesAHalfSizeCopyIntoANewFloatTexture)
{
    // A 2x reduction reads the centre between four texels: their average.
    const int w = 8, h = 6;
    FloatImage input(w, h);   // the host's order: alpha first, straight colour
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            input.set(x, y, float((x * 3 + y * 5) % 7) / 6.0f, 0.1f * x, 0.15f * y, float((x + y) % 2));
    const GLuint source = makeTexture(input);

    FinalRender render;
    // The sign selects the treatment of the source: positive for a host layer that needs
    // reordering and premultiplying, negative for texels averaged without conversion.
    for (float multiplier : {1.0f, -1.0f}) {
        const GLuint made = render.createMipmap(source, multiplier, Vec2(w / 2, h / 2));
        ASSERT_NE(made, 0u);
        GLint width = 0, height = 0, format = 0;
        glBindTexture(GL_TEXTURE_2D, made);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(width, w / 2);
        EXPECT_EQ(height, h / 2);
        EXPECT_EQ(GLenum(format), GL_RGBA32F);

        const FloatImage out = readTexture(made, w / 2, h / 2);
        // The texture made by the call belongs to the test, which deletes it once the pixels have
        // been read back.
        glDeleteTextures(1, &made);
        for (int y = 0; y < h / 2; ++y) {
            for (int x = 0; x < w / 2; ++x) {
                float want[4] = {0, 0, 0, 0};
                for (int j = 0; j < 2; ++j) {
                    for (int i = 0; i < 2; ++i) {
                        const float* t = input.at(2 * x + i, 2 * y + j);
                        // A host layer becomes premultiplied RGBA; other
                        // texels are taken as they are.
                        const float texel[4] = {t[1] * t[0], t[2] * t[0], t[3] * t[0], t[0]};
                        // Colour is multiplied by alpha before averaging, and the order matters.
                        // In the first 2x2 block the alphas are 0, 3/6, 5/6 and 1/6 and the reds
                        // 0, 0.1, 0, 0.1, so the premultiplied average is 0.0167; averaging first
                        // would give 0.05 * 0.375 = 0.0188.
                        for (int k = 0; k < 4; ++k)
                            want[k] += 0.25f * (multiplier > 0 ? texel[k] : t[k]);
                    }
                }
                expectNear(out, x, y, want, multiplier > 0 ? "host layer" : "ready texels");
            }
        }
    }
}

} // namespace
