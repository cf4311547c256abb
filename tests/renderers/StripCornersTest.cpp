// The strip corners without GL: the table of start points and corners for
// each quarter turn, and the geometry they must give for any angle: the
// start corner lies on the far side of every other corner, and the corners'
// distances add up to the frame's extent across the strips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Renderers/StripCorners.h"

namespace {

using Tamrel::UnitTest::StripCorners;
using Tamrel::UnitTest::StripCornersOf;
using Tamrel::UnitTest::Vec2;
using Tamrel::UnitTest::Vec4;
using Tamrel::UnitTest::WrapStripAngle;

struct CornerCase {
    float angle;
    double w, h;
    Vec2 start;
    Vec4 corner;
    Vec4 corner2;
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.angle << " deg, " << c.w << " x " << c.h; }

class StripCornerTable : public ::testing::TestWithParam<CornerCase> {};

TEST_P(StripCornerTable, GivesTheCornersOfTheQuarterTurn)
{
    const CornerCase& c = GetParam();
    StripCorners result;
    ASSERT_TRUE(StripCornersOf(c.angle, Vec2(c.w, c.h), result));
    EXPECT_EQ(result.startPoint, c.start);
    EXPECT_EQ(result.corner, c.corner);
    EXPECT_EQ(result.corner2, c.corner2);
}

const double W = 640, H = 360;

INSTANTIATE_TEST_SUITE_P(
    QuarterTurns, StripCornerTable,
    ::testing::Values(
        CornerCase{0.0f, W, H, Vec2(0, H), Vec4(W, 0, 0, H), Vec4(0, 0, W, H)},
        CornerCase{45.0f, W, H, Vec2(0, H), Vec4(W, 0, 0, H), Vec4(0, 0, W, H)},
        CornerCase{89.99f, W, H, Vec2(0, H), Vec4(W, 0, 0, H), Vec4(0, 0, W, H)},
        CornerCase{90.0f, W, H, Vec2(W, H), Vec4(0, 0, W, H), Vec4(W, 0, 0, H)},
        CornerCase{135.0f, W, H, Vec2(W, H), Vec4(0, 0, W, H), Vec4(W, 0, 0, H)},
        CornerCase{180.0f, W, H, Vec2(W, 0), Vec4(W, 0, 0, H), Vec4(0, 0, W, H)},
        CornerCase{270.0f, W, H, Vec2(0, 0), Vec4(0, 0, W, H), Vec4(W, 0, 0, H)},
        CornerCase{359.5f, W, H, Vec2(0, 0), Vec4(0, 0, W, H), Vec4(W, 0, 0, H)},
        // Angles wrap: -90 is 270, 450 is 90, 720 is 0.
        CornerCase{-90.0f, W, H, Vec2(0, 0), Vec4(0, 0, W, H), Vec4(W, 0, 0, H)},
        CornerCase{450.0f, W, H, Vec2(W, H), Vec4(0, 0, W, H), Vec4(W, 0, 0, H)},
        CornerCase{720.0f, W, H, Vec2(0, H), Vec4(W, 0, 0, H), Vec4(0, 0, W, H)},
        CornerCase{-200.0f, W, H, Vec2(W, H), Vec4(0, 0, W, H), Vec4(W, 0, 0, H)},
        // A tall frame.
        CornerCase{45.0f, 30, 200, Vec2(0, 200), Vec4(30, 0, 0, 200), Vec4(0, 0, 30, 200)},
        CornerCase{270.0f, 30, 200, Vec2(0, 0), Vec4(0, 0, 30, 200), Vec4(30, 0, 0, 200)}));

// Distance of p from the line through the origin along `on`.
double DistanceFromLine(double px, double py, double onX, double onY)
{
    return std::fabs(px * onY - py * onX);
}

// For every angle the start corner is where the strips begin: all frame
// corners lie on one side of the line through it along the strip direction
// (so distances from it never fold back), and the two corners span the
// frame's extent across the strips, W |cos| + H |sin|.
TEST(StripCorners, SpanTheFrameAcrossTheStripsAtEveryAngle)
{
    const double sizes[][2] = {{640, 360}, {64, 40}, {30, 200}, {1, 1}};
    for (const auto& size : sizes) {
        const double w = size[0], h = size[1];
        for (int tenth = -7200; tenth <= 7200; tenth += 25) {
            const float angle = float(tenth / 10.0);
            SCOPED_TRACE(std::to_string(angle) + " deg, " + std::to_string(w) + " x " + std::to_string(h));
            StripCorners c;
            ASSERT_TRUE(StripCornersOf(angle, Vec2(w, h), c));
            const double theta = double(WrapStripAngle(angle)) * 0.017453292519943;
            const double onX = std::sin(theta), onY = std::cos(theta);
            // The across axis: n . p grows with the distance from the start line.
            const double nX = onY, nY = -onX;
            const double frame[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
            const double startAcross = nX * c.startPoint.x + nY * c.startPoint.y;
            double lowest = 1e300, highest = -1e300, lowestAlong = 1e300, highestAlong = -1e300;
            for (const auto& p : frame) {
                lowest = std::min(lowest, nX * p[0] + nY * p[1]);
                highest = std::max(highest, nX * p[0] + nY * p[1]);
                lowestAlong = std::min(lowestAlong, onX * p[0] + onY * p[1]);
                highestAlong = std::max(highestAlong, onX * p[0] + onY * p[1]);
            }
            EXPECT_NEAR(startAcross, lowest, 1e-9 * (w + h));

            const double extent = w * std::fabs(std::cos(theta)) + h * std::fabs(std::sin(theta));
            EXPECT_NEAR(highest - lowest, extent, 1e-9 * (w + h));
            const double spanned = DistanceFromLine(c.corner.x, c.corner.y, onX, onY) +
                                   DistanceFromLine(c.corner.z, c.corner.w, onX, onY);
            EXPECT_NEAR(spanned, extent, 1e-9 * (w + h));

            // The second axis starts at a corner at one end along the strips.
            const double along = onX * c.corner2.x + onY * c.corner2.y;
            EXPECT_TRUE(std::fabs(along - lowestAlong) < 1e-9 * (w + h) ||
                        std::fabs(along - highestAlong) < 1e-9 * (w + h))
                << along << " not in {" << lowestAlong << ", " << highestAlong << "}";
        }
    }
}

// A negative angle a hair below 0 gives a whole turn (360.0) in single
// precision once 360 is added; it is the direction of 0, not "no corners".
// The smallest host angle step below 0 (-1/65536 degree) is such an angle.
TEST(StripCorners, AHairBelowZeroIsTheDirectionOfZero)
{
    const float hair = -1.0f / 65536.0f;
    EXPECT_EQ(std::fmod(hair, 360.0f) + 360.0f, 360.0f) << "the single-precision sum this case is about";
    EXPECT_EQ(WrapStripAngle(hair), 0.0f);
    StripCorners c;
    ASSERT_TRUE(StripCornersOf(hair, Vec2(W, H), c));
    EXPECT_EQ(c.startPoint, Vec2(0, H));
    EXPECT_EQ(c.corner, Vec4(W, 0, 0, H));
    EXPECT_EQ(WrapStripAngle(-1e-30f), 0.0f);
    EXPECT_EQ(WrapStripAngle(-360.0f), 0.0f);
    EXPECT_FLOAT_EQ(WrapStripAngle(-0.5f), 359.5f);
}

// Only an angle that is not a number (or not finite) gives nothing.
TEST(StripCorners, NonFiniteAngleSetsNothing)
{
    StripCorners c;
    c.startPoint = Vec2(7, 7);
    EXPECT_FALSE(StripCornersOf(std::numeric_limits<float>::quiet_NaN(), Vec2(W, H), c));
    EXPECT_FALSE(StripCornersOf(std::numeric_limits<float>::infinity(), Vec2(W, H), c));
    EXPECT_EQ(c.startPoint, Vec2(7, 7));
}

} // namespace
