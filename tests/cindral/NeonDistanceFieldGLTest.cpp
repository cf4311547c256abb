// The neon's distance map of half-planes and rectangles: inner and outer
// distances exact in texels, mirrored shapes giving mirrored maps, the 0.9
// alpha threshold, layers without seeds, smoothing, and the textures' reuse.
#include <algorithm>
#include <cmath>
#include <functional>

#include "DistanceField.h"
#include "renderers/GLTestSupport.h"

using namespace RendererTests;
using Tamrel::UnitTest::DistanceField;
using Tamrel::UnitTest::Vec2;
using Tamrel::UnitTest::Vec2i;

namespace {

const int kWidth = 32;
const int kHeight = 24;

using Shape = std::function<bool(int, int)>;

// A layer (host ARGB, texture red = alpha) that is opaque white where
// `opaque` says, else clear.
FloatImage Layer(const Shape& opaque)
{
    FloatImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (opaque(x, y))
                image.set(x, y, 1.0f, 1.0f, 1.0f, 1.0f);
    return image;
}

// What the map holds for a distance in texels: d / limit gamma-encoded,
// squared.
double Encoded(double texels, double limit)
{
    const double e = std::pow(texels / limit, 1.0 / 2.2);
    return e * e;
}

// Distance from texel (x, y) to the nearest texel centre that is a seed.
double NearestSeed(const Shape& isSeed, int x, int y)
{
    double best = 1e30;
    for (int sy = 0; sy < kHeight; ++sy)
        for (int sx = 0; sx < kWidth; ++sx)
            if (isSeed(sx, sy))
                best = std::min(best, std::hypot(double(sx - x), double(sy - y)));
    return best;
}

class NeonDistanceFieldGL : public GLTest {
protected:
    void SetUp() override { beginFrame(kWidth, kHeight); }

    FloatImage map(DistanceField& field, const FloatImage& layer, DistanceField::Type type, double distance,
                   double blur = 0.0, int levels = 5)
    {
        const GLuint source = makeTexture(layer);
        field.draw(source, Vec2(kWidth, kHeight), 1, levels, type, distance, blur);
        return readTexture(field.readTexture(), field.getMapSize().x, field.getMapSize().y);
    }
};

const double kDistance = 40.0;

} // namespace

TEST_F(NeonDistanceFieldGL, HalfPlanesMeasureInsideAndOutsideExactly)
{
    DistanceField field;
    const Shape right = [](int x, int) { return x >= 16; };
    const Shape left = [](int x, int) { return x < kWidth - 16; };   // the mirror image
    const FloatImage inner = map(field, Layer(right), DistanceField::InnerDistance, kDistance);
    const FloatImage innerMirrored = map(field, Layer(left), DistanceField::InnerDistance, kDistance);
    const FloatImage outer = map(field, Layer(right), DistanceField::OuterDistance, kDistance);
    const FloatImage outerMirrored = map(field, Layer(left), DistanceField::OuterDistance, kDistance);

    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Inside: to the centre of the nearest texel that is not opaque.
            const double wantInner = Encoded(x >= 16 ? x - 15 : 0, kDistance);
            // Outside: to the centre of the nearest opaque texel.
            const double wantOuter = Encoded(x < 16 ? 16 - x : 0, kDistance);
            EXPECT_NEAR(inner.at(x, y)[0], wantInner, 2e-6) << x << "," << y;
            EXPECT_NEAR(innerMirrored.at(kWidth - 1 - x, y)[0], wantInner, 2e-6) << x << "," << y;
            EXPECT_NEAR(outer.at(x, y)[0], wantOuter, 2e-6) << x << "," << y;
            EXPECT_NEAR(outerMirrored.at(kWidth - 1 - x, y)[0], wantOuter, 2e-6) << x << "," << y;
        }
}

TEST_F(NeonDistanceFieldGL, RectangleMapsAreExactAndMirrorWithTheShape)
{
    // Off centre, so that ties between equally near seeds would show a lean.
    const Shape inside = [](int x, int y) { return x >= 5 && x <= 22 && y >= 4 && y <= 16; };
    const Shape mirroredX = [&](int x, int y) { return inside(kWidth - 1 - x, y); };
    const Shape mirroredY = [&](int x, int y) { return inside(x, kHeight - 1 - y); };
    const Shape outside = [&](int x, int y) { return !inside(x, y); };

    for (DistanceField::Type type : {DistanceField::InnerDistance, DistanceField::OuterDistance}) {
        SCOPED_TRACE(type == DistanceField::InnerDistance ? "inner" : "outer");
        DistanceField field;
        const FloatImage shape = map(field, Layer(inside), type, kDistance);
        const FloatImage flippedX = map(field, Layer(mirroredX), type, kDistance);
        const FloatImage flippedY = map(field, Layer(mirroredY), type, kDistance);
        const Shape& seeds = type == DistanceField::InnerDistance ? outside : inside;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double want = Encoded(NearestSeed(seeds, x, y), kDistance);
                EXPECT_NEAR(shape.at(x, y)[0], want, 2e-6) << x << "," << y;
                EXPECT_NEAR(flippedX.at(kWidth - 1 - x, y)[0], shape.at(x, y)[0], 2e-6) << x << "," << y;
                EXPECT_NEAR(flippedY.at(x, kHeight - 1 - y)[0], shape.at(x, y)[0], 2e-6) << x << "," << y;
            }
    }
}

