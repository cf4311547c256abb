// The kernel generator: radii, weights and the exact shader text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "Renderers/GaussianKernel.h"

using Tamrel::UnitTest::GaussianKernel;

namespace {

// Tests the kernel generator as plain numbers and strings, without GL. A sigma is first turned
// into a radius, and the two together build a kernel: one-sided texel weights, then pairs of
// neighbouring texels merged into single reads, then shader text written from those pairs. Text is
// compared character by character, so a changed digit or space fails. Sigmas that give no radius
// and number formatting under a foreign locale are covered too.
struct RadiusCase {
    double sigma;
    int64_t radius;
};

// The sigma is used as given, without the rounding that the renderer's setBlurScale does. Where
// the radius is 0 the result is a pass-through kernel.
GaussianKernel KernelFor(double sigma)
{
    return GaussianKernel(GaussianKernel::SampleRadiusForSigma(sigma), sigma);
}

// A decimal comma and digit grouping, as many user locales have.
struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character's value is the group size, so this means groups of three digits: 123456 would
    // print as 123.456.
    std::string do_grouping() const override { return "\3"; }
};

// The global locale belongs to the whole process, so the destructor puts the old one back even
// when a test leaves early; otherwise later tests would run with the comma.
class GlobalLocaleGuard {
public:
    // std::locale::global installs the new locale and returns the one it replaced.
    explicit GlobalLocaleGuard(const std::locale& locale) : mPrevious(std::locale::global(locale)) {}
    ~GlobalLocaleGuard() { std::locale::global(mPrevious); }

private:
    std::locale mPrevious;
};

} // namespace

TEST(GaussianKernel, RadiusFollowsTheCutAtOneIn256)
{
    // The radius is where the normal density falls to 1/256, rounded down and then up to an even
    // number, as texels are paired. For sigma 1 that distance is about 3.04, giving 3 and then 4.
    // A larger sigma widens the curve but lowers its peak, so the radius grows to 62 and then
    // shrinks again.
    const RadiusCase cases[] = {{1, 4},   {2, 6},   {3, 8},   {4, 10},  {5, 12},  {6, 14},  {8, 18},
                                {10, 22}, {15, 30}, {20, 36}, {30, 46}, {40, 54}, {50, 60}, {55, 62},
                                {58, 62}, {60, 62}, {70, 60}, {80, 56}, {90, 46}, {100, 20}, {102, 6}};
    for (const RadiusCase& c : cases)
        EXPECT_EQ(GaussianKernel::SampleRadiusForSigma(c.sigma), c.radius) << "sigma " << c.sigma;
}

TEST(GaussianKernel, NoRadiusWhereTheCutHasNoDistance)
{
    const double inf = std::numeric_limits<double>::infinity();
    // At sigma 103 the peak, 0.3989 / 103 or about 0.00387, is already below 1/256, about 0.00391,
    // so the curve never crosses the cut.
    const double sigmas[] = {0.0, 0.4, -3.0, 103.0, 104.0, 500.0, 1e30, inf, -inf,
                             std::numeric_limits<double>::quiet_NaN()};
    for (double sigma : sigmas)
        EXPECT_EQ(GaussianKernel::SampleRadiusForSigma(sigma), 0) << "sigma " << sigma;
}

TEST(GaussianKernel, WeightsAreNormalisedAndPairsStandForTheirTexels)
{
    for (double sigma : {1.0, 2.0, 5.0, 8.0, 20.0, 60.0}) {
        const GaussianKernel kernel = KernelFor(sigma);
        // An assertion, because the loop below indexes the weights and offsets by this count.
        ASSERT_EQ(kernel.pairCount(), kernel.radius() / 2) << sigma;
        // The centre counts once, and each pair twice, since it is read on both sides.
        double total = kernel.centreWeight();
        for (float w : kernel.pairWeights())
            total += 2.0 * w;
        EXPECT_NEAR(total, 1.0, 1e-5) << "sigma " << sigma;

        // Each pair's weight and offset reproduce its two texels' weights and
        // their centroid.
        const auto& texel = kernel.texelWeights();
        // Pair j stands for texels 2j + 1 and 2j + 2. A linear read placed at their centroid
        // returns both in the right proportion: for sigma 1, weights 0.24197 and 0.05399 give
        // 0.29596 at offset 1.18243.
        for (int j = 0; j < kernel.pairCount(); ++j) {
            const double a = texel[size_t(2 * j + 1)];
            const double b = texel[size_t(2 * j + 2)];
            EXPECT_NEAR(kernel.pairWeights()[size_t(j)], a + b, 1e-7);
            EXPECT_NEAR(kernel.pairOffsets()[size_t(j)], ((2 * j + 1) * a + (2 * j + 2) * b) / (a + b), 1e-5);
        }
        // The texel weights follow the density exp(-i^2 / 2 sigma^2).
        for (size_t i = 1; i < texel.size(); ++i)
            EXPECT_NEAR(texel[i] / texel[0], std::exp(-double(i * i) / (2 * sigma * sigma)), 1e-5);
    }
}

