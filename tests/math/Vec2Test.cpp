/*
 * Pins the exact numeric behaviour of Vec2 and Vec2i: intersection results, rotation, lengths,
 * angles, tolerances, frame conversions and integer arithmetic. Most groups run a local table of
 * inputs and expected values through one call; single checks cover zero vectors, negative zero,
 * NaN and integer extremes. Exact comparisons stand where the bits or the rounding matter, and
 * tolerances where trigonometry or square roots leave a small error. The tests share no state, so
 * each can run alone.
 */
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Math/Vec2.h"
#include "Math/Vec2i.h"
#include "math/MathTestSupport.h"

using namespace Tamrel::UnitTest;
using MathTestSupport::sameBits;
using MathTestSupport::ulpDistance;

namespace {

struct IntersectCase {
    const char* name;
    Vec2 p1, p2, p3, p4;
    IntersectionResult result;
    Vec2 point;
    // False for the parallel and coincident rows, where ua and ub must keep the values the caller
    // put in them.
    bool writesParameters;
    double ua, ub;
};

TEST(Vec2Intersect, SegmentTable)
{
    const IntersectCase cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, IntersectionInside, {1, 1}, true, 0.5, 0.5},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, IntersectionParallel, {0, 0}, false, 0, 0},
        {"coincident", {0, 0}, {2, 0}, {1, 0}, {3, 0}, IntersectionCoincident, {1, 0}, false, 0, 0},
        {"outside first", {0, 0}, {1, 1}, {3, 0}, {3, 5}, IntersectionOutsideFirst, {3, 3}, true, 3, 0.6},
        {"outside second", {0, 0}, {4, 4}, {2, 5}, {2, 3}, IntersectionOutsideSecond, {2, 2}, true, 0.5, 1.5},
        {"outside both", {0, 0}, {1, 0}, {5, 2}, {5, 1}, IntersectionOutsideBoth, {5, 0}, true, 5, 2},
        {"end point counts inside", {0, 0}, {2, 0}, {2, -1}, {2, 1}, IntersectionInside, {2, 0}, true, 1, 0.5},
    };
    for (const IntersectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Start values that no row expects, so a result that was not written shows up. The
        // parallel row expects (0, 0), which means the point is overwritten even without an
        // intersection, while the -99 in ua and ub has to survive there.
        Vec2 point(-7, -7);
        double ua = -99, ub = -99;
        EXPECT_EQ(Vec2::intersect(c.p1, c.p2, c.p3, c.p4, point, &ua, &ub), c.result);
        EXPECT_EQ(point.x, c.point.x);
        EXPECT_EQ(point.y, c.point.y);
        if (c.writesParameters) {
            EXPECT_DOUBLE_EQ(ua, c.ua);
            EXPECT_DOUBLE_EQ(ub, c.ub);
        } else {
            EXPECT_EQ(ua, -99);
            EXPECT_EQ(ub, -99);
        }
    }
}

TEST(Vec2Intersect, NullParameterPointersAreSkipped)
{
    Vec2 point;
    EXPECT_EQ(Vec2::intersect({0, 0}, {2, 2}, {0, 2}, {2, 0}, point, nullptr, nullptr),
              IntersectionInside);
    EXPECT_EQ(point, Vec2(1, 1));
}

TEST(Vec2Rotate, NinetyDegreesUsesTheShortDegreeFactor)
{
    // The shortened factor makes the angle 1.5707963267948701, so x is about
    // 2.65e-14 rather than the 6.1e-17 of a full-precision pi/2.
    const double angle = 90.0 * kDegreesToRadians;
    EXPECT_TRUE(sameBits(angle, 1.5707963267948701));

    Vec2 v(1, 0);
    v.rotate(90);
    EXPECT_LE(ulpDistance(v.x, 2.6484540326036093e-14), 1);
    // States in plain size what the ULP check implies: the result comes from the short factor,
    // since a full-precision angle would give about 6.1e-17.
    EXPECT_GT(v.x, 2.6e-14);
    EXPECT_LE(ulpDistance(v.y, 1.0), 1);
}