TEST_F(NeonDistanceFieldGL, AlphaOfExactlyPointNineCountsAsOpaque)
{
    // Columns 10 and 11 at alpha 0.9 and 0.89, everything else clear.
    FloatImage layer(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        layer.set(10, y, 0.9f, 1.0f, 1.0f, 1.0f);
        layer.set(11, y, 0.89f, 1.0f, 1.0f, 1.0f);
    }
    DistanceField field;
    const FloatImage outer = map(field, layer, DistanceField::OuterDistance, kDistance);
    EXPECT_EQ(outer.at(10, 5)[0], 0.0f);   // a seed: opaque
    EXPECT_NEAR(outer.at(11, 5)[0], Encoded(1, kDistance), 2e-6);
    EXPECT_NEAR(outer.at(14, 5)[0], Encoded(4, kDistance), 2e-6);

    // For the inner distance only column 10 is inside the shape.
    const FloatImage inner = map(field, layer, DistanceField::InnerDistance, kDistance);
    EXPECT_NEAR(inner.at(10, 5)[0], Encoded(1, kDistance), 2e-6);
    EXPECT_EQ(inner.at(11, 5)[0], 0.0f);
}

TEST_F(NeonDistanceFieldGL, LayersWithoutSeedsMeasureToTheFarPoint)
{
    struct Row {
        const char* what;
        DistanceField::Type type;
        bool opaque;
    } rows[] = {{"inner distance of a fully opaque layer", DistanceField::InnerDistance, true},
                {"outer distance of a fully clear layer", DistanceField::OuterDistance, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DistanceField field;
        const bool opaque = row.opaque;
        const FloatImage m = map(field, Layer([opaque](int, int) { return opaque; }), row.type, kDistance);
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; x += 5) {
                const double far = std::hypot(999999.0 - (x + 0.5), 999999.0 - (y + 0.5));
                EXPECT_NEAR(m.at(x, y)[0], Encoded(far, kDistance), Encoded(far, kDistance) * 1e-5) << x << "," << y;
            }
    }
}

TEST_F(NeonDistanceFieldGL, SmoothingBlursTheEncodedDistanceAndSquaresIt)
{
    DistanceField field;
    const Shape right = [](int x, int) { return x >= 8; };
    const FloatImage exact = map(field, Layer(right), DistanceField::InnerDistance, kDistance, 0.5);
    const FloatImage smooth = map(field, Layer(right), DistanceField::InnerDistance, kDistance, 1.0);
    for (int x = 0; x < kWidth; ++x) {
        // The ending leaves (B*B, B*B, B, B) for the blurred B.
        const float* t = smooth.at(x, 12);
        EXPECT_NEAR(t[0], t[3] * t[3], 1e-6) << x;
        EXPECT_NEAR(t[2], t[3], 1e-6) << x;
    }
    // Away from the edge the blur keeps the slowly bending encoded distance:
    // the map means the same with and without smoothing.
    for (int x = 14; x < 26; ++x)
        EXPECT_NEAR(smooth.at(x, 12)[0], exact.at(x, 12)[0], 2e-3) << x;
    // At the edge the kink is rounded: above the exact 0 outside.
    EXPECT_GT(smooth.at(7, 12)[0], 0.0f);
    EXPECT_EQ(exact.at(7, 12)[0], 0.0f);
}

TEST_F(NeonDistanceFieldGL, ArgumentsAreClampedAndTexturesRecreatedOnlyForANewSize)
{
    DistanceField field;
    const GLuint source = makeTexture(Layer([](int x, int) { return x >= 16; }));

    field.draw(source, Vec2(kWidth - 1, kHeight - 1), 9, 0, DistanceField::OuterDistance, 8.0, 0.0);
    EXPECT_EQ(field.getScale(), 4);
    EXPECT_EQ(field.getLevels(), 1);
    EXPECT_EQ(field.getMapSize(), Vec2i(8, 6));
    EXPECT_DOUBLE_EQ(field.getDistLimit(), 2.0);
    const GLuint first[2] = {field.readTexture(), field.writeTexture()};

    // The same size again keeps both textures.
    field.draw(source, Vec2(kWidth - 1, kHeight - 1), 4, 11, DistanceField::OuterDistance, 8.0, 0.0);
    EXPECT_EQ(field.getLevels(), 10);
    EXPECT_TRUE((field.readTexture() == first[0] && field.writeTexture() == first[1]) ||
                (field.readTexture() == first[1] && field.writeTexture() == first[0]));

    // Another quality makes new ones and deletes the old.
    field.draw(source, Vec2(kWidth, kHeight), 2, 4, DistanceField::OuterDistance, 8.0, 0.0);
    EXPECT_EQ(field.getMapSize(), Vec2i(16, 12));
    EXPECT_FALSE(glIsTexture(first[0]) == GL_TRUE);
    EXPECT_FALSE(glIsTexture(first[1]) == GL_TRUE);

    // A distance of 0 still gives finite values, 0 at the seeds.
    field.draw(source, Vec2(kWidth, kHeight), 1, 5, DistanceField::OuterDistance, 0.0, 0.0);
    const FloatImage m = readTexture(field.readTexture(), kWidth, kHeight);
    for (int x = 0; x < kWidth; ++x) {
        EXPECT_TRUE(std::isfinite(m.at(x, 3)[0])) << x;
        if (x >= 16) {
            EXPECT_EQ(m.at(x, 3)[0], 0.0f) << x;
        }
    }
}