TEST(GaussianKernel, SigmaOneTextIsExact)
{
    const GaussianKernel kernel = KernelFor(1.0);
    ASSERT_EQ(kernel.radius(), 4);
    // Two pairs on two sides plus the centre make five coordinates, with the plus side of each
    // pair before the minus side.
    EXPECT_EQ(kernel.vertexShaderText(),
              "#version 330\n in vec2 position; in vec2 input_uv; out vec2 uv; "
              "uniform vec2 texelOffset;\n"
              "uniform vec2 viewSize;\n"
              "out vec2 blurCoordinates[5];\n"
              "void main(){\n"
              "    vec2 singleStepOffset = vec2(texelOffset.x / viewSize.x, texelOffset.y / viewSize.y);\n"
              "    blurCoordinates[0] = input_uv.xy;\n"
              "    blurCoordinates[1] = input_uv.xy + singleStepOffset * 1.18243;\n"
              "    blurCoordinates[2] = input_uv.xy - singleStepOffset * 1.18243;\n"
              "    blurCoordinates[3] = input_uv.xy + singleStepOffset * 3.02931;\n"
              "    blurCoordinates[4] = input_uv.xy - singleStepOffset * 3.02931;\n"
              "uv = input_uv; gl_Position = vec4(position, 0.0, 1.0); }");
    // The length has to match the vertex shader's output array, or the two shaders would not link.
    EXPECT_EQ(kernel.coordinateDeclaration(), "in vec2 blurCoordinates[5];\n");
    // Both sides of a pair share a weight, and the five weights add up to 1 within the printed
    // digits.
    EXPECT_EQ(kernel.fragmentTapLines("texture"),
              "    sum += texture(videoTexture, blurCoordinates[0]) * 0.398943;\n"
              "    sum += texture(videoTexture, blurCoordinates[1]) * 0.295963;\n"
              "    sum += texture(videoTexture, blurCoordinates[2]) * 0.295963;\n"
              "    sum += texture(videoTexture, blurCoordinates[3]) * 0.00456569;\n"
              "    sum += texture(videoTexture, blurCoordinates[4]) * 0.00456569;\n");
}

TEST(GaussianKernel, PairsBeyondSevenAreDependentReads)
{
    // Radius 14 makes seven pairs, so 1 + 2 * 7 = 15 coordinates, all computed in the vertex
    // shader.
    const GaussianKernel six = KernelFor(6.0);
    EXPECT_EQ(six.radius(), 14);
    EXPECT_EQ(six.coordinateCount(), 15);
    EXPECT_EQ(six.fragmentTapLines("texture").find("singlStepOffset"), std::string::npos);

    // Radius 16 adds an eighth pair, but the coordinate count stays at 15. That pair, index 7, is
    // offset from the centre coordinate in the fragment shader.
    const GaussianKernel seven = KernelFor(7.0);
    EXPECT_EQ(seven.radius(), 16);
    EXPECT_EQ(seven.coordinateCount(), 15);
    const std::string taps = seven.fragmentTapLines("texture");
    EXPECT_NE(taps.find("    vec2 singlStepOffset = vec2(texelOffset.x / viewSize.x, texelOffset.y / viewSize.y);\n"),
              std::string::npos);
    EXPECT_NE(taps.find("blurCoordinates[0] + singlStepOffset *" + GaussianKernel::FormatNumber(seven.pairOffsets()[7]) +
                        ") * "),
              std::string::npos);
    // The vertex text spells its own variable singleStepOffset, which this search does not match.
    EXPECT_EQ(seven.vertexShaderText().find("singlStepOffset"), std::string::npos);

    // Sigma 8 has nine pairs, so the last two are dependent reads: texels 15 and 16 at 15.4397, 17
    // and 18 at 17.4321. The function name passed in has to appear in every tap.
    const std::string eight = KernelFor(8.0).fragmentTapLines("readTexture");
    EXPECT_NE(eight.find("    sum += readTexture(videoTexture, blurCoordinates[0] + singlStepOffset *15.4397) * "),
              std::string::npos);
    EXPECT_NE(eight.find("    sum += readTexture(videoTexture, blurCoordinates[0] - singlStepOffset *17.4321) * "),
              std::string::npos);
    EXPECT_EQ(eight.find(" texture(videoTexture"), std::string::npos);
}

TEST(GaussianKernel, PassThroughTexts)
{
    // Sigma 103 has radius 0, so no blur coordinates are written, and the fragment side must
    // neither declare nor read them.
    const GaussianKernel kernel = KernelFor(103.0);
    EXPECT_TRUE(kernel.isPassThrough());
    EXPECT_EQ(kernel.vertexShaderText(), "#version 330\nin vec2 position; in vec2 input_uv; out vec2 uv; void main() "
                                         "{uv = input_uv; gl_Position = vec4(position, 0.0, 1.0); }");
    EXPECT_EQ(kernel.fragmentTapLines("texture"), "");
    EXPECT_EQ(kernel.coordinateDeclaration(), "");
}

TEST(GaussianKernel, NumbersIgnoreTheProcessLocale)
{
    // The locale takes ownership of the facet and deletes it with its last copy, so the bare new
    // needs no matching delete.
    const GlobalLocaleGuard guard(std::locale(std::locale::classic(), new CommaNumpunct));
    // Numbers carry six significant digits, so 123456 prints in full while 1234567 switches to an
    // exponent.
    EXPECT_EQ(GaussianKernel::FormatNumber(0.39894345), "0.398943");
    EXPECT_EQ(GaussianKernel::FormatNumber(1e-05), "1e-05");
    EXPECT_EQ(GaussianKernel::FormatNumber(123456.0), "123456");
    EXPECT_EQ(GaussianKernel::FormatNumber(1234567.0), "1.23457e+06");
    // The shader text must keep the point as well, since GLSL does not accept a decimal comma.
    EXPECT_NE(KernelFor(1.0).vertexShaderText().find("* 1.18243;"), std::string::npos);
}
