// The bevel's renderer with a GL context and a table of parameter values:
// what prepare reads (pixel sizes over the downsample denominator, limits),
// and the lighting program built once per map type.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "EdgeRender.h"
#include "renderers/GLTestSupport.h"
#include "support/FakeHost.h"

using namespace RendererTests;
using namespace TamrelTest;
using namespace Tamrel::UnitTest;

namespace {

const int kW = 32, kH = 24;

class EdgeRenderGL : public GLTest {
protected:
    void SetUp() override
    {
        std::vector<PF_ParamDef> params(BevelParams::kNumParams);
        params[0] = LayerParam(nullptr);
        params[3] = FloatSliderParam(0);
        params[4] = FloatSliderParam(100);
        params[5] = FixSliderParam(100 << 16);
        params[6] = FloatSliderParam(2.2);
        params[7] = SliderParam(0);
        params[10] = FloatSliderParam(0);
        params[11] = FloatSliderParam(0);
        params[14] = PopupParam(1);
        params[15] = ColorParam(255, 155, 155, 155);
        params[16] = LayerParam(nullptr);
        params[17] = FloatSliderParam(100);
        params[18] = AngleParam(0);
        params[19] = FloatSliderParam(100);
        params[20] = FloatSliderParam(45);
        params[21] = FloatSliderParam(55);
        params[22] = PopupParam(1);
        for (int type : {24, 32}) {
            params[size_t(type)] = PopupParam(1);
            params[size_t(type + 1)] = PointParam(10 << 16, 20 << 16);
            params[size_t(type + 2)] = FloatSliderParam(36);
            params[size_t(type + 3)] = PointParam(16 << 16, 12 << 16);
            params[size_t(type + 4)] = ColorParam(255, 83, 66, 49);
            params[size_t(type + 5)] = FloatSliderParam(100);
        }
        host.setParams(params);
        beginFrame(kW, kH);
    }

    // One frame of a layer opaque but for a transparent border.
    void frame(EdgeRender& render)
    {
        FloatImage layer(kW, kH);
        for (int y = 2; y < kH - 2; ++y)
            for (int x = 2; x < kW - 2; ++x)
                layer.set(x, y, 1.0f, 1.0f, 1.0f, 1.0f);
        ASSERT_TRUE(render.prepare(host.inData(), host.outData()));
        render.draw(makeTexture(layer), 1.0f, Vec2(kW, kH));
    }

    FakeHost host;
};

} // namespace

TEST_F(EdgeRenderGL, ProgramIsBuiltOncePerMapType)
{
    EdgeRender render;
    frame(render);
    frame(render);
    EXPECT_EQ(render.programBuilds(), 1);

    host.param(6) = FloatSliderParam(1.5);   // another parameter: no rebuild
    frame(render);
    EXPECT_EQ(render.programBuilds(), 1);

    host.param(14) = PopupParam(3);
    frame(render);
    frame(render);
    EXPECT_EQ(render.programBuilds(), 2);
    EXPECT_EQ(render.getMapType(), 2);

    host.param(14) = PopupParam(1);
    frame(render);
    EXPECT_EQ(render.programBuilds(), 3);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Pixel sizes are divided by the downsample divisor; points come from the
// host already in the frame's pixels and are taken as they are.
TEST_F(EdgeRenderGL, PrepareDividesPixelSizesAndSwapsStartAndEnd)
{
    host.inData()->downsample_x = {1, 2};
    host.param(3) = FloatSliderParam(60);
    host.param(4) = FloatSliderParam(20);
    host.param(7) = SliderParam(6);
    host.param(33) = PointParam(40 << 16, 30 << 16);
    host.param(35) = PointParam(8 << 16, 6 << 16);
    host.param(32) = PopupParam(2);

    EdgeRender render;
    ASSERT_TRUE(render.prepare(host.inData(), host.outData()));
    EXPECT_DOUBLE_EQ(render.getStartPx(), 10.0);
    EXPECT_DOUBLE_EQ(render.getEndPx(), 30.0);
    EXPECT_DOUBLE_EQ(render.getSmooth(), 3.0);
    EXPECT_EQ(render.getLightType2(), 1);
    EXPECT_DOUBLE_EQ(render.getLightTarget2().x, 8.0);
    EXPECT_DOUBLE_EQ(render.getLightTarget2().y, 6.0);
    EXPECT_DOUBLE_EQ(render.getLightPosition1().x, 10.0);
    EXPECT_DOUBLE_EQ(render.getLightPosition1().y, 20.0);
}

TEST_F(EdgeRenderGL, ValuesOutsideTheirRangesAreLimited)
{
    // Values a host could hand over but the controls never offer: none may
    // size a loop, pick a missing program or divide by zero.
    host.inData()->downsample_x = {1, 0};
    host.param(4) = FloatSliderParam(1e9);
    host.param(6) = FloatSliderParam(0.0);
    host.param(7) = SliderParam(10000);
    host.param(14) = PopupParam(42);
    host.param(17) = FloatSliderParam(std::numeric_limits<double>::quiet_NaN());
    host.param(20) = FloatSliderParam(0.0);
    host.param(22) = PopupParam(-3);
    host.param(24) = PopupParam(9);

    EdgeRender render;
    ASSERT_TRUE(render.prepare(host.inData(), host.outData()));
    EXPECT_EQ(render.getEndPx(), 100.0);
    EXPECT_EQ(render.getGamma(), 0.1);
    EXPECT_EQ(render.getSmooth(), 40.0);
    EXPECT_EQ(render.getMapType(), 4);
    EXPECT_EQ(render.getMapSize(), 1.0);
    EXPECT_EQ(render.getRoughness(), 0.05);
    EXPECT_EQ(render.getQuality(), 0);

    FloatImage layer(kW, kH);
    render.draw(makeTexture(layer), 1.0f, Vec2(kW, kH));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(EdgeRenderGL, FailedReadKeepsTheLastValueAndReportsIt)
{
    EdgeRender render;
    host.param(4) = FloatSliderParam(40);
    ASSERT_TRUE(render.prepare(host.inData(), host.outData()));
    host.checkoutErrors[4] = PF_Err_BAD_CALLBACK_PARAM;
    host.checkoutErrors[16] = PF_Err_BAD_CALLBACK_PARAM;
    host.param(3) = FloatSliderParam(10);
    EXPECT_FALSE(render.prepare(host.inData(), host.outData()));
    EXPECT_EQ(render.getStartPx(), 10.0);
    EXPECT_EQ(render.getEndPx(), 40.0);

    // Without the map layer's texture the frame still draws.
    FloatImage layer(kW, kH);
    render.draw(makeTexture(layer), 1.0f, Vec2(kW, kH));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}
