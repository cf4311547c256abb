// The distance field of half-planes and a rectangle: texel distances exact
// to float precision, mirrored shapes giving mirrored fields.
#include <algorithm>
#include <cmath>

#include "GLTestSupport.h"
#include "Renderers/DistanceField.h"

using namespace RendererTests;
using namespace Tamrel::UnitTest;

namespace {

const int kWidth = 32;
const int kHeight = 24;

// A layer (host ARGB) that is opaque white where `opaque` says, else clear.
template <typename Opaque>
FloatImage Layer(Opaque opaque)
{
    FloatImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (opaque(x, y))
                image.set(x, y, 1.0f, 1.0f, 1.0f, 1.0f);
    return image;
}

class DistanceFieldGL : public GLTest {
protected:
    void SetUp() override { beginFrame(kWidth, kHeight); }

    FloatImage heights(DistanceField& field, const FloatImage& layer, double distance, int levels = 5)
    {
        const GLuint source = makeTexture(layer);
        field.draw(source, Vec2(kWidth, kHeight), 1, levels, distance, 0.0, 0.0, Vec2(0, 0));
        return readTexture(field.readTexture(), field.getMapSize().x, field.getMapSize().y);
    }
};

} // namespace

TEST_F(DistanceFieldGL, HalfPlanesAndTheirMirrorImages)
{
    DistanceField field;
    // Opaque right of x = 16, and its mirror image opaque left of it.
    const FloatImage right = heights(field, Layer([](int x, int) { return x >= 16; }), 1.0);
    const FloatImage left = heights(field, Layer([](int x, int) { return x < 16; }), 1.0);
    // Opaque above y = 10, and below y = 14 (its mirror about the middle row).
    const FloatImage top = heights(field, Layer([](int, int y) { return y >= 10; }), 1.0);
    const FloatImage bottom = heights(field, Layer([](int, int y) { return y < kHeight - 10; }), 1.0);

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Distance from the texel centre to the centre of the nearest
            // transparent texel.
            const float expectedRight = x >= 16 ? float(x - 15) : 0.0f;
            EXPECT_NEAR(right.at(x, y)[0], expectedRight, 1e-5) << x << "," << y;
            EXPECT_NEAR(left.at(kWidth - 1 - x, y)[0], expectedRight, 1e-5) << x << "," << y;
            EXPECT_EQ(right.at(x, y)[3], 1.0f);

            const float expectedTop = y >= 10 ? float(y - 9) : 0.0f;
            EXPECT_NEAR(top.at(x, y)[0], expectedTop, 1e-5) << x << "," << y;
            EXPECT_NEAR(bottom.at(x, kHeight - 1 - y)[0], expectedTop, 1e-5) << x << "," << y;
        }
    }
}

TEST_F(DistanceFieldGL, RectangleFieldIsExactAndMirrorsWithTheShape)
{
    // An opaque rectangle placed off centre; where two transparent texels are
    // about equally near, the choice must not lean to one side.
    auto inside = [](int x, int y) { return x >= 5 && x <= 22 && y >= 4 && y <= 16; };
    DistanceField field;
    const FloatImage shape = heights(field, Layer(inside), 1.0);
    const FloatImage mirroredX = heights(field, Layer([&](int x, int y) { return inside(kWidth - 1 - x, y); }), 1.0);
    const FloatImage mirroredY =
        heights(field, Layer([&](int x, int y) { return inside(x, kHeight - 1 - y); }), 1.0);

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The nearest transparent texel centre, found by brute force.
            double best = 1e30;
            for (int sy = 0; sy < kHeight; ++sy)
                for (int sx = 0; sx < kWidth; ++sx)
                    if (!inside(sx, sy))
                        best = std::min(best, std::hypot(double(sx - x), double(sy - y)));
            EXPECT_NEAR(shape.at(x, y)[0], best, 1e-5) << x << "," << y;
            EXPECT_NEAR(mirroredX.at(kWidth - 1 - x, y)[0], shape.at(x, y)[0], 1e-5) << x << "," << y;
            EXPECT_NEAR(mirroredY.at(x, kHeight - 1 - y)[0], shape.at(x, y)[0], 1e-5) << x << "," << y;
        }
    }
}

TEST_F(DistanceFieldGL, DistanceScalesHeightsAndZeroStaysFinite)
{
    DistanceField field;
    const FloatImage layer = Layer([](int x, int) { return x >= 16; });
    const FloatImage half = heights(field, layer, 4.0);
    EXPECT_FLOAT_EQ(half.at(19, 3)[0], 1.0f);   // 4 texels in, distance 4

    const FloatImage zero = heights(field, layer, 0.0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float h = zero.at(x, y)[0];
            EXPECT_TRUE(std::isfinite(h)) << x << "," << y;
            if (x < 16)
                EXPECT_EQ(h, 0.0f) << x << "," << y;
            else
                EXPECT_GT(h, 0.0f) << x << "," << y;
        }
    }
}

TEST_F(DistanceFieldGL, ScaleAndLevelsAreClampedAndMapSizeRoundsUp)
{
    DistanceField field;
    const GLuint source = makeTexture(Layer([](int x, int) { return x >= 16; }));
    field.draw(source, Vec2(kWidth - 1, kHeight - 1), 9, 0, 4.0, 0.0, 0.0, Vec2(0, 0));
    EXPECT_EQ(field.getScale(), 4);
    EXPECT_EQ(field.getLevels(), 1);
    EXPECT_EQ(field.getMapSize(), Vec2i(8, 6));
    EXPECT_DOUBLE_EQ(field.getDistLimit(), 1.0);

    // An empty layer still gets a one-texel map.
    field.draw(source, Vec2(0, 0), 1, 4, 1.0, 0.0, 0.0, Vec2(0, 0));
    EXPECT_EQ(field.getMapSize(), Vec2i(1, 1));
}

TEST_F(DistanceFieldGL, SmoothingBlursTheHeights)
{
    DistanceField field;
    const GLuint source = makeTexture(Layer([](int x, int) { return x >= 16; }));
    field.draw(source, Vec2(kWidth, kHeight), 1, 5, 1.0, 2.0, 0.0, Vec2(0, 0));
    const FloatImage smooth = readTexture(field.readTexture(), kWidth, kHeight);
    // Deep inside, a linear ramp is kept by a symmetric kernel.
    EXPECT_NEAR(smooth.at(24, 12)[0], 9.0f, 1e-4);
    // At the edge the kink is rounded: above the raw 0 outside.
    EXPECT_GT(smooth.at(15, 12)[0], 0.0f);
    EXPECT_NEAR(smooth.at(24, 12)[3], 1.0f, 1e-5);
}
