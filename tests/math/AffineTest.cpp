/*
 * Pins down the 2D affine matrix: its storage layout, the order in which products apply, when an
 * inverse exists and how close two matrices must be to count as equal. Points with hand-computed
 * images fix the conventions first; the later cases then compare whole matrices through
 * operator==, and so lean on the tolerance that the last test brackets.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Math/Affine.h"

using namespace Tamrel::UnitTest;

namespace {

void expectMaps(const Affine& m, Vec2 from, Vec2 to, double tolerance)
{
    const Vec2 mapped = m.getTransform(from);
    EXPECT_NEAR(mapped.x, to.x, tolerance);
    EXPECT_NEAR(mapped.y, to.y, tolerance);
}

TEST(Affine, StorageIsRowWiseWhileArgumentsAreColumnWise)
{
    const Affine m(1, 2, 3, 4, 5, 6); // a, b, c, d, e, f
    // Each stored row yields one output coordinate: x' = a*x + c*y + e, then y' = b*x + d*y + f.
    const double expected[6] = {1, 3, 5, 2, 4, 6}; // a, c, e, b, d, f
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.data()[i], expected[i]);
    EXPECT_EQ(m.a(), 1);
    EXPECT_EQ(m.b(), 2);
    EXPECT_EQ(m.c(), 3);
    EXPECT_EQ(m.f(), 6);
    double x = 1, y = 1;
    // Both coordinates are overwritten in place, so y must be computed from the old x: reusing the
    // new x of 9 would give 28 instead of 12.
    m.transform(x, y);
    EXPECT_EQ(x, 1 + 3 + 5);
    EXPECT_EQ(y, 2 + 4 + 6);
    double outX = 0, outY = 0;
    m.transform(2.0, 0.0, &outX, &outY);
    EXPECT_EQ(outX, 7);
    EXPECT_EQ(outY, 10);

    const Affine zero(false);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(zero.data()[i], 0.0);
    EXPECT_TRUE(Affine() == Affine(true));
}

TEST(Affine, LayerTransformPlacesTheAnchorOnThePosition)
{
    Affine m;
    m.set(Vec2(10, 20), Vec2(100, 200), Vec2(2, 3), 0);
    EXPECT_EQ(m.a(), 2);
    EXPECT_EQ(m.b(), 0);
    EXPECT_EQ(m.c(), 0);
    // The comparison with 0 above also accepts negative zero; signbit is what pins the sign.
    EXPECT_TRUE(std::signbit(m.c()));
    EXPECT_EQ(m.d(), 3);
    // The offset is position minus scaled anchor: 100 - 2 * 10 = 80, and 200 - 3 * 20 = 140 for f.
    EXPECT_EQ(m.e(), 80);
    EXPECT_EQ(m.f(), 140);
    EXPECT_EQ(m.getTransform(Vec2(10, 20)), Vec2(100, 200));

    Affine turned;
    turned.set(Vec2(5, 5), Vec2(50, 60), Vec2(1, 1), 90);
    // One unit right of the anchor lands one unit further along y, so positive angles turn x
    // towards y. The tolerance absorbs the cosine of 90 degrees not being exactly zero.
    expectMaps(turned, Vec2(6, 5), Vec2(50, 61), 1e-12);
    expectMaps(turned, Vec2(5, 5), Vec2(50, 60), 1e-12);
}

TEST(Affine, MultiplyAppliesAfterPremultiplyBefore)
{
    Affine translation, scale;
    translation.setTranslate(1, 0);
    scale.setScale(2, 2);

    Affine after = scale;
    after.multiply(translation); // scale first, then translate
    EXPECT_EQ(after.getTransform(Vec2(1, 0)), Vec2(3, 0));
    Affine before = scale;
    before.premultiply(translation); // translate first, then scale
    EXPECT_EQ(before.getTransform(Vec2(1, 0)), Vec2(4, 0));

    // Elementary right products equal premultiply with the elementary matrix.
    Affine base;
    // Uneven scale, rotation and offset together keep the base from commuting with the factors, so
    // a product taken in the wrong order would show.
    base.set(Vec2(3, -1), Vec2(7, 2), Vec2(1.5, 0.5), 30);
    struct Case { const char* name; Affine viaMethod; Affine factor; };
    Affine t = base, s = base, r = base, kx = base, ky = base;
    t.translate(4, -3);
    s.scale(2, 0.25);
    r.rotate(-40);
    kx.skewX(20);
    ky.skewY(-15);
    Affine tf, sf, rf, kxf, kyf;
    tf.setTranslate(4, -3);
    sf.setScale(2, 0.25);
    rf.setRotate(-40);
    kxf.setSkewX(20);
    kyf.setSkewY(-15);
    const Case cases[] = {{"translate", t, tf}, {"scale", s, sf}, {"rotate", r, rf},
                          {"skewX", kx, kxf}, {"skewY", ky, kyf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Affine expected = base;
        expected.premultiply(c.factor);
        EXPECT_TRUE(c.viaMethod == expected);
    }

    // The product may use the transform itself as the other operand.
    Affine squared = base;
    // Writing results straight into the operand would corrupt elements still to be read, so the
    // outcome is compared with a product taken from a separate copy.
    squared.multiply(squared);
    Affine squaredExpected = base;
    squaredExpected.multiply(Affine(base));
    EXPECT_TRUE(squared == squaredExpected);
}

TEST(Affine, SingularThresholdIsAbsolute)
{
    struct Case { const char* name; Affine m; bool invertible; };
    // The limit applies to the determinant itself, whatever the matrix's scale: a uniform 1e-4 has
    // determinant 1e-8 and is refused although mathematically invertible. Exactly 1e-6 in either
    // sign still passes.
    const Case cases[] = {
        {"det 5e-7", Affine(5e-7, 0, 0, 1, 3, 4), false},
        {"det exactly 1e-6", Affine(1e-6, 0, 0, 1, 3, 4), true},
        {"det exactly -1e-6", Affine(-1e-6, 0, 0, 1, 3, 4), true},
        {"tiny uniform scale", Affine(1e-4, 0, 0, 1e-4, 0, 0), false},
        {"all zero", Affine(false), false},
        {"rotation", Affine(0, 1, -1, 0, 2, 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recognisable values show whether a refused inversion wrote anything to its output.
        const Affine marker(9, 8, 7, 6, 5, 4);
        Affine out = marker;
        EXPECT_EQ(c.m.inverse(out), c.invertible);
        if (c.invertible) {
            Affine product = c.m;
            product.multiply(out);
            EXPECT_TRUE(product == Affine(true));
            EXPECT_TRUE(c.m.getInverse() == out);
        } else {
            EXPECT_TRUE(out == marker); // untouched
            // getInverse has no failure flag; a singular matrix yields the identity, so callers
            // who must know use inverse.
            EXPECT_TRUE(c.m.getInverse() == Affine(true));
        }
    }

    Affine self(0, 2, -2, 0, 1, 1);
    // Taken before the next line overwrites self with its own inverse.
    const Affine expected = self.getInverse();
    EXPECT_TRUE(self.inverse(self));
    EXPECT_TRUE(self == expected);
}

TEST(Affine, AverageScaleAndEquality)
{
    EXPECT_EQ(Affine(true).averageScale(), 1.0);
    Affine scale;
    scale.setScale(2, 4);
    EXPECT_EQ(scale.averageScale(), 3.0);
    scale.setScale(1.23456, 1.23456);
    // This is 1.23456 rounded to single precision, so the average passes through a float even
    // though the matrix holds doubles.
    EXPECT_EQ(scale.averageScale(), 1.2345999479293823);

    // These two lines bracket the equality tolerance: an element may be off by 1e-12 but not by
    // 2e-12.
    EXPECT_TRUE(Affine(1, 0, 0, 1, 1e-12, 0) == Affine(true));
    EXPECT_FALSE(Affine(1, 0, 0, 1, 2e-12, 0) == Affine(true));
}

} // namespace
