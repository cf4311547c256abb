// The layer transforms of the transition without GL: where each layer sits
// at the ends and half-way for each mode, what the wiggle adds, the guard for
// a scale that cannot be divided out, and the renderer's starting values.
#include <gtest/gtest.h>

#include <cmath>

#include "FinalRender.h"
#include "LayerMotion.h"
#include "Wiggler.h"

namespace {

using namespace Tamrel::UnitTest;

const Vec2 kView(64, 40);

// Where the layer pixel `layerPoint` shows in the output: the forward map,
// found by inverting the inverse the renderer uses.
Vec2 ShownAt(const Affine& inverse, const Vec2& layerPoint)
{
    return inverse.getInverse().getTransform(layerPoint);
}

void ExpectNear(const Vec2& got, const Vec2& want, double tolerance = 1e-9)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

bool IsFinite(const Affine& m)
{
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(m.data()[i]))
            return false;
    return true;
}

TEST(LayerMotion, ActionProgressRisesOrPingPongs)
{
    const struct {
        double progress;
        double pingPong, staticEnd;
    } rows[] = {{0, 0, 0}, {0.25, 0.5, 0.25}, {0.5, 1, 0.5}, {0.75, 0.5, 0.75}, {1, 0, 1}};
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(FinalRender::ActionProgress(r.progress, kPingPong), r.pingPong);
        EXPECT_DOUBLE_EQ(FinalRender::ActionProgress(r.progress, kStaticEnd), r.staticEnd);
    }
}

// Progress 0, every mode Ping Pong, the default centre: nothing moves.
TEST(LayerMotion, AtRestBothLayersAreUntransformed)
{
    LayerMotion m;
    m.offsetX = 0.3;
    m.scaleX = 0.5;
    m.rotation = 40;
    EXPECT_EQ(MakeLayerTransform(m, 0.0, 1.0, kView), Affine());
    EXPECT_EQ(MakeLayerTransform(m, 0.0, -1.0, kView), Affine());
    m.progress = 1.0;   // Ping Pong is back at rest at the end
    EXPECT_EQ(MakeLayerTransform(m, 0.0, 1.0, kView), Affine());
}

// A centre off the middle is shifted onto the middle of the frame.
TEST(LayerMotion, CentreLandsOnTheMiddle)
{
    LayerMotion m;
    m.center = Vec2(10, 30);
    m.centerIsDefault = false;
    ExpectNear(ShownAt(MakeLayerTransform(m, 0.0, 1.0, kView), Vec2(10, 30)), Vec2(32, 20));
    ExpectNear(ShownAt(MakeLayerTransform(m, 0.0, 1.0, kView), Vec2(11, 30)), Vec2(33, 20));
}

// Progress 100 % with every mode Static End: the start layer is offset by
// (Offset X W, Offset Y H), scaled by 1 + Scale and turned by Rotation
// about the centre; the end layer comes to rest.
TEST(LayerMotion, StaticEndMovesTheStartLayerAllTheWay)
{
    LayerMotion m;
    m.progress = 1.0;
    m.offsetX = 0.25;
    m.offsetY = -0.5;
    m.scaleX = 1.0;
    m.scaleY = -0.5;
    m.rotation = 90;
    m.offsetMode = m.scaleMode = m.rotationMode = kStaticEnd;
    const Affine start = MakeLayerTransform(m, 0.0, 1.0, kView);
    const Vec2 middle(32, 20);
    ExpectNear(ShownAt(start, middle), Vec2(32 + 16, 20 - 20));
    // One pixel right of the centre is scaled to two, then turned a quarter
    // (clockwise on screen, where y points down): two pixels below.
    ExpectNear(ShownAt(start, Vec2(33, 20)), Vec2(48, 2), 1e-6);
    ExpectNear(ShownAt(start, Vec2(32, 21)), Vec2(48 - 0.5, 0), 1e-6);
    EXPECT_EQ(MakeLayerTransform(m, 0.0, -1.0, kView), Affine());
}

// Half-way with Static End the end layer is half the way back: it starts
// where the start layer ends (-offset, 1 / scale) and comes to rest.
TEST(LayerMotion, StaticEndBringsTheEndLayerToRest)
{
    LayerMotion m;
    m.progress = 0.0;
    m.offsetX = 0.5;
    m.scaleX = 1.0;
    m.offsetMode = m.scaleMode = kStaticEnd;
    const Affine end = MakeLayerTransform(m, 0.0, -1.0, kView);
    ExpectNear(ShownAt(end, Vec2(32, 20)), Vec2(0, 20));
    ExpectNear(ShownAt(end, Vec2(34, 20)), Vec2(1, 20));
    m.progress = 0.5;
    const Affine halfWay = MakeLayerTransform(m, 0.0, -1.0, kView);
    ExpectNear(ShownAt(halfWay, Vec2(32, 20)), Vec2(16, 20));
    ExpectNear(ShownAt(halfWay, Vec2(36, 20)), Vec2(16 + 4 * 0.75, 20));
}

// Offset Mode Ping Pong with Scale Mode Static End: the end layer follows
// the start layer's formula, so at 100 % it is scaled by 1 + Scale too.
TEST(LayerMotion, PingPongOffsetGivesTheEndLayerTheStartFormula)
{
    LayerMotion m;
    m.progress = 1.0;
    m.scaleX = 0.5;
    m.scaleY = 0.5;
    m.scaleMode = kStaticEnd;
    const Affine end = MakeLayerTransform(m, 0.0, -1.0, kView);
    EXPECT_EQ(end, MakeLayerTransform(m, 0.0, 1.0, kView));
    ExpectNear(ShownAt(end, Vec2(42, 20)), Vec2(47, 20));
}