// Both components non-zero, so each of the four products of the turn counts;
// the expected points are the geometric ones (counter-clockwise for y up).
TEST(Vec2Rotate, TurnsAVectorWithBothComponentsCounterClockwise)
{
    // The cosine of 30 degrees; the sine is the 0.5 in the rows below. For +30 degrees x is 3 *
    // 0.866 - 4 * 0.5, about 0.598.
    const double half = std::sqrt(3.0) / 2.0;
    const struct {
        double degrees;
        Vec2 expected;
    } cases[] = {
        {90, {-4, 3}},
        {180, {-3, -4}},
        {-90, {4, -3}},
        {30, {3 * half - 4 * 0.5, 3 * 0.5 + 4 * half}},
        {-30, {3 * half + 4 * 0.5, -3 * 0.5 + 4 * half}},
    };
    for (const auto& c : cases) {
        Vec2 v(3, 4);
        v.rotate(c.degrees);
        EXPECT_NEAR(v.x, c.expected.x, 1e-12) << c.degrees;
        EXPECT_NEAR(v.y, c.expected.y, 1e-12) << c.degrees;
    }
    // About a centre: (12, 13) is (2, 3) from (10, 10), a quarter turn makes it (-3, 2).
    const Vec2 turned = Vec2(12, 13).rotateRound(90, Vec2(10, 10));
    EXPECT_NEAR(turned.x, 7, 1e-12);
    EXPECT_NEAR(turned.y, 12, 1e-12);
}

TEST(Vec2Rotate, ZeroAngleKeepsBitsAndCentredFormsRotateAboutTheCentre)
{
    // A turn worked out with sine 0 and cosine 1 would carry the NaN into y, and with a positive x
    // would make -0.0 into +0.0. Angle 0 therefore has to leave the components alone; signbit is
    // needed because -0.0 == 0.0 is true.
    Vec2 nan(std::nan(""), -0.0);
    nan.rotate(0);
    EXPECT_TRUE(std::isnan(nan.x));
    EXPECT_TRUE(std::signbit(nan.y));

    const Vec2 centre(10, 10);
    const Vec2 rotated = Vec2(11, 10).rotateRound(180, centre);
    EXPECT_NEAR(rotated.x, 9, 1e-12);
    EXPECT_NEAR(rotated.y, 10, 1e-12);
    Vec2 inPlace(11, 10);
    inPlace.rotateAround(180, centre);
    // rotateRound returns the turned point and rotateAround changes its object; both must agree to
    // the last bit, not just within a tolerance.
    EXPECT_TRUE(sameBits(inPlace.x, rotated.x) && sameBits(inPlace.y, rotated.y));
}

TEST(Vec2Length, NormalizeAndSetLength)
{
    // A zero vector has no direction, so the x axis is used instead of dividing by 0; setLength
    // follows the same rule and gives (5, 0).
    Vec2 zero;
    zero.normalize();
    EXPECT_EQ(zero, Vec2(1, 0));
    Vec2 zeroFive;
    zeroFive.setLength(5);
    EXPECT_EQ(zeroFive, Vec2(5, 0));
    Vec2 v(3, 4);
    v.normalize();
    // Exact on purpose: 3 / 5 gives 0.6, whereas 3 * (1 / 5) rounds to 0.6000000000000001. The
    // static form below is held only to 1e-15.
    EXPECT_EQ(v.x, 0.6);
    EXPECT_EQ(v.y, 0.8);

    // The static form returns the length it found. At 1e-13 it leaves the components as they are,
    // while (3, 4) returns 5 and is scaled to unit length.
    double x = 1e-13, y = 0;
    EXPECT_EQ(Vec2::normalize(&x, &y), 1e-13);
    EXPECT_EQ(x, 1e-13);
    double x2 = 3, y2 = 4;
    EXPECT_EQ(Vec2::normalize(&x2, &y2), 5);
    EXPECT_NEAR(x2, 0.6, 1e-15);
}

