/*
 * Fixes how colours are read from hex text and packed integers, printed back, compared and
 * blended. Most expectations are exact, because parsing and blending pass through single precision
 * and the tests pin those rounded values. Parsing falls back to a colour rather than throwing, and
 * printing clamps and truncates, so a round trip is only checked to within one 8-bit step.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Math/Color.h"

using namespace Tamrel::UnitTest;

namespace {

const double k128 = 0.501960813999176;   // 128 / 255 in single precision
const double k8of15 = 0.5333333611488342; // 8 / 15 in single precision

void expectChannels(const Color& c, double r, double g, double b, double a)
{
    EXPECT_EQ(c.r(), r);
    EXPECT_EQ(c.g(), g);
    EXPECT_EQ(c.b(), b);
    EXPECT_EQ(c.a(), a);
}

TEST(ColorParse, FormsAndFallbacks)
{
    struct Case { const char* text; double r, g, b, a; };
    // Eight and four digit forms put alpha first. Short forms divide each digit by 15, so 8
    // becomes 8 / 15, not 8 / 16.
    const Case cases[] = {
        {"#FF8000", 1, k128, 0, 1},
        {"#80FF8000", 1, k128, 0, k128},
        {"#F80", 1, k8of15, 0, 1},
        {"#8F80", 1, k8of15, 0, k8of15},
        {"#ff8000", 1, k128, 0, 1},
        // Four characters, of which only "12" converts.
        {"#12zz", 0, double(1.0f / 15.0f), double(2.0f / 15.0f), 0},
        // Fallback: opaque white.
        {"FF8000", 1, 1, 1, 1},
        {"#FF800", 1, 1, 1, 1},
        // Malformed text must not throw.
        {"", 1, 1, 1, 1},
        {"#", 1, 1, 1, 1},
        {"#zz", 1, 1, 1, 1},
        {"#zzz", 1, 1, 1, 1},
        {"#zzzzzzzz", 1, 1, 1, 1},
        {"#123456789", 1, 1, 1, 1},
        {"#FFFFFFFFFFFFFFFFFFFFFFFF", 1, 1, 1, 1},
        {" #FF8000", 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Color parsed(1, 1, 1, 1);
        // White is both the starting value and the fallback, so a throw would go unseen by the
        // channel checks; the no-throw check is what catches it.
        EXPECT_NO_THROW(parsed = Color(std::string(c.text)));
        expectChannels(parsed, c.r, c.g, c.b, c.a);
    }
    EXPECT_EQ(k128, double(128.0f / 255.0f));
}

TEST(ColorParse, PackedValue)
{
    expectChannels(Color(0x80FF0000u), 1, 0, 0, k128);
    expectChannels(Color(0xFF000080u), 0, 0, k128, 1);
}

TEST(ColorPrint, HexTextTable)
{
    struct Case { Color c; int form; const char* text; }; // form: 1 with alpha, 0 without, -1 automatic
    // Channels are scaled by 255 and truncated: 0.5 gives 127.5 and prints 7F, 0.999 gives 254.7
    // and prints FE. The automatic form drops alpha when it is 1; a NaN alpha is not, so it is
    // printed, as 00.
    const Case cases[] = {
        {{1, 0.5, 0, 1}, 1, "#FFFF7F00"},
        {{1, 0.5, 0, 1}, 0, "#FF7F00"},
        {{1, 0.5, 0, 1}, -1, "#FF7F00"},
        {{1, 0.5, 0, 0.999}, -1, "#FEFF7F00"},
        {{0, 0.03, 0, 1}, 0, "#000700"},
        // Out of range: clamped to 00..FF, never longer than the form allows.
        {{2, -1, 0.5, 300}, 1, "#FFFF007F"},
        {{-0.5, 1e300, -1e300, 1}, 0, "#00FF00"},
        {{std::nan(""), 1, 1, std::nan("")}, -1, "#0000FFFF"},
    };
    for (const Case& c : cases) {
        const std::string text = c.form < 0 ? c.c.toHexString() : c.c.toHexString(c.form == 1);
        EXPECT_EQ(text, c.text);
    }
}

TEST(ColorPrint, ReadsBackWithinTruncation)
{
    const Color original(0.2, 0.4, 0.6, 0.8);
    const Color back(original.toHexString(true));
    // Truncation loses at most one step of 1/255 per channel, which sets the tolerance.
    EXPECT_NEAR(back.r(), original.r(), 1.0 / 255.0);
    EXPECT_NEAR(back.g(), original.g(), 1.0 / 255.0);
    EXPECT_NEAR(back.b(), original.b(), 1.0 / 255.0);
    EXPECT_NEAR(back.a(), original.a(), 1.0 / 255.0);
}

TEST(Color, NilEqualityAndArithmetic)
{
    // A negative channel makes a colour nil, and nil colours compare equal whatever their other
    // channels hold.
    EXPECT_TRUE(Color(-1, 0, 0, 1) == Color(0, 0, -5, 0));
    EXPECT_FALSE(Color(-1, 0, 0, 1) == Color(0, 0, 0, 1));
    Color nil;
    nil.setNil();
    EXPECT_TRUE(nil.isNil());
    expectChannels(Color(), 1, 1, 1, 1);
    // Alpha is scaled and added like the other channels, and results above 1 are kept: blue
    // reaches 2.
    expectChannels(Color(0.5, 0.25, 1, 0.5) * 2.0, 1, 0.5, 2, 1);
    expectChannels(Color(0.5, 0.25, 1, 0.5) + Color(0.5, 0.25, 1, 0.5), 1, 0.5, 2, 1);
}

TEST(Color, LerpClampsAndWeighsInSinglePrecision)
{
    const Color black(0, 0, 0, 1);
    const Color white(1, 1, 1, 1);
    EXPECT_TRUE(Color::lerp(black, white, 1.5) == white);
    EXPECT_TRUE(Color::lerp(black, white, -1) == black);

    const Color c(0.2, 0.4, 0.6, 1);
    const Color same = Color::lerp(c, c, 0.3);
    // One weight is 0.3, the other 1 - 0.3 rounded to single precision, so they sum to just under
    // 1. Blending a colour with itself therefore shifts it by about 1e-8, enough for the equality
    // below to fail.
    EXPECT_EQ(same.r(), 0.2 * 0.3 + 0.2 * 0.699999988079071);
    EXPECT_EQ(same.a(), 0.3 + 0.699999988079071);
    EXPECT_FALSE(same == c);
}

} // namespace
