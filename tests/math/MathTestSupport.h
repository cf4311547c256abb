/*
 * Provides comparisons and one fixed matrix for the math tests. sameBits differs from ==: it tells
 * 0.0 from -0.0 and accepts a NaN with equal bits. expectNear reports each component on its own
 * and lets the test go on after a failure.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "Math/Mat4.h"
#include "Math/Vec3.h"
#include "Math/Vec4.h"

namespace MathTestSupport {

using namespace Tamrel::UnitTest;

// Distance in units in the last place between two finite doubles of one sign.
inline std::int64_t ulpDistance(double a, double b)
{
    // Doubles of one sign sort by magnitude like their bit patterns read as integers, so the
    // difference counts steps between neighbours; memcpy reads the bits without breaking aliasing
    // rules.
    std::int64_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    return ia > ib ? ia - ib : ib - ia;
}

inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool sameBits(const Mat4& a, const Mat4& b)
{
    return std::memcmp(a.data(), b.data(), 16 * sizeof(double)) == 0;
}

inline void expectNear(const Vec3& actual, const Vec3& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const Mat4& actual, const Mat4& expected, double tolerance)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// A well-conditioned matrix with no zero elements.
inline Mat4 sampleMatrix()
{
    return Mat4(2.0, 0.5, -1.0, 3.0,
                0.25, 1.5, 0.75, -2.0,
                -0.5, 1.0, 2.5, 1.25,
                0.125, -0.375, 0.625, 1.0, false);
}

} // namespace MathTestSupport
