// The blend pass against the blend formulas worked out on the CPU.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "GLTestSupport.h"
#include "Renderers/BlendRender.h"

using namespace RendererTests;
using namespace Tamrel::UnitTest;

namespace {

struct Straight {
    double r, g, b, a;
};

double BlendChannel(BlendMode mode, double base, double blend)
{
    switch (mode) {
    case BlendModeMultiply:
        return base * blend;
    case BlendModeAdd:
        return std::min(base + blend, 1.0);
    case BlendModeLighten:
        return std::max(blend, base);
    case BlendModeScreen:
        return 1.0 - (1.0 - base) * (1.0 - blend);
    case BlendModeOverlay:
        return base < 0.5 ? 2.0 * base * blend : 1.0 - 2.0 * (1.0 - base) * (1.0 - blend);
    }
    return 0.0;
}

// The premultiplied RGBA the pass leaves for a straight layer colour and a
// straight glow colour of alpha glow.a.
std::array<double, 4> Expected(BlendMode mode, const Straight& origin, const Straight& glow)
{
    if (glow.a < 0.0001)
        return {origin.r * origin.a, origin.g * origin.a, origin.b * origin.a, origin.a};
    const double baseA = std::min(origin.a, glow.a);
    const double f = glow.a + baseA * (1.0 - glow.a);
    const double base[3] = {origin.r, origin.g, origin.b};
    const double src[3] = {glow.r, glow.g, glow.b};
    std::array<double, 4> out{};
    for (int c = 0; c < 3; ++c) {
        const double colour = (1.0 - glow.a / f) * base[c] +
                              (glow.a / f) * ((1.0 - baseA) * src[c] + baseA * BlendChannel(mode, base[c], src[c]));
        out[size_t(c)] = base[c] * origin.a * (1.0 - glow.a) + colour * glow.a;
    }
    out[3] = origin.a * (1.0 - glow.a) + glow.a;
    return out;
}

// The four texels of a case lie in a 2 x 2 image, texel i at column i % 2 of
// row i / 2, so a pass that flips either axis reads another texel's inputs.
class BlendRenderGL : public GLTest {
protected:
    static const int kTexels = 4;
    static const int kSide = 2;

    void SetUp() override { beginFrame(kSide, kSide); }

    static int column(int i) { return i % kSide; }
    static int row(int i) { return i / kSide; }

    // Draws the layer texels (straight) under the glow texels (straight,
    // premultiplied on upload) and reads the result.
    FloatImage draw(BlendRender& render, BlendMode mode, const Straight* layer, const Straight* glow)
    {
        FloatImage base(kSide, kSide), blend(kSide, kSide);
        for (int i = 0; i < kTexels; ++i) {
            base.set(column(i), row(i), float(layer[i].a), float(layer[i].r), float(layer[i].g), float(layer[i].b));
            blend.set(column(i), row(i), float(glow[i].r * glow[i].a), float(glow[i].g * glow[i].a),
                      float(glow[i].b * glow[i].a), float(glow[i].a));
        }
        const GLuint baseTexture = makeTexture(base);
        const GLuint blendTexture = makeTexture(blend);
        const GLuint target = makeTarget(kSide, kSide);
        GLMainFrameBuffer* frameBuffer = GLMainFrameBuffer::mainFrameBuffer();
        frameBuffer->pushNormalRenderContext(target, Vec2(kSide, kSide), 0);
        render.draw(baseTexture, blendTexture, mode, 1.0f, 1.0f);
        frameBuffer->popNormalRenderContext();
        glDisable(GL_BLEND);
        return readTexture(target, kSide, kSide);
    }

    const float* at(const FloatImage& out, int i) const { return out.at(column(i), row(i)); }

    void check(BlendMode mode, const Straight* layer, const Straight* glow, const FloatImage& out)
    {
        for (int i = 0; i < kTexels; ++i) {
            const std::array<double, 4> expected = Expected(mode, layer[i], glow[i]);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(at(out, i)[c], expected[size_t(c)], 2e-6) << "mode " << mode << " texel " << i
                                                                      << " channel " << c;
        }
    }
};

} // namespace

TEST_F(BlendRenderGL, FiveModesOnAnOpaqueLayer)
{
    // Channels on both sides of Overlay's switch at 0.5 and sums above 1.
    const Straight layer[kTexels] = {
        {0.3, 0.6, 0.8, 1.0}, {0.5, 0.49, 0.9, 1.0}, {0.1, 0.2, 0.3, 1.0}, {0.7, 0.7, 0.2, 1.0}};
    const Straight glow[kTexels] = {
        {0.7, 0.4, 0.2, 0.6}, {0.9, 0.8, 0.6, 1.0}, {0.5, 0.5, 0.5, 0.25}, {0.2, 0.9, 0.4, 0.0}};
    BlendRender render;
    for (int m = 0; m < 5; ++m) {
        const BlendMode mode = BlendMode(m);
        const FloatImage out = draw(render, mode, layer, glow);
        check(mode, layer, glow, out);
        for (int i = 0; i < kTexels; ++i)
            EXPECT_NEAR(at(out, i)[3], 1.0, 1e-6);
        EXPECT_EQ(render.mode(), mode);
    }
    // Add is clamped per channel: 0.5 + 0.9 on red of texel 1.
    EXPECT_NEAR(BlendChannel(BlendModeAdd, 0.5, 0.9), 1.0, 0.0);
}

TEST_F(BlendRenderGL, SemiTransparentLayerStaysPremultiplied)
{
    const Straight layer[kTexels] = {
        {0.8, 0.4, 0.2, 0.5}, {0.2, 0.6, 1.0, 0.25}, {0.8, 0.4, 0.2, 0.5}, {0.0, 0.0, 0.0, 0.0}};
    // No glow on the first two texels: the layer must come out as it came in.
    const Straight glow[kTexels] = {
        {0.0, 0.0, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.00005}, {0.6, 0.3, 0.9, 0.4}, {0.6, 0.3, 0.9, 0.4}};
    BlendRender render;
    const FloatImage out = draw(render, BlendModeScreen, layer, glow);
    check(BlendModeScreen, layer, glow, out);
    EXPECT_NEAR(at(out, 0)[0], 0.4, 1e-6);
    EXPECT_NEAR(at(out, 0)[3], 0.5, 1e-6);
    EXPECT_NEAR(at(out, 1)[2], 0.25, 1e-6);
    // Un-premultiplied, a glow over a transparent texel is the glow itself.
    EXPECT_NEAR(at(out, 3)[0] / at(out, 3)[3], 0.6, 1e-5);
}