// Scale -100 % cannot be divided out of the end layer (1 / 0): that layer
// is drawn as it is, never with a transform that is not finite. The start
// layer squashed to nothing is singular and drawn as it is too.
TEST(LayerMotion, ScaleThatCannotBeDividedOutLeavesTheEndLayerAsItIs)
{
    LayerMotion m;
    m.progress = 0.5;
    m.scaleX = -1.0;
    m.offsetMode = m.scaleMode = kStaticEnd;
    const Affine end = MakeLayerTransform(m, 0.0, -1.0, kView);
    EXPECT_TRUE(IsFinite(end));
    EXPECT_EQ(end, Affine());
    const Affine start = MakeLayerTransform(m, 0.0, 1.0, kView);
    EXPECT_TRUE(IsFinite(start));
    ExpectNear(ShownAt(start, Vec2(34, 20)), Vec2(33, 20));   // half-way: scale 0.5
    m.progress = 1.0;
    EXPECT_EQ(MakeLayerTransform(m, 0.0, 1.0, kView), Affine());
}

// Wiggle frequency 0: key 0 for x (and for y with Uniform Wiggle, key 1
// without), times the amplitude, weighted by the mode.
TEST(LayerMotion, WiggleAtFrequencyZeroUsesTheFirstKeys)
{
    LayerMotion m;
    m.progress = 0.5;   // Ping Pong weight 1
    m.wigglePosition = 10;
    m.wiggleScale = 0.2;
    m.wiggleRotation = 15;
    m.uniformWiggle = true;
    Wiggles w;
    Affine start = MakeLayerTransform(m, 2.0, 1.0, kView, &w);
    const double k0 = -0.371682, k1 = (0.110555 - 0.5) * 2;
    EXPECT_NEAR(w.position.x, k0 * 10, 1e-12);
    EXPECT_NEAR(w.position.y, k0 * 10, 1e-12);
    EXPECT_NEAR(w.scale.x, k0 * 0.2, 1e-12);
    EXPECT_NEAR(w.rotation, k0 * 15, 1e-12);
    // The centre shows at the middle moved by the position wiggle.
    ExpectNear(ShownAt(start, Vec2(32, 20)), Vec2(32 + k0 * 10, 20 + k0 * 10), 1e-9);

    m.uniformWiggle = false;
    MakeLayerTransform(m, 2.0, 1.0, kView, &w);
    EXPECT_NEAR(w.position.x, k0 * 10, 1e-12);
    EXPECT_NEAR(w.position.y, k1 * 10, 1e-12);
    EXPECT_NEAR(w.scale.y, k1 * 0.2, 1e-12);

    // A weight of 0 hides the wiggle.
    m.progress = 0.0;
    EXPECT_EQ(MakeLayerTransform(m, 2.0, 1.0, kView), Affine());
}

// With a frequency the wiggle moves with time.
TEST(LayerMotion, WiggleFollowsTime)
{
    LayerMotion m;
    m.progress = 0.5;
    m.wigglePosition = 8;
    m.wiggleFrequency = 3;
    Wiggles early, late;
    MakeLayerTransform(m, 0.5, 1.0, kView, &early);
    MakeLayerTransform(m, 2.0, 1.0, kView, &late);
    double want[2];
    Wiggler::GetResultForFrame(2.0, want, 2, 8, 3);
    EXPECT_DOUBLE_EQ(late.position.x, want[0]);
    EXPECT_DOUBLE_EQ(late.position.y, want[1]);
    EXPECT_NE(early.position.x, late.position.x);
}

// Every field fed from a parameter starts at that parameter's default.
TEST(HarlowenRenderer, StartsAtTheParameterDefaults)
{
    FinalRender render;
    EXPECT_EQ(render.layerMode(), 2);   // Mirror
    const LayerMotion& m = render.motion();
    EXPECT_EQ(m.progress, 0.0);
    EXPECT_TRUE(m.centerIsDefault);
    EXPECT_EQ(m.centerFor(kView), Vec2(32, 20));
    EXPECT_EQ(m.offsetX, 0.0);
    EXPECT_EQ(m.offsetY, 0.0);
    EXPECT_EQ(m.offsetMode, kPingPong);
    EXPECT_EQ(m.scaleX, 0.0);
    EXPECT_EQ(m.scaleMode, kPingPong);
    EXPECT_EQ(m.rotation, 0.0);
    EXPECT_EQ(m.rotationMode, kPingPong);
    EXPECT_EQ(m.wigglePosition, 0.0);
    EXPECT_EQ(m.wiggleFrequency, 0.0);
    EXPECT_FALSE(m.uniformWiggle);
    EXPECT_EQ(render.distortionMode(), kPingPong);
    EXPECT_EQ(render.tintColor().r(), 1.0);
    EXPECT_EQ(render.tintColor().g(), 0.0);
    EXPECT_EQ(render.tintColor().b(), 100.0 / 255.0);
    EXPECT_EQ(render.tintColor().a(), 1.0);
    EXPECT_EQ(render.saturation(), 0.0);
    EXPECT_EQ(render.contrast(), 0.0);
    // At the defaults the grade and the lens are neutral at every Progress.
    for (double p : {0.0, 0.5, 1.0}) {
        const FinalRender::Grade g = render.gradeAt(p);
        EXPECT_EQ(g.tint, 0.0);
        EXPECT_EQ(g.saturation, 1.0);
        EXPECT_EQ(g.contrast, 1.0);
        EXPECT_EQ(render.lensAt(p).distortion0, 0.0);
    }
}

} // namespace