TEST(Vec2Angles, AnglesAndQuadrants)
{
    // A zero component counts as positive when the quadrant is chosen: (0, 0) is in 1, (-1, 0) in
    // 2 and (0, -1) in 4.
    struct Case { Vec2 v; double angle; int quadrant; };
    const Case cases[] = {
        {{0, 0}, 0, 1}, {{-1, 0}, 180, 2}, {{0, -1}, -90, 4}, {{1, 1}, 45, 1}, {{-1, -1}, -135, 3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.v.getAngle(), c.angle, 1e-12);
        EXPECT_EQ(c.v.getQuadrant(), c.quadrant);
    }
    EXPECT_NEAR(Vec2(-1, -0.0).getAngle(), -180, 1e-12); // only a negative zero y gives -180
    // The angle is signed, from the object to the argument, so swapping the two turns 90 into -90.
    EXPECT_NEAR(Vec2(1, 0).angleBetween(Vec2(0, 1)), 90, 1e-12);
    EXPECT_NEAR(Vec2(0, 1).angleBetween(Vec2(1, 0)), -90, 1e-12);
}

TEST(Vec2Tolerances, EqualityDuplicatesAndRelativeTests)
{
    // The bound of 1e-12 is inclusive and applies to each component: this pair is about 1.4e-12
    // apart in a straight line and still equal.
    EXPECT_TRUE(Vec2(0, 0) == Vec2(1e-12, -1e-12));
    EXPECT_FALSE(Vec2(0, 0) == Vec2(2e-12, 0));
    // Here the bound is exclusive, so exactly 0.25 is no duplicate, while 0.2499 on both axes is
    // one.
    EXPECT_FALSE(Vec2::isDuplicate({0, 0}, {0.25, 0}));
    EXPECT_TRUE(Vec2::isDuplicate({0, 0}, {0.2499, -0.2499}));
    // The distance from (0, 0) to (3, 4) is 5, and a tolerance of exactly 5 is not enough.
    EXPECT_FALSE(Vec2::equalWithTolerance(0, 0, 3, 4, 5));
    EXPECT_TRUE(Vec2::equalWithTolerance(0, 0, 3, 4, 5.0000001));
    EXPECT_TRUE(Vec2(1e6, 2e6).isCollinear(Vec2(-2, -4)));
    EXPECT_FALSE(Vec2(1, 2).isCollinear(Vec2(2, 4.000001)));
    // A zero vector is collinear with (3, 1), so callers that need a real direction must test for
    // zero themselves.
    EXPECT_TRUE(Vec2(0, 0).isCollinear(Vec2(3, 1)));
    EXPECT_TRUE(Vec2(3, 1).isOrthogonal(Vec2(-1, 3)));
}

