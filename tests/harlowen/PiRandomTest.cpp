// The digits of pi and the wiggle keys read from them (no GL). Expected
// digits come from the decimal expansion of pi, not from the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "PiRandom.h"
#include "Wiggler.h"

namespace {

using Tamrel::UnitTest::PiRandom;
using Tamrel::UnitTest::Wiggler;

TEST(PiRandom, HoldsTheDigitsOfPi)
{
    EXPECT_EQ(std::strlen(PiRandom::kPiString), 10021u);
    EXPECT_EQ(std::string(PiRandom::kPiString, 50), "31415926535897932384626433832795028841971693993751");
    for (size_t i = 0; i < 10021; ++i)
        ASSERT_TRUE(PiRandom::kPiString[i] >= '0' && PiRandom::kPiString[i] <= '9') << i;
}

struct DigitsCase {
    unsigned k;
    unsigned position;
    uint32_t value;
};

class PiRandomDigits : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(PiRandomDigits, ReadTheNumberAtThePosition)
{
    const DigitsCase& c = GetParam();
    PiRandom::SetPercision(c.k);
    EXPECT_EQ(PiRandom::Random(c.position), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PiRandomDigits,
    ::testing::Values(DigitsCase{6, 0, 314159}, DigitsCase{6, 174, 110555}, DigitsCase{6, 348, 436789},
                      DigitsCase{6, 523, 21394},  // a leading 0
                      DigitsCase{6, 762, 999999}, // six nines after the 761st decimal
                      DigitsCase{6, 10000, 856672},
                      DigitsCase{6, 10015, 578279},      // the last six digits
                      DigitsCase{6, 10016, 314159},      // too few left: position 0
                      DigitsCase{6, 0xFFFFFFFFu, 314159}, // a "negative" position
                      DigitsCase{9, 0, 314159265}, DigitsCase{9, 10012, 988578279},
                      DigitsCase{1, 1, 1}, DigitsCase{0, 2, 4}, // 0 means one digit
                      DigitsCase{12, 0, 314159265}));         // at most nine

TEST(PiRandom, PrecisionIsOneToNine)
{
    PiRandom::SetPercision(0);
    EXPECT_EQ(PiRandom::kPercision, 1u);
    PiRandom::SetPercision(6);
    EXPECT_EQ(PiRandom::kPercision, 6u);
    PiRandom::SetPercision(400);
    EXPECT_EQ(PiRandom::kPercision, 9u);
}

// key(m) = (digits at int(sin(m deg) x 10000) / 1e6 - 0.5) x 2 A.
TEST(Wiggler, KeysReadSixDigitsAtTheSineOfTheKey)
{
    const double A = 10.0;
    const struct {
        uint32_t m;
        double digits;
    } keys[] = {
        {0, 314159},   // sin 0 = 0
        {1, 110555},   // sin 1 deg x 10000 = 174.52
        {2, 436789},   // 348.99
        {3, 21394},    // 523.36
        {90, 856672},  // 10000
        {180, 314159}, // 5e-10: truncated to 0
        {360, 314159}, // -1e-9: truncated towards zero, to 0
        {181, 314159}, // negative sines read from position 0
        {270, 314159},
        {359, 314159},
    };
    for (const auto& k : keys) {
        PiRandom::SetPercision(1);   // the key sets its own precision
        EXPECT_NEAR(Wiggler::Key(k.m, A), (k.digits / 1e6 - 0.5) * 2 * A, 1e-12) << "key " << k.m;
    }
    EXPECT_NEAR(Wiggler::Key(0, 1.0), -0.371682, 1e-12);
}

TEST(Wiggler, WholeStepsGiveKeysAndFractionsInterpolate)
{
    double values[2] = {0, 0};
    // Frequency 0: step 0, keys 0 and 1.
    Wiggler::GetResultForFrame(3.7, values, 2, 5.0, 0.0);
    EXPECT_DOUBLE_EQ(values[0], Wiggler::Key(0, 5.0));
    EXPECT_DOUBLE_EQ(values[1], Wiggler::Key(1, 5.0));
    // x = 1.5 x 2 = 3: step 3 exactly, keys 6 and 7.
    Wiggler::GetResultForFrame(1.5, values, 2, 5.0, 2.0);
    EXPECT_DOUBLE_EQ(values[0], Wiggler::Key(6, 5.0));
    EXPECT_DOUBLE_EQ(values[1], Wiggler::Key(7, 5.0));
    // x = 2.25: a quarter of the way from keys (4, 5) to keys (6, 7).
    Wiggler::GetResultForFrame(1.125, values, 2, 5.0, 2.0);
    EXPECT_NEAR(values[0], Wiggler::Key(6, 5.0) * 0.25 + Wiggler::Key(4, 5.0) * 0.75, 1e-12);
    EXPECT_NEAR(values[1], Wiggler::Key(7, 5.0) * 0.25 + Wiggler::Key(5, 5.0) * 0.75, 1e-12);
    // Count 1 reads consecutive keys.
    double one = 0;
    Wiggler::GetResultForFrame(10.0, &one, 1, 3.0, 0.5);
    EXPECT_DOUBLE_EQ(one, Wiggler::Key(5, 3.0));
    // Nothing for no values.
    Wiggler::GetResultForFrame(1.0, values, 0, 3.0, 1.0);
    Wiggler::GetResultForFrame(1.0, nullptr, 2, 3.0, 1.0);
}

// A negative time (a layer that starts before the composition) steps below
// key 0: the step wraps as a 32-bit index instead of an undefined
// conversion of a negative number.
TEST(Wiggler, NegativeStepsWrapAround)
{
    EXPECT_EQ(Wiggler::KeyIndexOf(-1.0), 0xFFFFFFFFu);
    EXPECT_EQ(Wiggler::KeyIndexOf(-0.25), 0xFFFFFFFFu);
    EXPECT_EQ(Wiggler::KeyIndexOf(4294967296.0 + 5.5), 5u);
    EXPECT_EQ(Wiggler::KeyIndexOf(1e30), 0u);   // a multiple of 2^32
    EXPECT_EQ(Wiggler::KeyIndexOf(std::nan("")), 0u);
    double value = 0;
    Wiggler::GetResultForFrame(-0.5, &value, 1, 4.0, 1.0);
    EXPECT_NEAR(value, 0.5 * Wiggler::Key(0xFFFFFFFFu, 4.0) + 0.5 * Wiggler::Key(0, 4.0), 1e-12);
    EXPECT_TRUE(std::isfinite(value));
}

TEST(Wiggler, KeysForAnIndexRunInBlocksOfCount)
{
    double values[3] = {0, 0, 0};
    Wiggler::GetDstValueForIndex(2, values, 3, 1.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(values[i], Wiggler::Key(uint32_t(6 + i), 1.0));
}

} // namespace
