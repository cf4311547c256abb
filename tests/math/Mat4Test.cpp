/*
 * Checks how Mat4 is built, multiplied, inverted and used for projections and views. Storage runs
 * column by column, so row r, column c sits at index 4 * c + r and a translation at 12 to 14.
 * Expected values come from points worked by hand or from a second route to the same matrix.
 * Bitwise comparison is used where both routes must do the same arithmetic, a tolerance where
 * rounding may differ.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Math/Affine.h"
#include "Math/Mat4.h"
#include "math/MathTestSupport.h"

using namespace Tamrel::UnitTest;
using MathTestSupport::expectNear;
using MathTestSupport::sameBits;
using MathTestSupport::sampleMatrix;

namespace {

// Each value equals its position, so an element read back tells which argument landed there.
const double kSequence[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

Mat4 sequenceMatrix(bool columnMajor)
{
    const double* v = kSequence;
    return Mat4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                v[13], v[14], v[15], columnMajor);
}

TEST(Mat4Construction, BoolGivesIdentityOrAllZero)
{
    const Mat4 zero(false);
    const Mat4 one(true);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(zero[i], 0.0);
        EXPECT_EQ(one[i], (i % 5 == 0) ? 1.0 : 0.0);
    }
}

TEST(Mat4Construction, OrientationOfEveryForm)
{
    Mat4 byRows;
    byRows.set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const Vec4 v0(0, 1, 2, 3), v1(4, 5, 6, 7), v2(8, 9, 10, 11), v3(12, 13, 14, 15);

    // Expected storage element for "value k": by rows puts k at 4 * (k % 4) + k / 4.
    struct Case { const char* name; Mat4 m; bool storageOrder; };
    // The flag has opposite senses: true means storage order for the number and pointer forms, but
    // rows for the Vec4 form. By rows, value 6 (row 1, column 2) lands at 4 * 2 + 1 = 9.
    const Case cases[] = {
        {"16 values, storage order", sequenceMatrix(true), true},
        {"16 values, by rows", sequenceMatrix(false), false},
        {"pointer, storage order", Mat4(kSequence, true), true},
        {"pointer, by rows", Mat4(kSequence, false), false},
        {"set", byRows, false},
        {"Vec4 as rows", Mat4(v0, v1, v2, v3, true), false},
        {"Vec4 as columns", Mat4(v0, v1, v2, v3, false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 16; ++k) {
            const int index = c.storageOrder ? k : 4 * (k % 4) + k / 4;
            EXPECT_EQ(c.m[index], k);
        }
    }
    EXPECT_EQ(sequenceMatrix(false).getRow(0), v0);
    EXPECT_EQ(sequenceMatrix(true).getColumn(0), v0);
    Mat4 transposed;
    sequenceMatrix(true).transpose(transposed);
    EXPECT_TRUE(sameBits(transposed, byRows));
}

TEST(Mat4Products, OutputMayAliasAnInput)
{
    const Mat4 a = sampleMatrix();
    Mat4 b;
    b.setRotation(0.7, 1, 2, 3);
    b.translate(4, -5, 6);
    Mat4 expected;
    Mat4::mult(a, b, expected);

    // Each output element needs a whole row and column of the inputs, so a product that wrote
    // straight into an aliased input would read values it had already replaced.
    Mat4 intoA = a;
    Mat4::mult(intoA, b, intoA);
    EXPECT_TRUE(sameBits(intoA, expected));
    Mat4 intoB = b;
    Mat4::mult(a, intoB, intoB);
    EXPECT_TRUE(sameBits(intoB, expected));
    Mat4 member = a;
    member.mult(b);
    EXPECT_TRUE(sameBits(member, expected));
    EXPECT_TRUE(sameBits(a * b, expected));

    Mat4 squareExpected;
    Mat4::mult(a, a, squareExpected);
    Mat4 square = a;
    Mat4::mult(square, square, square);
    EXPECT_TRUE(sameBits(square, squareExpected));

    // Entry (row 0, column 0) of a x b, summed in increasing k.
    const double e00 = a[0] * b[0] + a[4] * b[1] + a[8] * b[2] + a[12] * b[3];
    // Floating-point addition is not associative, so summing in another order could change the
    // last bit and fail this check.
    EXPECT_TRUE(sameBits(expected[0], e00));
}

TEST(Mat4Products, ElementaryRightProductsMatchFullProducts)
{
    const Mat4 base = sampleMatrix();
    struct Case { const char* name; Mat4 viaMethod; Mat4 factor; };
    Mat4 t = base, s = base, rx = base, r = base;
    t.translate(1.5, -2.25, 3);
    s.scale(2, -3, 0.5);
    rx.rotateX(0.3);
    // The axis has length 2 while rf below uses a unit axis: rotate must ignore the axis length.
    r.rotate(1.1, Vec3(0, 0, 2));
    Mat4 tf, sf, rxf, rf;
    tf.setTranslate(1.5, -2.25, 3);
    sf.setScale(2, -3, 0.5);
    rxf.setXRotation(0.3);
    rf.setRotation(1.1, 0, 0, 1);
    const Case cases[] = {{"translate", t, tf}, {"scale", s, sf}, {"rotateX", rx, rxf}, {"rotate", r, rf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // translate and scale reproduce the product to the bit.
        expectNear(c.viaMethod, base * c.factor, 1e-15);
    }
    EXPECT_TRUE(sameBits(t, base * tf));
}

TEST(Mat4Inverse, InvertsAndMayAliasItsOutput)
{
    Mat4 frustum;
    frustum.setFrustum(-2, 3, -1, 1.5, 0.5, 100);
    Mat4 composed;
    composed.compose(Vec3(5, -6, 7), Quaternion(Vec3(0, 1, 0), 0.8), Vec3(2, 3, 0.5));
    const Mat4 matrices[] = {sampleMatrix(), frustum, composed};
    for (const Mat4& m : matrices) {
        Mat4 inverse;
        ASSERT_TRUE(m.getInverse(inverse));
        expectNear(m * inverse, Mat4(true), 1e-12);
        expectNear(inverse * m, Mat4(true), 1e-12);

        Mat4 inPlace = m;
        EXPECT_TRUE(inPlace.getInverse(inPlace));
        EXPECT_TRUE(sameBits(inPlace, inverse));
    }
    EXPECT_NEAR(composed.determinant(), 3.0, 1e-12); // rotation 1 times scale 2 * 3 * 0.5
    Mat4 inverse;
    sampleMatrix().getInverse(inverse);
    EXPECT_NEAR(sampleMatrix().determinant() * inverse.determinant(), 1.0, 1e-12);
}

TEST(Mat4Inverse, ZeroDeterminantGivesIdentityAndFalse)
{
    Mat4 duplicateRows;
    // Two equal rows of small integers cancel without rounding, so the determinant is an exact 0.
    duplicateRows.set(1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    Mat4 zeroColumn = sampleMatrix();
    zeroColumn.setColumn(2, Vec4());
    const Mat4 singular[] = {Mat4(false), duplicateRows, zeroColumn};
    for (const Mat4& m : singular) {
        EXPECT_EQ(m.determinant(), 0.0);
        // Starts as a non-identity matrix, so the identity found afterwards was written by the
        // failed call. Callers lose the old output on failure, and with an aliased output the
        // input too.
        Mat4 out = sampleMatrix();
        EXPECT_FALSE(m.getInverse(out));
        EXPECT_TRUE(sameBits(out, Mat4(true)));
    }
    Mat4 self(false);
    EXPECT_FALSE(self.getInverse(self));
    EXPECT_TRUE(sameBits(self, Mat4(true)));
}

TEST(Mat4Projection, OrthoTakesTopBeforeBottom)
{
    Mat4 unit;
    // The y limits arrive as top 1, bottom -1, giving element 5 = 2 / (1 - -1) = 1. setFrustum
    // takes bottom first, so the argument order of one must not be carried over to the other.
    unit.setOrtho(-1, 1, 1, -1, 0.5, 10);
    EXPECT_EQ(unit[5], 1.0);
    EXPECT_EQ(unit[13], 0.0);

    // A y-down pixel frame: top 0, bottom 1080.
    Mat4 pixels;
    pixels.setOrtho(0, 1920, 0, 1080, -1, 1);
    struct Case { Vec3 in, out; };
    const Case cases[] = {
        {{0, 0, 1}, {-1, 1, -1}}, {{1920, 1080, -1}, {1, -1, 1}}, {{960, 540, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) expectNear(pixels.multAndProject(c.in), c.out, 1e-15);
}

TEST(Mat4Projection, FrustumAndPerspectiveMapTheirCorners)
{
    const double l = -2, r = 3, b = -1, t = 1.5, n = 0.5, f = 100;
    Mat4 frustum;
    frustum.setFrustum(l, r, b, t, n, f);
    struct Case { Vec3 in, out; };
    // The third point is a far corner: the view widens from near to far by f / n = 200, so x = 3 *
    // 200 = 600 and y = -1 * 200 = -200 at z = -100.
    const Case frustumCases[] = {
        {{l, b, -n}, {-1, -1, -1}},
        {{r, t, -n}, {1, 1, -1}},
        {{r * f / n, b * f / n, -f}, {1, -1, 1}},
    };
    for (const Case& c : frustumCases) expectNear(frustum.multAndProject(c.in), c.out, 1e-12);
    // These two elements make w = -z, so the division by w shrinks what lies further away.
    EXPECT_EQ(frustum[11], -1.0);
    EXPECT_EQ(frustum[15], 0.0);

    Mat4 perspective;
    perspective.setPerspective(M_PI / 2, 2.0, 1, 50); // tan(45 deg) = 1
    // The half height at distance 1 is 1 and the aspect of 2 makes the half width 2, so (2, 1, -1)
    // is the near top right corner.
    expectNear(perspective.multAndProject(Vec3(2, 1, -1)), Vec3(1, 1, -1), 1e-12);
    expectNear(perspective.multAndProject(Vec3(0, 0, -50)), Vec3(0, 0, 1), 1e-12);
}

TEST(Mat4Projection, MultAndProjectDividesByW)
{
    Mat4 m(true);
    m.setRow(3, Vec4(1, 0, 0, 1)); // w = x + 1
    EXPECT_EQ(m.multAndProject(Vec3(1, 2, 3)), Vec3(0.5, 1, 1.5));
    EXPECT_EQ(m.mult(Vec3(1, 2, 3)), Vec3(1, 2, 3)); // no division
    EXPECT_EQ(m * Vec4(1, 2, 3, 1), Vec4(1, 2, 3, 2));
    Mat4 translated;
    translated.setTranslate(10, 20, 30);
    EXPECT_EQ(translated.multWithoutTranslate(Vec3(1, 2, 3)), Vec3(1, 2, 3));
    // The all-zero matrix gives w = 0; the division still happens, so the result is infinite or
    // NaN.
    EXPECT_TRUE(std::isinf(Mat4(false).multAndProject(Vec3(1, 0, 0)).x) ||
                std::isnan(Mat4(false).multAndProject(Vec3(1, 0, 0)).x));
}

TEST(Mat4LookAt, WritesOnlyTheUpperThreeByThree)
{
    struct Case { const char* name; Vec3 eye, target, up; };
    const Case cases[] = {
        {"along z", {0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
        {"oblique", {3, -4, 2}, {1, 1, 1}, {0, 0, 1}},
        {"up parallel to view", {0, 5, 0}, {0, 0, 0}, {0, 1, 0}},
        {"eye on target", {1, 1, 1}, {1, 1, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no zero element in the start matrix, a stray write to the fourth row or column
        // would show. The eye position is not stored there, so a caller who needs it must set it
        // separately.
        Mat4 m = sampleMatrix();
        m.setLookAt(c.eye, c.target, c.up);
        const Mat4 before = sampleMatrix();
        for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(m[i], before[i]) << i;

        Vec3 x, y, z;
        x.setFromMatrixColumn(m, 0);
        y.setFromMatrixColumn(m, 1);
        z.setFromMatrixColumn(m, 2);
        EXPECT_NEAR(x.length(), 1, 1e-15);
        EXPECT_NEAR(x.dot(z), 0, 1e-15);
        EXPECT_NEAR(x.dot(y), 0, 1e-15);
        EXPECT_GT(std::fabs(x.cross(y).dot(z)), 0.5); // never a singular basis
    }

    Mat4 straight(false);
    straight.setLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
    for (int i : {0, 5, 10}) EXPECT_EQ(straight[i], 1.0);
    Mat4 oblique;
    oblique.setLookAt(Vec3(3, -4, 2), Vec3(1, 1, 1), Vec3(0, 0, 1));
    Vec3 z;
    z.setFromMatrixColumn(oblique, 2);
    // The z axis points from target to eye: (3 - 1, -4 - 1, 2 - 1).
    Vec3 expectedZ(2, -5, 1);
    expectedZ.normalize();
    expectNear(z, expectedZ, 1e-15);

    // Degenerate views: a zero direction normalises to unit X, and so does
    // the cross product with an up parallel to the view.
    struct Degenerate { const char* name; Vec3 eye, target, up, x, y, z; };
    // With the eye on the target, z falls back to (1, 0, 0), then x = up cross z = (0, 0, -1) and
    // y = z cross x = (0, 1, 0).
    const Degenerate degenerate[] = {
        {"eye on target", {1, 1, 1}, {1, 1, 1}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"up parallel to view", {0, 5, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    };
    for (const Degenerate& d : degenerate) {
        SCOPED_TRACE(d.name);
        Mat4 m;
        m.setLookAt(d.eye, d.target, d.up);
        Vec3 column;
        column.setFromMatrixColumn(m, 0);
        expectNear(column, d.x, 0);
        column.setFromMatrixColumn(m, 1);
        expectNear(column, d.y, 0);
        column.setFromMatrixColumn(m, 2);
        expectNear(column, d.z, 0);
    }
}

TEST(Mat4Host, HostToGlConversion)
{
    const Mat4 c = Mat4::getHostToGLConversionMatrix(1920, 1080);
    struct Case { Vec3 host, gl; };
    // gl = (x - 960, 540 - y, -z): the origin moves from the top left to the centre, and the units
    // stay pixels.
    const Case cases[] = {
        {{0, 0, 0}, {-960, 540, 0}}, {{960, 540, 0}, {0, 0, 0}}, {{1920, 1080, 10}, {960, -540, -10}},
    };
    for (const Case& k : cases) {
        const Vec3 gl = c.mult(k.host);
        EXPECT_EQ(gl, k.gl);
    }
}

TEST(Mat4Values, EqualityArithmeticAndAffine)
{
    Mat4 a = sampleMatrix();
    Mat4 b = a;
    // A difference of 1e-12 still counts as equal, 2e-12 does not.
    b[7] += 1e-12;
    EXPECT_TRUE(a == b);
    b[7] += 1e-12;
    EXPECT_FALSE(a == b);
    Mat4 withNan = a;
    withNan[3] = std::nan("");
    // Comparisons with NaN come out false, so equality must neither skip an object compared with
    // itself nor test only for a difference that is too large.
    EXPECT_FALSE(withNan == withNan);

    Mat4 restored = a;
    Mat4 other;
    other.setRotation(0.4, 1, 1, 0);
    restored.subtract(other);
    restored.add(other);
    EXPECT_TRUE(restored == a);
    EXPECT_EQ((a + a)[5], 2 * a[5]);
    EXPECT_EQ((a * 3.0)[9], 3 * a[9]);

    Mat4 fromAffine;
    const Affine affine(1, 2, 3, 4, 5, 6);
    // The six values fill elements 0, 1, 4, 5, 12 and 13, and element 10 is 1 as in the identity.
    fromAffine.setWithAffine(affine);
    EXPECT_EQ(fromAffine[0], 1);
    EXPECT_EQ(fromAffine[1], 2);
    EXPECT_EQ(fromAffine[4], 3);
    EXPECT_EQ(fromAffine[5], 4);
    EXPECT_EQ(fromAffine[12], 5);
    EXPECT_EQ(fromAffine[13], 6);
    EXPECT_EQ(fromAffine[10], 1);
    EXPECT_TRUE(fromAffine.getAffine() == affine);
    // Both map a point the same way.
    const Vec2 p = affine.getTransform(Vec2(7, -3));
    EXPECT_EQ(fromAffine.mult(Vec3(7, -3, 0)), Vec3(p, 0));

    Mat4 scaled;
    scaled.setScale(2, -5, 3);
    // The sign is dropped: the largest absolute scale counts.
    EXPECT_EQ(scaled.getMaxScaleOnAxis(), 5);
}

} // namespace
