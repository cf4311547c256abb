/*
 * Checks Vec3 and Vec4 where their rules are easy to break: zero vectors, ties, equality bounds,
 * parallel directions, interpolation, and matrices or quaternions applied to a vector. Expected
 * values are worked out by hand, apart from the matrix column, which comes from the shared sample
 * matrix. Exact results are compared with ==, itself tolerant for both types, and trigonometric
 * ones with an explicit bound.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Math/Mat4.h"
#include "Math/Quaternion.h"
#include "Math/Vec3.h"
#include "Math/Vec4.h"
#include "math/MathTestSupport.h"

using namespace Tamrel::UnitTest;
using MathTestSupport::expectNear;

namespace {

TEST(Vec3, ZeroVectorsNormalizeToTheFirstAxis)
{
    Vec3 v3;
    v3.normalize();
    EXPECT_EQ(v3, Vec3(1, 0, 0));
    Vec3 v3b;
    v3b.setLength(2);
    EXPECT_EQ(v3b, Vec3(2, 0, 0));
    Vec4 v4;
    v4.normalize();
    EXPECT_EQ(v4, Vec4(1, 0, 0, 0));
}

TEST(Vec3, SetByIndexAndLargestComponent)
{
    Vec3 v(1, 2, 3);
    v.set(7, 9); // index 7: anything past 1 sets z
    EXPECT_EQ(v, Vec3(1, 2, 9));

    // The result is the index, not the value. On a tie in magnitude the later component wins: (-3,
    // 3, 1) gives 1 and (0, 0, 0) gives 2.
    struct Case { Vec3 v; int index; };
    const Case cases[] = {
        {{-3, 3, 1}, 1}, {{2, -5, 5}, 2}, {{1, 1, 0}, 1}, {{1, 0, 1}, 2}, {{0, 0, 0}, 2}, {{-4, 1, 2}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.largestAbsComponent(), c.index);
}

TEST(Vec3Vec4, EqualityToleranceDiffersBetweenTypes)
{
    // Vec3: per component, inclusive 1e-12. Vec4: squared distance below 1e-24.
    EXPECT_TRUE(Vec4(0, 0, 0, 0) == Vec4(1e-13, 0, 0, 0));
    EXPECT_TRUE(Vec3(0, 0, 0) == Vec3(1e-13, 0, 0));
    EXPECT_FALSE(Vec4(0, 0, 0, 0) == Vec4(1e-12, 0, 0, 0));
    EXPECT_TRUE(Vec3(0, 0, 0) == Vec3(1e-12, 0, 0));
}

TEST(Vec3, OrthoIsUnitAndOrthogonalForEveryDirection)
{
    // The axes are included because a method that crosses the input with one fixed axis would get
    // a zero vector for that axis.
    const Vec3 inputs[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -3}, {1, 2, 3}, {-5, 0.1, 0.2}};
    for (const Vec3& v : inputs) {
        Vec3 o;
        o.ortho(v);
        EXPECT_NEAR(o.length(), 1.0, 1e-15);
        EXPECT_NEAR(o.dot(v), 0.0, 1e-12) << v.x << "," << v.y << "," << v.z;
    }
}

TEST(Vec3, AngleBetweenParallelVectorsIsZeroNotNan)
{
    // Rounding can push the cosine of parallel vectors just above 1, where acos returns NaN. Near
    // 1 acos is also steep: a cosine error of 1.1e-16 becomes an angle of about 1.5e-8, hence the
    // bound of 1e-7.
    const Vec3 pairs[][2] = {{{1, 1, 1}, {2, 2, 2}}, {{0.1, 0.2, 0.3}, {0.3, 0.6, 0.9}}, {{3, -7, 1e-3}, {6, -14, 2e-3}}};
    for (const auto& p : pairs) {
        const double angle = p[0].angleBetween(p[1]);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_LT(angle, 1e-7);
        EXPECT_NEAR(p[0].angleBetween(p[1].negate()), M_PI, 1e-7);
    }
    EXPECT_NEAR(Vec3(1, 0, 0).angleBetween(Vec3(0, 5, 0)), M_PI / 2, 1e-15);
}

TEST(CyclicDifference, WrapsOnePeriodAtMost)
{
    // A difference beyond half a period is shifted by one period: 350 - 10 = 340 becomes -20.
    // Exactly 180 or -180 stays as it is, and 1000 only drops to 640, so inputs far apart give
    // results outside the half period.
    struct Case { double a, b, expected; };
    const Case cases[] = {
        {350, 10, -20}, {10, 350, 20}, {200, 10, -170}, {190, 10, 180}, {10, 190, -180}, {1000, 0, 640},
    };
    for (const Case& c : cases) EXPECT_EQ(cyclicDifference(c.a, c.b, 360), c.expected);
}

TEST(Vec4Lerp, EndsLinearBranchAndArc)
{
    const Vec4 a(2, 0, 0, 0);
    const Vec4 b(0, 3, 0, 0);
    EXPECT_EQ(Vec4::lerp(a, b, 0).x, 2.0); // unchanged, not normalised
    EXPECT_EQ(Vec4::lerp(a, b, 1).y, 3.0);
    EXPECT_EQ(Vec4::lerp(a, a, 0.5), Vec4(1, 0, 0, 0)); // linear branch, then normalised

    const Vec4 mid = Vec4::lerp(Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), 0.5);
    EXPECT_NEAR(mid.x, std::sqrt(0.5), 1e-7);
    EXPECT_NEAR(mid.y, std::sqrt(0.5), 1e-7);

    // A negative cosine interpolates towards -b (the shorter arc).
    const Vec4 flipped = Vec4::lerp(Vec4(1, 0, 0, 0), Vec4(0, -1, 0, 0) - Vec4(0.0001, 0, 0, 0), 0.5);
    EXPECT_GT(flipped.x, 0.5);
    EXPECT_GT(flipped.y, 0.5);
}

TEST(Vec3Transforms, MatrixAndQuaternionApplication)
{
    Mat4 m(true);
    m.setTranslate(1, 2, 3);
    m[3] = 1; // bottom row (1, 0, 0, 1): ignored by applyMatrix4, used by applyProjection
    Vec3 p(1, 1, 1);
    p.applyMatrix4(m);
    EXPECT_EQ(p, Vec3(2, 3, 4));
    Vec3 q(1, 1, 1);
    q.applyProjection(m); // w = 1 + 1
    EXPECT_EQ(q, Vec3(1, 1.5, 2));

    // (0, 3, 0) turns to (-3, 0, 0) and is then scaled to unit length; the matrix's position of
    // 100 must not show in a direction.
    Vec3 d(0, 3, 0);
    Mat4 rotation;
    rotation.setZRotation(M_PI / 2);
    rotation.position(Vec3(100, 100, 100));
    d.transformDirection(rotation);
    expectNear(d, Vec3(-1, 0, 0), 1e-15);

    Vec3 unchanged(1, 2, 3);
    unchanged.applyQuaternion(Quaternion());
    EXPECT_EQ(unchanged, Vec3(1, 2, 3));
    Vec3 turned(1, 0, 0);
    // A quaternion holds half the angle, so the sine and cosine of 45 degrees give a turn of 90.
    turned.applyQuaternion(Quaternion(0, 0, std::sin(M_PI / 4), std::cos(M_PI / 4)));
    expectNear(turned, Vec3(0, 1, 0), 1e-15);

    Vec3 column;
    column.setFromMatrixColumn(MathTestSupport::sampleMatrix(), 2);
    // These numbers belong to sampleMatrix and have to change with it.
    EXPECT_EQ(column, Vec3(-1.0, 0.75, 2.5));
}

} // namespace
