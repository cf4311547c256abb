// The glitch's clock: layer time in seconds times Speed, in single precision.
#include <gtest/gtest.h>

#include "GlitchClock.h"

using Tamrel::UnitTest::GlitchClock;

TEST(GlitchClock, LayerSecondsTimesSpeed)
{
    struct Row {
        A_long time;
        A_u_long scale;
        float speed;
        float seconds;
    } rows[] = {
        {0, 600, 1, 0},        {600, 600, 1, 1},     {300, 600, 2.5f, 1.25f}, {1234, 600, 0, 0},
        {-600, 600, 1, -1},    {7, 24, 3, 0.875f},   {90000, 600, 0.1f, 15.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.time) + "/" + std::to_string(row.scale));
        EXPECT_FLOAT_EQ(GlitchClock::AnimationTime(row.time, row.scale, row.speed), row.seconds);
    }
    // In single precision throughout, as the shader receives it.
    EXPECT_EQ(GlitchClock::AnimationTime(1, 3, 1.0f), 1.0f / 3.0f);
}

// A host without a time scale gives the clock's start, not a division by 0.
TEST(GlitchClock, NoTimeScaleIsTheStart)
{
    EXPECT_EQ(GlitchClock::AnimationTime(600, 0, 1.0f), 0.0f);
    EXPECT_EQ(GlitchClock::AnimationTime(0, 0, 3.0f), 0.0f);
}
