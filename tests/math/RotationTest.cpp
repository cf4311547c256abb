/*
 * Checks Euler angles, quaternions and rotation matrices against each other, along with composing
 * and decomposing matrices. A table names the six rotation orders; referenceMatrix builds the
 * matrix for an order from single-axis rotations, and conversions are judged against it. Where
 * angles or quaternion signs are not unique, the rebuilt rotation or an absolute dot product is
 * compared instead. Converting Euler angles to a quaternion yields single-precision values, which
 * is why tests through it use wider tolerances.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Math/Euler.h"
#include "Math/Mat4.h"
#include "Math/Quaternion.h"
#include "math/MathTestSupport.h"

using namespace Tamrel::UnitTest;
using MathTestSupport::expectNear;
using MathTestSupport::sameBits;

namespace {

struct OrderCase {
    Euler::RotationOrder order;
    const char* axes; // intrinsic order: "XYZ" is Rx * Ry * Rz
};

const OrderCase kOrders[] = {
    {Euler::XYZ, "XYZ"}, {Euler::YZX, "YZX"}, {Euler::ZXY, "ZXY"},
    {Euler::XZY, "XZY"}, {Euler::YXZ, "YXZ"}, {Euler::ZYX, "ZYX"},
};

// The rotation matrix of e, built from elementary rotations in e's order.
Mat4 referenceMatrix(const Euler& e, const char* axes)
{
    // mult appends on the right, so the letters read left to right give Rx * Ry * Rz, and a vector
    // is turned by the last letter first.
    Mat4 m(true);
    for (const char* a = axes; *a != '\0'; ++a) {
        Mat4 r;
        if (*a == 'X') r.setXRotation(e.x);
        if (*a == 'Y') r.setYRotation(e.y);
        if (*a == 'Z') r.setZRotation(e.z);
        m.mult(r);
    }
    return m;
}

Mat4 rotationOf(const Quaternion& q)
{
    Mat4 m;
    m.setWithQuaternion(q);
    return m;
}

// Sample angles: outer angles inside (-pi, pi], middle angle inside (-pi/2, pi/2).
const double kAngles[][3] = {
    {0.3, -0.5, 1.2}, {-2.8, 1.1, 0.05}, {1.9, -1.4, -3.0}, {0.0, 0.7, -0.2},
};

TEST(EulerQuaternion, SignTableMatchesTheNamedOrder)
{
    for (const OrderCase& oc : kOrders) {
        for (const auto& a : kAngles) {
            SCOPED_TRACE(oc.axes);
            const Euler e(a[0], a[1], a[2], oc.order);
            Quaternion q;
            q.setWithEuler(e);
            expectNear(rotationOf(q), referenceMatrix(e, oc.axes), 2e-7); // single precision
        }
    }
}

TEST(EulerQuaternion, RoundTripForAllSixOrders)
{
    for (const OrderCase& oc : kOrders) {
        for (const auto& a : kAngles) {
            SCOPED_TRACE(oc.axes);
            // a[1] is the middle angle, on the axis named by the second letter.
            double angles[3];
            // A letter minus 'X' gives the index of its axis. For "ZXY", a[0] goes to z, a[1] to x
            // and a[2] to y, which keeps the middle angle inside (-pi/2, pi/2), where the angles
            // are unique.
            angles[oc.axes[0] - 'X'] = a[0];
            angles[oc.axes[1] - 'X'] = a[1];
            angles[oc.axes[2] - 'X'] = a[2];
            const Euler e(angles[0], angles[1], angles[2], oc.order);

            Quaternion q;
            q.setWithEuler(e);
            Euler back;
            back.setWithQuaternion(q, oc.order);
            EXPECT_EQ(back.order, oc.order);
            EXPECT_NEAR(back.x, e.x, 1e-6);
            EXPECT_NEAR(back.y, e.y, 1e-6);
            EXPECT_NEAR(back.z, e.z, 1e-6);
        }
    }
}

TEST(EulerFromMatrix, RegularAndGimbalCasesRebuildTheMatrix)
{
    for (const OrderCase& oc : kOrders) {
        const int middle = oc.axes[1] - 'X';
        for (double middleAngle : {0.4, -1.2, M_PI / 2, -M_PI / 2}) {
            SCOPED_TRACE(std::string(oc.axes) + " middle " + std::to_string(middleAngle));
            double angles[3] = {0.7, -2.1, 1.3};
            // Only the middle axis is replaced: for "YZX" it is index 2, leaving x = 0.7 and y =
            // -2.1. At plus or minus pi/2 the outer axes line up and only the sum or difference of
            // their angles is fixed.
            angles[middle] = middleAngle;
            const Euler e(angles[0], angles[1], angles[2], oc.order);
            const Mat4 m = referenceMatrix(e, oc.axes);

            Euler back;
            back.setWithMat4(m, oc.order);
            // In gimbal lock the angles are not unique, the rotation is.
            expectNear(referenceMatrix(back, oc.axes), m, 1e-12);
            // Near pi/2 the sine is almost flat: an error of 1e-16 in the sine shifts the angle by
            // about 1e-8, hence the wider tolerance.
            EXPECT_NEAR(std::fabs(middle == 0 ? back.x : middle == 1 ? back.y : back.z),
                        std::fabs(middleAngle), 1e-7);
            if (std::fabs(middleAngle) < 1.5) {
                EXPECT_NEAR(back.x, e.x, 1e-12);
                EXPECT_NEAR(back.y, e.y, 1e-12);
                EXPECT_NEAR(back.z, e.z, 1e-12);
            }
        }
    }
}

TEST(EulerFromMatrix, IdentityGivesNegativeZerosAndOrderZeroKeepsTheOrder)
{
    Euler e;
    EXPECT_EQ(e.order, Euler::XYZ);
    e.setWithMat4(Mat4(true), Euler::None);
    EXPECT_EQ(e.order, Euler::XYZ);
    // -0.0 == 0.0 holds, so only signbit shows that x and z are negative zero.
    EXPECT_TRUE(std::signbit(e.x));
    EXPECT_EQ(e.y, 0.0);
    EXPECT_TRUE(std::signbit(e.z));

    Euler kept(1, 2, 3, Euler::YZX);
    // None replaces the angles but keeps the stored order; equality compares the order too.
    kept.set(0, 0, 0, Euler::None);
    EXPECT_EQ(kept.order, Euler::YZX);
    EXPECT_TRUE(kept == Euler(0, 0, 0, Euler::YZX));
    EXPECT_FALSE(kept == Euler(0, 0, 0, Euler::XYZ));
}

TEST(QuaternionFromEuler, SinglePrecisionValuesAndUnknownOrders)
{
    Quaternion q(9, 9, 9, 9);
    q.setWithEuler(Euler(0, 0, 0, Euler::XYZ));
    EXPECT_TRUE(q == Quaternion(0, 0, 0, 1));

    q.setWithEuler(Euler(M_PI / 2, 0, 0, Euler::XYZ));
    // Sine and cosine of half the angle, pi/4, rounded to float; in double they would be about
    // 0.7071067811865476.
    EXPECT_EQ(q.x, 0.7071067690849304);
    EXPECT_EQ(q.w, 0.7071067690849304);
    EXPECT_EQ(q.y, 0.0);
    EXPECT_EQ(q.z, 0.0);

    // None gives an all-zero quaternion, which is not the identity, while a value outside the
    // known orders leaves the target unchanged.
    q.setWithEuler(Euler(1, 2, 3, Euler::None));
    EXPECT_TRUE(q == Quaternion(0, 0, 0, 0));
    Quaternion untouched(1, 2, 3, 4);
    untouched.setWithEuler(Euler(1, 2, 3, static_cast<Euler::RotationOrder>(7)));
    EXPECT_TRUE(untouched == Quaternion(1, 2, 3, 4));
}

TEST(Quaternion, ConstructionAxisAndAngle)
{
    EXPECT_TRUE(Quaternion() == Quaternion(0, 0, 0, 1));
    EXPECT_TRUE(Quaternion(1, 2, 3) == Quaternion(1, 2, 3, 1));

    const Quaternion raw(Vec3(0, 0, 2), M_PI); // axis not normalised
    // The constructor uses the axis as given: z = 2 * sin(pi/2) = 2. set normalises it first, so
    // only the constructor needs a unit axis from its caller.
    EXPECT_EQ(raw.z, 2.0);
    EXPECT_NEAR(raw.w, 6.1e-17, 1e-18);
    Quaternion unit;
    unit.set(Vec3(0, 0, 2), M_PI);
    EXPECT_EQ(unit.z, 1.0);

    // The angle is in degrees and doubles the stored half angle: pi/4 gives 90.
    EXPECT_EQ(Quaternion().getRotationAngle(), 0.0);
    EXPECT_NEAR(Quaternion(0, 0, std::sin(M_PI / 4), std::cos(M_PI / 4)).getRotationAngle(), 90, 1e-12);
    EXPECT_EQ(Quaternion().getRotationAxis(), Vec3(0, 0, 1));
    EXPECT_EQ(Quaternion(Vec3(0, 1, 0), 1.0).getRotationAxis(), Vec3(0, 1, 0));

    Quaternion zero(0, 0, 0, 0);
    zero.normalize();
    EXPECT_TRUE(zero == Quaternion());
}

TEST(Quaternion, DirectionsIncludingOpposite)
{
    // Opposite vectors have a zero cross product, so the half turn needs some other perpendicular
    // axis: here Y.
    const Quaternion half(Vec3(1, 0, 0), Vec3(-1, 0, 0));
    EXPECT_TRUE(half == Quaternion(0, 1, 0, 0));
    EXPECT_TRUE(std::signbit(half.x));
    const Quaternion quarter(Vec3(1, 0, 0), Vec3(0, 1, 0));
    EXPECT_NEAR(quarter.z, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(quarter.w, std::sqrt(0.5), 1e-15);
    // The opposite branch turns `from` onto `to` as well.
    Vec3 v(0, 0, 1);
    v.applyQuaternion(Quaternion(Vec3(0, 0, 1), Vec3(0, 0, -1)));
    expectNear(v, Vec3(0, 0, -1), 1e-15);
}

TEST(Quaternion, ProductsAliasAndAgreeWithVectorRotation)
{
    // (1, 2, 2) has length 3, and dividing by it gives the unit axis this constructor needs.
    const Quaternion a(Vec3(1, 2, 2) * (1.0 / 3.0), 0.9);
    const Quaternion b(Vec3(0, 1, 0), -0.4);
    Quaternion ab;
    ab.multiplyQuaternions(a, b);
    Quaternion m = a;
    m.multiply(b);
    EXPECT_TRUE(m == ab);
    Quaternion p = b;
    p.premultiply(a);
    EXPECT_TRUE(p == ab);
    Quaternion square = a;
    // Receiver and argument are one object, so the old components must be kept until all four
    // results are computed.
    square.multiply(square);
    Quaternion squareExpected;
    squareExpected.multiplyQuaternions(a, a);
    EXPECT_TRUE(square == squareExpected);

    // a * b rotates by b first, then a.
    const Vec3 v(0.3, -1.2, 2.0);
    Vec3 twice = v;
    twice.applyQuaternion(b);
    twice.applyQuaternion(a);
    Vec3 once = v;
    once.applyQuaternion(ab);
    expectNear(once, twice, 1e-14);
    expectNear(Quaternion::quaternionMulVec3(ab, v), once, 1e-14);
    expectNear(rotationOf(ab).mult(v), once, 1e-14);
}

TEST(QuaternionSlerp, EdgeCases)
{
    const Quaternion identity;
    const Quaternion aboutZ(0, 0, 1, 0);
    const Quaternion q(Vec3(0, 1, 0), 0.8);
    const Quaternion minusQ(-q.x, -q.y, -q.z, -q.w);

    Quaternion halfway = identity;
    halfway.slerp(aboutZ, 0.5); // c = 0
    EXPECT_NEAR(halfway.z, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(halfway.w, std::sqrt(0.5), 1e-15);

    Quaternion same = q;
    same.slerp(minusQ, 0.5); // c = -1: the target flips to q, c = 1
    EXPECT_TRUE(same == q);

    Quaternion copied = q;
    copied.slerp(minusQ, 1.0); // t = 1 copies exactly, sign included
    EXPECT_TRUE(copied == minusQ);

    Quaternion unchanged = q;
    unchanged.slerp(aboutZ, 0.0);
    EXPECT_TRUE(unchanged == q);

    // Nearly equal: s < 0.001 takes the component-wise mean.
    const Quaternion near(Vec3(0, 1, 0), 0.8 + 1e-4);
    Quaternion mean = q;
    // The half angles differ by 5e-5, so s is about 5e-5. The two weights are 0.5 each although t
    // is 0.25.
    mean.slerp(near, 0.25);
    EXPECT_EQ(mean.y, 0.5 * (q.y + near.y));

    EXPECT_TRUE(Quaternion::lerp(q, q, 0.3) == q);
    const Quaternion third = Quaternion::lerp(identity, Quaternion(Vec3(1, 0, 0), 0.9), 1.0 / 3.0);
    // lerp turns at an even rate here: a third of 0.9 is 0.3. A normalised component blend would
    // give about 0.298.
    EXPECT_NEAR(third.getRotationAngle(), 0.3 * kRadiansToDegrees, 1e-10);
}

// One set of parts for compose. A single negative scale belongs on x, since decompose reports a
// mirror there.
struct ComposeCase {
    const char* name;
    Vec3 position;
    Quaternion rotation;
    Vec3 scale;
};

TEST(Mat4Compose, DecomposeGivesTheParts)
{
    const ComposeCase cases[] = {
        {"plain", {1, 2, 3}, Quaternion(Vec3(0, 0, 1), 0.5), {1, 1, 1}},
        {"scaled", {-4, 0.5, 9}, Quaternion(Vec3(0.6, 0, 0.8), 1.3), {2, 3, 0.25}},
        {"mirrored x", {0, 0, -2}, Quaternion(Vec3(0, 1, 0), -0.7), {-2, 3, 4}},
    };
    for (const ComposeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mat4 m;
        m.compose(c.position, c.rotation, c.scale);
        Vec3 position, scale;
        Quaternion rotation;
        m.decompose(position, rotation, scale);
        EXPECT_EQ(position, c.position);
        expectNear(scale, c.scale, 1e-14);
        // q and -q are the same rotation.
        EXPECT_NEAR(std::fabs(rotation.dot(c.rotation)), 1.0, 1e-14);
    }
}

TEST(Mat4Compose, NegativeDeterminantOnAnotherAxisIsReportedOnX)
{
    Mat4 m;
    m.compose(Vec3(1, 1, 1), Quaternion(Vec3(1, 0, 0), 0.3), Vec3(1, -3, 1));
    EXPECT_LT(m.determinant(), 0);
    Vec3 position, scale;
    Quaternion rotation;
    m.decompose(position, rotation, scale);
    // Mirroring y equals mirroring x plus a half turn about z, so the sign can move to x; the
    // parts differ from the input but rebuild the same matrix.
    EXPECT_NEAR(scale.x, -1, 1e-14);
    EXPECT_NEAR(scale.y, 3, 1e-14);
    Mat4 rebuilt;
    rebuilt.compose(position, rotation, scale);
    expectNear(rebuilt, m, 1e-14);
}

TEST(Mat4Compose, ZeroAxisDecomposesTo1em6)
{
    Mat4 m;
    m.compose(Vec3(), Quaternion(), Vec3(2, 0, 1));
    Vec3 position, scale;
    Quaternion rotation;
    m.decompose(position, rotation, scale);
    // A zero-length axis comes back as 1e-6, so a caller cannot detect it by testing for 0.
    EXPECT_EQ(scale.y, 1e-6);
    EXPECT_EQ(scale.x, 2);
}

TEST(Mat4Compose, AnchorFormMapsAnchorToPosition)
{
    const Vec3 anchor(10, -20, 5);
    const Vec3 position(100, 200, -50);
    const Quaternion q(Vec3(0.48, 0.6, 0.64), 2.1);
    const Vec3 scale(2, -0.5, 3);
    Mat4 m;
    m.compose(anchor, position, q, scale);
    // The anchor minus itself is zero, so rotation and scale drop out and only position is left.
    expectNear(m.mult(anchor), position, 1e-12);

    // T(position) R S T(-anchor) built from products.
    Mat4 t, r, s, back, expected;
    t.setTranslate(position);
    r.setWithQuaternion(q);
    s.setScale(scale);
    back.setTranslate(anchor * -1.0);
    expected = t * r * s * back;
    expectNear(m, expected, 1e-12);

    Mat4 plain, anchored;
    plain.compose(position, q, scale);
    anchored.compose(Vec3(), position, q, scale);
    expectNear(anchored, plain, 1e-15);

    // The hinge form of the folding box: anchor = position, unit scale.
    Mat4 hinge;
    hinge.compose(anchor, anchor, q, Vec3(1, 1, 1));
    expectNear(hinge.mult(anchor), anchor, 1e-12);

    Vec3 decomposedPosition, decomposedScale;
    Quaternion decomposedRotation;
    // The same anchor must be passed in: the translation column holds position - R * S * anchor,
    // not position.
    m.decompose(anchor, decomposedPosition, decomposedRotation, decomposedScale);
    expectNear(decomposedPosition, position, 1e-12);
}

} // namespace
