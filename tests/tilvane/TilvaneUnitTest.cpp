// The mosaic without GL: the generated fragment texts, the sweep's start
// and corners, and the parameter reading (order, conversions, failures).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "LineTransitionCorner.h"
#include "MosaicRender.h"
#include "MosaicShaderText.h"
#include "support/FakeHost.h"

namespace {

using Tamrel::UnitTest::LineTransitionCorner;
using Tamrel::UnitTest::MosaicFragmentSource;
using Tamrel::UnitTest::MosaicRender;
using Tamrel::UnitTest::MosaicRenderParam;
using Tamrel::UnitTest::Vec2;
using Tamrel::UnitTest::Vec4;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The body of the generated dissolve().
std::string DissolveBody(const std::string& text)
{
    const size_t begin = text.find("void dissolve(inout MosicSample sample){\n");
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find("}\n", begin);
    return text.substr(begin, end - begin);
}

struct TextCase {
    const char* name;
    MosaicRenderParam key;
    const char* callLine;   // in dissolve(), or "" for none
    bool triangle;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class MosaicText : public ::testing::TestWithParam<TextCase> {};

TEST_P(MosaicText, PiecesFollowTheKey)
{
    const TextCase& c = GetParam();
    const std::string text = MosaicFragmentSource(c.key);
    EXPECT_EQ(text.rfind("#version 330\n", 0), 0u);

    const std::string body = DissolveBody(text);
    ASSERT_FALSE(body.empty());
    EXPECT_TRUE(
        Contains(body, "sample.color.a *= 1.0 - fastPercentFilter(rand2(sample.center), fadePercent);"));
    int calls = 0;
    for (const char* call : {"dissolveTransitionRadioOut(sample);", "dissolveTransitionRadioIn(sample);",
                             "dissolveTransitionLinear(sample);"})
        calls += Contains(body, call) ? 1 : 0;
    if (*c.callLine) {
        EXPECT_TRUE(Contains(body, std::string("    ") + c.callLine + "\n")) << body;
        EXPECT_EQ(calls, 1);
    } else {
        EXPECT_EQ(calls, 0) << body;
    }

    // All three transitions are written, in the form of the key.
    for (const char* function : {"void dissolveTransitionLinear(", "void dissolveTransitionRadioOut(",
                                 "void dissolveTransitionRadioIn("})
        EXPECT_TRUE(Contains(text, function)) << function;
    EXPECT_EQ(Contains(text, "float ff = dissolveFeather"), c.key.feathered);
    EXPECT_EQ(Contains(text, "t <= dissolveTransitionPercent ? 0.0 : 1.0"), !c.key.feathered);

    // Only the shape's cell functions, and main calls only those.
    EXPECT_EQ(Contains(text, "vec4 getTriangleColor("), c.triangle);
    EXPECT_EQ(Contains(text, "vec4 getSquareColor("), !c.triangle);
    EXPECT_EQ(Contains(text, "= getTriangleColor(texCoords, normalBlockSize, maxBlockSize, texColor);"), c.triangle);
    EXPECT_EQ(Contains(text, "= getSquareColor(texCoords, normalBlockSize, maxBlockSize, texColor);"), !c.triangle);
    EXPECT_TRUE(Contains(text, "colourOut = mix(texColor, vec4(0.0, 0.0, 0.0, 0.0), useAlpha);"));
    EXPECT_TRUE(Contains(text, "    colourOut = vec4(colourOut.rgb * colourOut.a, colourOut.a);\n}\n"));
    // Every read of the layer is brought into 0..1 as it is sampled.
    EXPECT_TRUE(Contains(text, "texture(videoTexture, uv)) * multiplier16bit;"));
    EXPECT_TRUE(Contains(text, "texture(videoTexture, sample.colorCoords / layerScale / frameSize)) * multiplier16bit;"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MosaicText,
    ::testing::Values(TextCase{"SquareLinearHard", {0, 1, false}, "dissolveTransitionLinear(sample);", false},
                      TextCase{"SquareRadialInFeathered", {0, 2, true}, "dissolveTransitionRadioIn(sample);", false},
                      TextCase{"TriangleRadialOutFeathered", {1, 3, true}, "dissolveTransitionRadioOut(sample);", true},
                      TextCase{"TriangleWithoutTransition", {1, 0, false}, "", true}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// A decimal comma with thousands grouping in the user's locale changes
// nothing in the generated text.
TEST(MosaicTextLocale, IndependentOfTheGlobalLocale)
{
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const MosaicRenderParam key(1, 3, true);
    const std::string classic = MosaicFragmentSource(key);
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const std::string localised = MosaicFragmentSource(key);
    std::locale::global(previous);
    EXPECT_EQ(localised, classic);
}

struct CornerCase {
    float angle;
    bool placed;
    Vec2 start;
    Vec4 corner;
};

TEST(LineTransitionCorner, StartAndCornersByQuadrant)
{
    const Vec2 size(64, 40);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CornerCase cases[] = {
        {0, true, {0, 0}, {0, 0, 64, 40}},          {89.9f, true, {0, 0}, {0, 0, 64, 40}},
        {90, true, {64, 0}, {64, 0, 0, 40}},        {179, true, {64, 0}, {64, 0, 0, 40}},
        {180, true, {64, 40}, {0, 0, 64, 40}},      {270, true, {0, 40}, {64, 0, 0, 40}},
        {359.5f, true, {0, 40}, {64, 0, 0, 40}},    {360, true, {0, 0}, {0, 0, 64, 40}},
        {450, true, {64, 0}, {64, 0, 0, 40}},       {-90, true, {0, 40}, {64, 0, 0, 40}},
        {-1e-10f, true, {0, 0}, {0, 0, 64, 40}},    {-720, true, {0, 0}, {0, 0, 64, 40}},
        {nan, false, {7, 7}, {7, 7, 7, 7}},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        Vec2 start(7, 7);
        Vec4 corner(7, 7, 7, 7);
        EXPECT_EQ(LineTransitionCorner(c.angle, size, start, corner), c.placed);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(corner.x, c.corner.x);
        EXPECT_EQ(corner.y, c.corner.y);
        EXPECT_EQ(corner.z, c.corner.z);
        EXPECT_EQ(corner.w, c.corner.w);
    }
}

TEST(MosaicRenderer, StartsAtTheParameterDefaults)
{
    MosaicRender render;
    EXPECT_EQ(render.param(), MosaicRenderParam(0, 1, true));   // Square, Linear, Feather 250
    EXPECT_EQ(render.size(), 10.0f);
    EXPECT_EQ(render.ratio(), 1.0f);
    EXPECT_EQ(render.sizeLevel(), 3);
    EXPECT_EQ(render.sizeRandom(), 0.0f);
    EXPECT_EQ(render.sizeSeed(), 0);
    EXPECT_EQ(render.dissolve(), 0.0f);
    EXPECT_EQ(render.dissolveSeed(), 0);
    EXPECT_EQ(render.progress(), 0.0f);
    EXPECT_EQ(render.direction(), 0.0f);
    EXPECT_EQ(render.feather(), 250.0f);
    EXPECT_TRUE(render.useAlpha());
}

// The parameter table of a frame, as the host would hand it.
std::vector<PF_ParamDef> Params(int shape, int size, double ratio, double sizeRandom, int level, int sizeSeed,
                                double dissolve, int dissolveSeed, int transition, double progress, int feather,
                                double direction, bool useAlpha)
{
    using namespace TamrelTest;
    auto fixed = [](double v) { return PF_Fixed(std::lround(v * 65536.0)); };
    return {LayerParam(nullptr),       PopupParam(shape),          SliderParam(size),
            FloatSliderParam(ratio),   FixSliderParam(fixed(sizeRandom)), SliderParam(level),
            SliderParam(sizeSeed),     FixSliderParam(fixed(dissolve)),   SliderParam(dissolveSeed),
            PopupParam(transition),    FixSliderParam(fixed(progress)),   SliderParam(feather),
            AngleParam(fixed(direction)), SliderParam(0),              SliderParam(0),
            CheckboxParam(useAlpha ? 1 : 0)};
}

TEST(MosaicRenderer, ReadsInItsOrderAndConverts)
{
    TamrelTest::FakeHost host;
    host.setParams(Params(2, 10, 1.5, 40, 2, 17, 25.5, 33, 3, 50, 250, -30.5, false));
    host.inData()->downsample_x = PF_RationalScale{1, 3};
    MosaicRender render;
    EXPECT_EQ(render.preaprea(host.inData(), host.outData(), 0, nullptr), PF_Err_NONE);

    EXPECT_EQ(host.checkedOut, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 12, 11, 15}));
    EXPECT_EQ(host.checkedIn, host.checkedOut);
    EXPECT_EQ(render.param(), MosaicRenderParam(1, 3, true));
    EXPECT_FLOAT_EQ(render.size(), 10.0f);   // the full frame's cells, in its pixels
    EXPECT_FLOAT_EQ(render.ratio(), 1.5f);
    EXPECT_FLOAT_EQ(render.sizeRandom(), 0.4f);
    EXPECT_EQ(render.sizeLevel(), 2);
    EXPECT_EQ(render.sizeSeed(), 17);
    EXPECT_FLOAT_EQ(render.dissolve(), 0.255f);
    EXPECT_EQ(render.dissolveSeed(), 33);
    EXPECT_FLOAT_EQ(render.progress(), 0.5f);
    EXPECT_FLOAT_EQ(render.direction(), -30.5f);
    EXPECT_FLOAT_EQ(render.feather(), 250.0f);
    EXPECT_FALSE(render.useAlpha());
}

// Feather below one pixel of the full-resolution layer picks the hard
// text, at every downsampling.
TEST(MosaicRenderer, FeatherBelowOnePixelIsHard)
{
    TamrelTest::FakeHost host;
    MosaicRender render;
    for (int feather : {0, 1, 2, 3}) {
        SCOPED_TRACE(feather);
        host.setParams(Params(1, 10, 1, 0, 3, 0, 0, 0, 1, 0, feather, 0, true));
        host.inData()->downsample_x = PF_RationalScale{1, 2};
        EXPECT_EQ(render.preaprea(host.inData(), host.outData(), 0, nullptr), PF_Err_NONE);
        EXPECT_EQ(render.param().feathered, feather >= 1);
    }
}

// Values the cell arithmetic cannot take are kept in range: Size at least
// one pixel (a damaged project's 0, at any downsample), Ratio within its
// slider's range,
// Size Level 1..5; shapes and transitions the generator does not know fall
// back to a square and to no transition.
TEST(MosaicRenderer, KeepsValuesTheCellsCanUse)
{
    TamrelTest::FakeHost host;
    host.setParams(Params(7, 0, 0, 0, 40, 0, 0, 0, 9, 0, 0, 0, true));
    host.inData()->downsample_x = PF_RationalScale{1, 8};
    MosaicRender render;
    EXPECT_EQ(render.preaprea(host.inData(), host.outData(), 0, nullptr), PF_Err_NONE);
    EXPECT_EQ(render.size(), 1.0f);
    EXPECT_EQ(render.ratio(), MosaicRender::kMinRatio);
    EXPECT_EQ(render.sizeLevel(), MosaicRender::kMaxSizeLevel);
    EXPECT_EQ(render.param(), MosaicRenderParam(0, 0, false));

    // A host with a downsample denominator of 0 reads at full resolution.
    host.setParams(Params(1, 12, 1, 0, 1, 0, 0, 0, 1, 0, 5, 0, true));
    host.inData()->downsample_x = PF_RationalScale{1, 0};
    EXPECT_EQ(render.preaprea(host.inData(), host.outData(), 0, nullptr), PF_Err_NONE);
    EXPECT_EQ(render.size(), 12.0f);
    EXPECT_EQ(render.feather(), 5.0f);
    EXPECT_EQ(render.sizeLevel(), 1);
}

// After a failed checkout the later parameters are not fetched and read as
// 0 (Use Alpha off), the failed one too; the first error is returned.
TEST(MosaicRenderer, FailedCheckoutReadsTheRestAsZero)
{
    TamrelTest::FakeHost host;
    host.setParams(Params(2, 10, 1, 40, 2, 17, 25, 33, 3, 50, 250, 45, true));
    host.checkoutErrors[8] = PF_Err_INTERNAL_STRUCT_DAMAGED;
    host.checkinErrors[6] = PF_Err_OUT_OF_MEMORY;
    MosaicRender render;
    EXPECT_EQ(render.preaprea(host.inData(), host.outData(), 0, nullptr), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.checkedOut, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(render.param(), MosaicRenderParam(1, 0, false));
    EXPECT_EQ(render.size(), 10.0f);
    EXPECT_EQ(render.sizeLevel(), 2);
    EXPECT_EQ(render.sizeSeed(), 17);   // read before its check-in failed
    EXPECT_EQ(render.dissolveSeed(), 0);
    EXPECT_EQ(render.dissolve(), 0.0f);
    EXPECT_EQ(render.progress(), 0.0f);
    EXPECT_EQ(render.direction(), 0.0f);
    EXPECT_EQ(render.feather(), 0.0f);
    EXPECT_FALSE(render.useAlpha());

    // A failure on the first parameter leaves nothing read: a square of the
    // smallest size.
    host.checkoutErrors.clear();
    host.checkinErrors.clear();
    host.checkedOut.clear();
    host.checkoutErrors[1] = PF_Err_BAD_CALLBACK_PARAM;
    EXPECT_EQ(render.preaprea(host.inData(), host.outData(), 0, nullptr), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(render.param(), MosaicRenderParam(0, 0, false));
    EXPECT_EQ(render.size(), 1.0f);
}

} // namespace
