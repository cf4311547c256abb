// The generated fragment text of the skin retouch: the filter unrolled into
// one statement per tap with the spatial weights written in, the size kept
// within the parameter's range, numbers independent of the process locale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <regex>
#include <string>

#include "DermalisShaderText.h"

using Tamrel::UnitTest::DermalisShaderText;
using Tamrel::UnitTest::normpdf;

namespace {

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

TEST(DermalisShaderText, TapsPerAxisFollowTheWholePartOfTheSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float size;
        int taps;
    } rows[] = {{0, 0},     {0.9f, 0}, {1, 1},     {2, 1},      {2.99f, 1},  {3, 3},   {9, 9},
                {9.99f, 9}, {10, 9},   {29.5f, 29}, {30, 29},   {31, 29},    {300, 29}, {-5, 0},
                {nan, 0},   {std::numeric_limits<float>::infinity(), 29}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(DermalisShaderText::TapsPerAxis(row.size), row.taps);
        const std::string text = DermalisShaderText::FragmentSource(row.size);
        EXPECT_EQ(Count(text, "    factor = normpdf3("), row.taps * row.taps);
        EXPECT_EQ(Count(text, "    final_colour += factor * cc;\n"), row.taps * row.taps);
    }
}

TEST(DermalisShaderText, SizeIsKeptWithinTheParameterRange)
{
    EXPECT_EQ(DermalisShaderText::ClampBlurSize(-1), 0.0f);
    EXPECT_EQ(DermalisShaderText::ClampBlurSize(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(DermalisShaderText::ClampBlurSize(12.5f), 12.5f);
    EXPECT_EQ(DermalisShaderText::ClampBlurSize(30.5f), 30.0f);
    EXPECT_EQ(DermalisShaderText::ClampBlurSize(1e30f), 30.0f);
}

// The weights of Skin Blur 9: four taps on each side, a Gaussian of sigma 10
// pixels; the colour weight's normaliser 1 / normpdf(0, 0.1).
TEST(DermalisShaderText, WeightsAreWrittenWithSixSignificantDigits)
{
    EXPECT_NEAR(normpdf(0, 0.1), 3.9894, 1e-12);
    EXPECT_NEAR(normpdf(4, 10), std::exp(-0.08) * 0.039894, 1e-15);

    const std::string text = DermalisShaderText::FragmentSource(9);
    EXPECT_NE(text.find("#define SIGMA 10\n#define BSIGMA 0.1\nconst float bZ = 0.250664;\n"), std::string::npos);
    // The centre tap, and the corner tap four pixels out both ways.
    EXPECT_NE(text.find("(gl_FragCoord.xy+vec2(float(0),float(0))) / viewSize.xy).gba;\n"
                        "    factor = normpdf3(cc-colourOut.gba, BSIGMA) * bZ * 0.039894* 0.039894;\n"),
              std::string::npos);
    EXPECT_NE(text.find("(gl_FragCoord.xy+vec2(float(-4),float(4))) / viewSize.xy).gba;\n"
                        "    factor = normpdf3(cc-colourOut.gba, BSIGMA) * bZ * 0.0368268* 0.0368268;\n"),
              std::string::npos);
    // The y weight first: offset (x 1, y -3).
    const std::string w1 = "0.039695", w3 = "0.0381386";
    EXPECT_NEAR(std::stod(w1), normpdf(1, 10), 5e-8);
    EXPECT_NEAR(std::stod(w3), normpdf(3, 10), 5e-8);
    EXPECT_NE(text.find("vec2(float(1),float(-3))) / viewSize.xy).gba;\n"
                        "    factor = normpdf3(cc-colourOut.gba, BSIGMA) * bZ * " + w3 + "* " + w1 + ";\n"),
              std::string::npos);
    EXPECT_EQ(Count(text, "float(5)"), 0);
    EXPECT_NE(text.find("    return final_colour / Z;\n}\n"), std::string::npos);
}

TEST(DermalisShaderText, SizeZeroReturnsThePixelItself)
{
    const std::string text = DermalisShaderText::FragmentSource(0);
    EXPECT_NE(text.find("vec3 smoothel(vec4 srcColor){ return srcColor.gba;}\n"), std::string::npos);
    EXPECT_EQ(Count(text, "normpdf3"), 0);
    EXPECT_NE(text.find("void main()"), std::string::npos);
}

// A process locale with a decimal comma and digit grouping must not reach
// the shader text.
TEST(DermalisShaderText, NumbersDoNotFollowTheProcessLocale)
{
    struct CommaDecimals : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const std::string text = DermalisShaderText::FragmentSource(9);
    std::locale::global(previous);
    EXPECT_NE(text.find("const float bZ = 0.250664;"), std::string::npos);
    EXPECT_NE(text.find("0.0368268"), std::string::npos);
    EXPECT_NE(text.find("#define SIGMA 10\n"), std::string::npos);
    EXPECT_FALSE(std::regex_search(text, std::regex("[0-9],[0-9]")));
}