TEST(Vec2Geometry, OppositeQuadrant)
{
    // A zero on one axis does not prevent a match: (1, 0) and (-1, 2) are opposite. Equal signs on
    // an axis do, as y in (1, 1) and (-1, 1), and two zero vectors are not opposite.
    struct Case { Vec2 a, b; bool opposite; };
    const Case cases[] = {
        {{1, 1}, {-1, -1}, true}, {{1, 0}, {-1, 0}, true}, {{0, 1}, {0, -1}, true},
        {{1, 1}, {-1, 1}, false}, {{1, 0}, {-1, 2}, true}, {{0, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vec2::oppositeQuadrant(c.a, c.b), c.opposite) << c.a.x << "," << c.a.y;
    }
}

TEST(Vec2Geometry, FrameConversionsProjectionAndLines)
{
    const Vec2 size(1920, 1080);
    // Both conversions shift by half the size and flip y, so x becomes x + 960 or x - 960 and y
    // becomes 540 - y. The point p goes to (1083.5, 617.25) and back.
    EXPECT_EQ(Vec2::centerToTopLefetPoint({0, 0}, size), Vec2(960, 540));
    EXPECT_EQ(Vec2::topLeftToCenterPoint({0, 0}, size), Vec2(-960, 540));
    const Vec2 p(123.5, -77.25);
    EXPECT_EQ(Vec2::topLeftToCenterPoint(Vec2::centerToTopLefetPoint(p, size), size), p);

    // Projecting onto a zero vector gives zero rather than the NaN of 0 / 0.
    EXPECT_EQ(Vec2(1, 1).project(Vec2(0, 0)), Vec2(0, 0));
    EXPECT_EQ(Vec2(2, 3).project(Vec2(4, 0)), Vec2(2, 0));
    EXPECT_DOUBLE_EQ(Vec2(3, 4).distanceToLine({0, 0}, {10, 0}), 4);
    // The foot of the perpendicular lies at x = -3, before the line's start, yet the length comes
    // back positive.
    EXPECT_DOUBLE_EQ(Vec2(-3, 4).lineProjectionLength({0, 0}, {10, 0}), 3);
    // The result is 1, twice the triangle's area of 0.5.
    EXPECT_DOUBLE_EQ(Vec2::signedArea({0, 0}, {1, 0}, {0, 1}), 1);
    // The segments meet only at the first one's start point, which counts as intersecting.
    EXPECT_TRUE(Vec2::intersecting({0, 0}, {1, 0}, {0, 1}, {0, -1}));

    Vec2 v(1, 0);
    // The return value tells whether v was flipped. After the first call v already points against
    // (1, 0) - (0, 0), so the second returns false and changes nothing.
    EXPECT_TRUE(Vec2::anchorOutward(v, {1, 0}, {0, 0}, true));
    EXPECT_EQ(v, Vec2(-1, 0));
    EXPECT_FALSE(Vec2::anchorOutward(v, {1, 0}, {0, 0}, true));
    EXPECT_EQ(v, Vec2(-1, 0));
}

TEST(Vec2Arithmetic, ComponentRules)
{
    // The remainder takes the sign of the left operand, as fmod does.
    EXPECT_EQ(Vec2(5.5, -5.5) % Vec2(2, 2), Vec2(1.5, -1.5));
    // The products stay separate per component; they are not summed to 23.
    EXPECT_EQ(Vec2(2, 3).dotProduction(Vec2(4, 5)), Vec2(8, 15));
    Vec2 c(-5, 5);
    c.clamp(Vec2(0, 0), Vec2(-1, 1)); // lo wins below lo, hi above hi
    EXPECT_EQ(c, Vec2(0, 1));
    Vec2 s(2, -3);
    s.followSigns(Vec2(-1, -1));
    EXPECT_EQ(s, Vec2(-2, -3));
    // The factor is not clamped to 0..1, so 1.5 goes past the end point.
    EXPECT_EQ(Vec2::lerp({0, 0}, {10, 20}, 1.5), Vec2(15, 30));
}

TEST(Vec2i, IntegerRulesTruncateTowardZero)
{
    EXPECT_EQ(Vec2i(7, -7) * 0.5, Vec2i(3, -3));
    EXPECT_EQ(Vec2i(7, -7) / 2, Vec2i(3, -3));
    EXPECT_EQ(Vec2i(7, -7) % Vec2i(2, 2), Vec2i(1, -1));
    EXPECT_EQ(Vec2i(3, 4).length(), 5.0);
    EXPECT_EQ(Vec2i(1, 1).distance(Vec2i(4, 5)), 5.0);
    EXPECT_EQ(Vec2i(2, -3).toVec2(), Vec2(2, -3));
}

TEST(Vec2i, SquaresBeyondThirtyOneBitsDoNotOverflow)
{
    // The last row needs an unsigned result: its sum is 2^63, one more than a signed 64-bit
    // integer holds.
    struct Case { Vec2i v; std::uint64_t lengthSquare; };
    const Case cases[] = {
        {{46341, 46341}, 4294976562ull},                  // just past 2^31 - 1
        {{INT_MAX, 0}, 4611686014132420609ull},           // (2^31 - 1)^2
        {{INT_MIN, INT_MIN}, 9223372036854775808ull},     // 2 * 2^62
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.lengthSquare(), c.lengthSquare);
        EXPECT_DOUBLE_EQ(c.v.length(), std::sqrt(static_cast<double>(c.lengthSquare)));
    }
    // Differences of 2^32 - 1 on both axes: the sum of squares exceeds 64 bits.
    const double far = Vec2i(INT_MIN, INT_MIN).distance(Vec2i(INT_MAX, INT_MAX));
    EXPECT_DOUBLE_EQ(far, std::sqrt(2.0) * 4294967295.0);
    EXPECT_DOUBLE_EQ(Vec2i(-40000, 0).distance(Vec2i(40000, 60000)), 100000.0);
}

} // namespace
