// The textured cylinder rendered through the stand-in host, checked against
// a CPU ray caster over the grid as the effect describes it, seen through a
// pinhole model of the host's camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CylinderReference.h"
#include "camera/LoadedMeshEffect.h"
#include "camera/MeshReference.h"
#include "camera/MeshScene.h"

using namespace MeshEffectTest;
using namespace MeshReference;
using TamrelHost::World;

namespace {

// Positions in the effect's parameter list, which ListAsTheHostStoresIt pins down. The gaps are
// group markers: 8 and 13 enclose the UV controls, 14 and 18 Position, 19 and 23 Rotation, 24 and
// 28 Scale. A parameter added in between shifts those after it.
enum {
    kTexture = 1, kTopRadius = 2, kBottomRadius = 3, kRadialSegments = 4, kHeightSegments = 5,
    kProgressStart = 6, kProgressEnd = 7,
    kUVOffsetX = 9, kUVOffsetY = 10, kUVScaleX = 11, kUVScaleY = 12,
    kPositionX = 15, kPositionY = 16, kPositionZ = 17,
    kRotationX = 20, kRotationY = 21, kRotationZ = 22,
    kScaleX = 25, kScaleY = 26, kScaleZ = 27
};

// SetPose gets only the first index of each group of controls and no others, so the Y and Z
// entries have to keep following their X in the enum.
const PoseControls kPose{kUVOffsetX, kUVScaleX, kPositionX, kRotationX, kScaleX};

std::unique_ptr<LoadedMeshEffect> LoadFarrowby() { return LoadFresh("Farrowby"); }

// One scene for both renderers: RenderCase feeds the same fields to the effect and to the
// reference. Progress, scale and UV values are percentages, as the controls take them.
struct CylinderCase {
    const char* name;
    int width = 320, height = 180;   // full resolution
    int downsample = 1;
    int downsampleY = 0;   // 0: as downsample
    A_u_char alpha = 255;
    double topRadius = 70, bottomRadius = 70;
    int radial = 10, rows = 1;
    double progressStart = 0, progressEnd = 100;
    V3 position, rotation, scale{100, 100, 100};
    double uvScale[2] = {100, 100}, uvOffset[2] = {0, 0};
    bool moveCamera = false;
    int textureWidth = 0, textureHeight = 0;   // another layer as "Texture" when set
    int step = 1;                              // compare every step-th pixel
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CylinderCase& c) { return os << c.name; }

// Called for the host and again for the scene, so both sides see a case through the same camera.
PinholeCamera CameraOf(const CylinderCase& c)
{
    const PinholeCamera camera = DefaultCamera(c.width, c.height);
    return c.moveCamera ? Turned(Moved(camera, {50, -30, 100}), 5.0, 6.0) : camera;
}

// Renders one case and builds the scene to compare it with. The caller holds input and texture
// because the scene's surface is made from a pointer to one of them and is read after the return.
// texture stays empty when the input wraps itself.
World RenderCase(LoadedMeshEffect& tube, const CylinderCase& c, World& input, Scene& scene,
                 std::shared_ptr<World>& texture)
{
    TamrelHost::EffectInstance& effect = tube.effect();
    effect.setDownsample(c.downsample, DownsampleY(c));
    effect.setCamera(CameraOf(c).toHost());
    tube.setFloat(kTopRadius, c.topRadius);
    tube.setFloat(kBottomRadius, c.bottomRadius);
    tube.setSlider(kRadialSegments, c.radial);
    tube.setSlider(kHeightSegments, c.rows);
    tube.setFloat(kProgressStart, c.progressStart);
    tube.setFloat(kProgressEnd, c.progressEnd);
    SetPose(tube, kPose, c);

    const World* layer = &input;
    // Undoes a layer set by an earlier case on the shared effect, which would otherwise be wrapped
    // again here.
    tube.setLayerSelf(kTexture);
    if (c.textureWidth > 0) {
        texture = std::make_shared<World>(BlockPattern(c.textureWidth, c.textureHeight, c.alpha));
        tube.setLayer(kTexture, texture);
        layer = texture.get();
    }

    scene = SceneOf(c, CameraOf(c));
    scene.surfaces.push_back(SurfaceOf(layer, c));

    // The height comes from the texture layer, not from the frame. With downsampling 2, 90 stored
    // rows count as 90 x 2 = 180; a 200 x 100 texture at full resolution gives 100.
    CylinderReference::Shape shape;
    shape.topRadius = c.topRadius;
    shape.bottomRadius = c.bottomRadius;
    // As tall as the layer at full resolution.
    shape.height = static_cast<double>(layer->height()) * DownsampleY(c);
    shape.radialSegments = c.radial;
    shape.heightSegments = c.rows;
    // Percentages of a turn become a start angle and a signed arc. Progress 25 to 75 gives start
    // 1.5708 and arc 3.1416; 80 to 30 gives start 5.0265 and arc 1.8850 - 5.0265 = -3.1416, so the
    // columns run backwards.
    shape.startAngle = c.progressStart / 100.0 * CylinderReference::kFullTurn;
    shape.arcAngle = c.progressEnd / 100.0 * CylinderReference::kFullTurn - shape.startAngle;
    scene.triangles = CylinderReference::Triangles(shape, PlacementOf(c));
    return tube.render(input);
}

// One loaded cylinder for a whole suite of scenes (each render sets every
// parameter it uses, and a changed shape rebuilds the grid).
class FarrowbyShared : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, one suite after the other, so the scenes and
    // the depth tests load an effect of their own into the same pointer. The pointer owns it until
    // the tear-down deletes it.
    static void SetUpTestSuite() { sTube = LoadFarrowby().release(); }
    static void TearDownTestSuite()
    {
        delete sTube;
        sTube = nullptr;
    }
    static LoadedMeshEffect* sTube;
};

LoadedMeshEffect* FarrowbyShared::sTube = nullptr;

class FarrowbyScenes : public FarrowbyShared, public ::testing::WithParamInterface<CylinderCase> {};

TEST_P(FarrowbyScenes, MatchTheRayCastCylinder)
{
    const CylinderCase& c = GetParam();
    World input = BlockPattern(c.width / c.downsample, c.height / DownsampleY(c), c.alpha);
    Scene scene;
    std::shared_ptr<World> texture;
    World output = RenderCase(*sTube, c, input, scene, texture);

    const Difference d = CompareInterior(scene, output, c.step);
    EXPECT_LE(d.max, 3.0) << "worst at " << d.worstX << ", " << d.worstY;
    EXPECT_LE(d.mean, 0.3);
    // Guards against a pass with little to compare. At 320 x 180 and step 1 there are 57600
    // pixels: more than 28800 must be compared, with more than 2880 of them on the surface and
    // more than 2880 off it.
    const int pixels = (output.width() / c.step) * (output.height() / c.step);
    EXPECT_GT(d.compared, pixels / 2);
    EXPECT_GT(d.covered, pixels / 20);
    EXPECT_GT(d.compared - d.covered, pixels / 20);
}

CylinderCase Case(const char* name)
{
    CylinderCase c;
    c.name = name;
    return c;
}

// Apart from the case with its own texture, the tube is squeezed to 60 or 70 percent so that its
// ends stay in view. From the unmoved camera, 444 pixels away, a wall at radius 70 is magnified by
// 444 / 374 = 1.19: 180 rows would show as 214, but 126 show as 150.
std::vector<CylinderCase> Cases()
{
    std::vector<CylinderCase> cases;
    {
        CylinderCase c = Case("ten_columns_one_row");
        c.scale = {100, 70, 100};
        cases.push_back(c);
    }
    {
        // With a top radius of 0 the whole top row falls on one point, so in each cell one
        // triangle has no area and the other carries the facet.
        CylinderCase c = Case("cone_apex_at_the_top");
        c.topRadius = 0;
        c.bottomRadius = 90;
        c.radial = 16;
        c.rotation = {15, 0, 0};
        c.scale = {100, 70, 100};
        cases.push_back(c);
    }
    {
        CylinderCase c = Case("half_turn_shows_the_inside");
        c.progressStart = 25;
        c.progressEnd = 75;
        c.radial = 12;
        c.rotation = {0, 60, 0};
        c.scale = {100, 70, 100};
        cases.push_back(c);
    }
    {
        // The columns go from 288 degrees down to 108 while texture coordinates still rise, so the
        // image is mirrored and the winding reversed compared with a positive arc.
        CylinderCase c = Case("negative_arc");
        c.progressStart = 80;
        c.progressEnd = 30;
        c.radial = 9;
        c.rotation = {10, -40, 0};
        c.scale = {100, 70, 100};
        cases.push_back(c);
    }
    {
        // Five rows of vertices with radii 90, 80, 70, 60 and 50, which tests the interpolation
        // between the ends.
        CylinderCase c = Case("open_top_from_above");
        c.topRadius = 90;
        c.bottomRadius = 50;
        c.radial = 24;
        c.rows = 4;
        c.rotation = {40, 0, 0};
        c.scale = {100, 60, 100};
        cases.push_back(c);
    }
    {
        // The largest counts the two sliders accept: 60 x 30 cells, or 3600 triangles. Step 3
        // limits the comparison to 106 x 60 = 6360 pixels.
        CylinderCase c = Case("finest_grid");
        c.radial = 60;
        c.rows = 30;
        c.topRadius = 80;
        c.bottomRadius = 40;
        c.rotation = {25, 30, 0};
        c.scale = {100, 70, 100};
        c.step = 3;
        cases.push_back(c);
    }
    {
        CylinderCase c = Case("moved_camera_and_shape");
        c.moveCamera = true;
        c.position = {20, 10, -40};
        c.rotation = {-15, 20, 10};
        c.scale = {100, 60, 100};
        cases.push_back(c);
    }
    {
        CylinderCase c = Case("uv_repeat_and_offset");
        c.uvScale[0] = 300;
        c.uvScale[1] = 200;
        c.uvOffset[0] = 25;
        c.uvOffset[1] = 50;
        c.rotation = {10, 0, 0};
        c.scale = {100, 70, 100};
        cases.push_back(c);
    }
    {
        // The input is 180 rows tall and the texture 100, so a height taken from the wrong layer
        // shows.
        CylinderCase c = Case("another_layer_sets_the_height");
        c.textureWidth = 200;
        c.textureHeight = 100;
        c.rotation = {20, 15, 0};
        cases.push_back(c);
    }
    {
        CylinderCase c = Case("semi_transparent_layer");
        c.alpha = 128;
        c.rotation = {20, 0, 0};
        c.scale = {100, 70, 100};
        cases.push_back(c);
    }
    {
        CylinderCase c = Case("downsampled_by_two");
        c.downsample = 2;
        c.rotation = {-20, 25, 0};
        c.scale = {100, 70, 100};
        cases.push_back(c);
    }
    {
        // Only the width is halved, so the 180 stored rows count once. Using the horizontal factor
        // for the height would make the tube 360 tall.
        CylinderCase c = Case("downsampled_by_two_across_one_down");
        c.downsample = 2;
        c.downsampleY = 1;
        c.rotation = {-20, 25, 0};
        c.scale = {100, 70, 100};
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cylinders, FarrowbyScenes, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CylinderCase>& info) { return std::string(info.param.name); });

// Three wide, long facets turned against the camera: their centroids lie
// in another order than their pixels, so only the depth test shows the
// nearest surface everywhere.
class FarrowbyDepth : public FarrowbyShared {};

TEST_F(FarrowbyDepth, NearestSurfaceWinsWhereTheTriangleOrderIsNotEnough)
{
    CylinderCase c = Case("depth");
    c.topRadius = 50;
    c.bottomRadius = 60;
    c.radial = 3;
    c.progressStart = 75;
    c.progressEnd = 0;
    c.rotation = {-50, -25, 0};
    c.scale = {150, 90, 70};
    World input = BlockPattern(c.width, c.height);
    Scene scene;
    std::shared_ptr<World> texture;
    World output = RenderCase(*sTube, c, input, scene, texture);

    // Checks the scene before the effect: painting in triangle order has to go wrong at more than
    // 800 pixels, or a pass below would say nothing about the depth test.
    ASSERT_GT(PaintersMistakes(scene, output.width(), output.height()), 800);
    const Difference d = CompareInterior(scene, output);
    EXPECT_LE(d.max, 3.0) << "worst at " << d.worstX << ", " << d.worstY;
    EXPECT_LE(d.mean, 0.3);
    EXPECT_GT(d.covered, 2000);
}

// Each host thread renders in a context of its own, which needs its own
// vertex array (with the index buffer bound in it): the surface comes out
// the same from any thread, and again on the first one afterwards.
TEST_F(FarrowbyDepth, FramesOnAnotherHostThreadMatchTheRayCastCylinder)
{
    CylinderCase c = Case("threads");
    c.radial = 12;
    c.rows = 2;
    c.rotation = {20, 15, 0};
    c.scale = {100, 70, 100};
    World input = BlockPattern(c.width, c.height);
    Scene scene;
    std::shared_ptr<World> texture;
    // The image is dropped. This call sets the controls, fills in the scene and makes the first
    // thread render before the other one does.
    RenderCase(*sTube, c, input, scene, texture);

    World there(input.width(), input.height(), input.depth(), 8);
    ASSERT_EQ(sTube->renderFrameOnAnotherThread(input, there), PF_Err_NONE);
    World back = sTube->render(input);
    for (const World* output : {&there, &back}) {
        SCOPED_TRACE(output == &there ? "other thread" : "first thread again");
        const Difference d = CompareInterior(scene, *output);
        EXPECT_LE(d.max, 3.0) << "worst at " << d.worstX << ", " << d.worstY;
        EXPECT_LE(d.mean, 0.3);
        EXPECT_GT(d.covered, output->width() * output->height() / 20);
    }
}

int CoveredRows(const World& output, int column)
{
    int rows = 0;
    for (int y = 0; y < output.height(); ++y)
        if (output.pixel8(column, y)->alpha > 128)
            ++rows;
    return rows;
}

TEST(FarrowbyGrid, FollowsTheHeightOfTheTextureLayer)
{
    // Seen from the front, the surface at the middle column is as tall as
    // the layer (magnified by d / (d - radius)); each new height rebuilds
    // the grid.
    std::unique_ptr<LoadedMeshEffect> tube = LoadFarrowby();
    tube->setFloat(kTopRadius, 50);
    tube->setFloat(kBottomRadius, 50);
    World input = BlockPattern(320, 240);
    // Camera distance for a 320-pixel frame: 444.4. The wall facing it is 50 nearer and looks
    // 444.4 / 394.4 = 1.127 times as large. Ten columns put a vertex exactly there, so the full
    // radius counts, not the shorter distance to the middle of a facet.
    const double d = 320 * 50.0 / 36.0;
    const double magnification = d / (d - 50.0);
    for (int height : {90, 150, 60}) {
        // Expected are about 101, 169 and 68 rows, which fit into the frame's 240. Going up and
        // then down shows that the grid also shrinks again.
        tube->setLayer(kTexture, std::make_shared<World>(BlockPattern(64, height)));
        EXPECT_NEAR(CoveredRows(tube->render(input), 160), height * magnification, 2.0) << height;
    }
}

TEST(FarrowbyLayer, NoTextureLayerDrawsNothing)
{
    std::unique_ptr<LoadedMeshEffect> tube = LoadFarrowby();
    tube->setLayer(kTexture, nullptr);
    World input = BlockPattern(160, 90);
    World output = tube->render(input);
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x)
            ASSERT_EQ(output.pixel8(x, y)->alpha, 0) << x << ", " << y;
    // The layer back: the surface is drawn again.
    tube->setLayer(kTexture, std::make_shared<World>(BlockPattern(64, 64)));
    // The default radius of 200 is wider than this 160-pixel frame; 40 puts the centre pixel
    // inside the surface.
    tube->setFloat(kTopRadius, 40);
    tube->setFloat(kBottomRadius, 40);
    EXPECT_EQ(tube->render(input).pixel8(80, 45)->alpha, 255);
}

// No control is touched, so the layer wraps itself at radius 200. From 640 x 50 / 36 = 889 away
// the tube reaches about 205 columns to each side of the middle, roughly 115 to 525, which leaves
// columns 5 and 634 empty.
TEST(FarrowbyDefaults, RenderTheWrappedLayerOnTheSampleFrame)
{
    std::unique_ptr<LoadedMeshEffect> tube = LoadFarrowby();
    World input = TamrelHost::makeSampleFrame(640, 360, TamrelHost::Depth::Eight);
    World output = tube->render(input);
    int covered = 0;
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x)
            if (output.pixel8(x, y)->alpha > 0)
                ++covered;
    // Radius 200 around the middle: wide, but not the whole frame.
    EXPECT_GT(covered, 640 * 360 / 3);
    EXPECT_EQ(output.pixel8(5, 180)->alpha, 0);
    EXPECT_EQ(output.pixel8(634, 180)->alpha, 0);
}

TEST(FarrowbyFailures, MissingCameraSuiteFailsTheFrameAndTheNextOneRenders)
{
    std::unique_ptr<LoadedMeshEffect> tube = LoadFarrowby();
    tube->setFloat(kTopRadius, 40);
    tube->setFloat(kBottomRadius, 40);
    World input = BlockPattern(160, 90);
    // Has to come before the frame: hostContextKept can only tell whether the failing render put a
    // context back if there was one.
    tube->effect().keepHostContext(true);
    tube->effect().failures().missingSuite(kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1);
    tube->render(input, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(tube->effect().hostContextKept());
    EXPECT_EQ(tube->effect().counters().outstandingSuites(), 0);
    tube->effect().failures() = TamrelHost::FailureInjection();
    EXPECT_EQ(tube->render(input).pixel8(80, 45)->alpha, 255);
}

TEST(FarrowbyFailures, FailedCheckoutIsReportedAndTheFrameStillDrawn)
{
    std::unique_ptr<LoadedMeshEffect> tube = LoadFarrowby();
    tube->setFloat(kTopRadius, 40);
    tube->setFloat(kBottomRadius, 40);
    World input = BlockPattern(160, 90);
    // Fails the checkout of this one control. Unlike the missing suite, this gives both an error
    // and an image, and parameters that were checked out must be back at the end.
    tube->effect().failures().failCheckoutParamIndex = kRadialSegments;
    World output = tube->render(input, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(output.pixel8(80, 45)->alpha, 255);
    EXPECT_EQ(tube->effect().counters().outstandingParams(), 0);
}

TEST(FarrowbyParams, ListAsTheHostStoresIt)
{
    std::unique_ptr<LoadedMeshEffect> tube = LoadFarrowby();
    TamrelHost::EffectInstance& effect = tube->effect();
    EXPECT_EQ(effect.outData().num_params, 29);
    ASSERT_EQ(effect.params().size(), 29u);
    // Packed as major << 19 | minor << 15 | 1, so version 1.2 gives 0x80000 + 0x10000 + 1.
    EXPECT_EQ(effect.outData().my_version, 0x90001u);
    EXPECT_EQ(effect.outData().out_flags, 0);
    EXPECT_EQ(effect.outData().out_flags2, PF_OutFlag2_I_USE_3D_CAMERA);
    EXPECT_TRUE(effect.warnings().empty()) << "the description agrees with global set-up";
    std::string about;
    EXPECT_EQ(effect.about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Olm Tubral v1.2\rOlm Tubral");

    // Position 0 is the input layer, so the effect's own 28 parameters start at 1 and their ids
    // follow the positions.
    for (int i = 1; i < 29; ++i) {
        const PF_ParamDef& def = effect.params()[static_cast<size_t>(i)].def;
        EXPECT_EQ(def.uu.id, i);
        EXPECT_EQ(def.flags, 0) << i;
        EXPECT_EQ(def.ui_flags, 0) << i;
    }
    const PF_ParamDef& texture = effect.params()[kTexture].def;
    EXPECT_EQ(texture.param_type, PF_Param_LAYER);
    EXPECT_STREQ(texture.name, "Texture");
    EXPECT_EQ(texture.u.ld.dephault, PF_LayerDefault_MYSELF);

    struct Integer {
        int index;
        const char* name;
        int validMin, validMax, sliderMin, sliderMax, dflt;
    };
    for (const Integer& s : {Integer{kRadialSegments, "Radial Segments", 3, 60, 3, 60, 10},
                             Integer{kHeightSegments, "Height Segments", 3, 30, 3, 60, 1}}) {
        SCOPED_TRACE(s.name);
        const PF_ParamDef& def = effect.params()[static_cast<size_t>(s.index)].def;
        EXPECT_EQ(def.param_type, PF_Param_SLIDER);
        EXPECT_STREQ(def.name, s.name);
        EXPECT_EQ(def.u.sd.valid_min, s.validMin);
        EXPECT_EQ(def.u.sd.valid_max, s.validMax);
        EXPECT_EQ(def.u.sd.slider_min, s.sliderMin);
        EXPECT_EQ(def.u.sd.slider_max, s.sliderMax);
        EXPECT_EQ(def.u.sd.dephault, s.dflt);
    }

    struct Slider {
        int index;
        const char* name;
        float validMin, validMax, sliderMin, sliderMax, dflt;
        int precision, display;
    };
    const int percent = PF_ValueDisplayFlag_PERCENT, none = PF_ValueDisplayFlag_NONE;
    const Slider sliders[] = {{kTopRadius, "Top Radius", 0, 4000, 10, 2000, 200, 0, none},
                              {kBottomRadius, "Bottom Radius", 0, 4000, 10, 2000, 200, 0, none},
                              {kProgressStart, "Progress Start", 0, 100, 0, 100, 0, 1, percent},
                              {kProgressEnd, "Progress End", 0, 100, 0, 100, 100, 1, percent},
                              {kUVOffsetX, "UV Offset X", -3000, 3000, -100, 100, 0, 1, percent},
                              {kUVOffsetY, "UV Offset Y", -3000, 3000, -100, 100, 0, 1, percent},
                              {kUVScaleX, "UV Scale X", 1, 3000, 1, 300, 100, 1, percent},
                              {kUVScaleY, "UV Scale Y", 1, 3000, 1, 300, 100, 1, percent},
                              {kPositionX, "Position X", -30000, 30000, -800, 800, 0, 1, none},
                              {kPositionY, "Position Y", -30000, 30000, -800, 800, 0, 1, none},
                              {kPositionZ, "Position Z", -30000, 30000, -800, 800, 0, 1, none},
                              {kScaleX, "Scale X", 0, 3000, 0, 300, 100, 1, percent},
                              {kScaleY, "Scale Y", 0, 3000, 0, 300, 100, 1, percent},
                              {kScaleZ, "Scale Z", 0, 3000, 0, 300, 100, 1, percent}};
    for (const Slider& s : sliders) {
        SCOPED_TRACE(s.name);
        const PF_ParamDef& def = effect.params()[static_cast<size_t>(s.index)].def;
        EXPECT_EQ(def.param_type, PF_Param_FLOAT_SLIDER);
        EXPECT_STREQ(def.name, s.name);
        // Exact comparison works here because the expected values are whole numbers that a float
        // holds without rounding. 0.05 is not, hence EXPECT_FLOAT_EQ for the curve tolerance.
        EXPECT_EQ(def.u.fs_d.valid_min, s.validMin);
        EXPECT_EQ(def.u.fs_d.valid_max, s.validMax);
        EXPECT_EQ(def.u.fs_d.slider_min, s.sliderMin);
        EXPECT_EQ(def.u.fs_d.slider_max, s.sliderMax);
        EXPECT_EQ(def.u.fs_d.dephault, s.dflt);
        EXPECT_EQ(def.u.fs_d.precision, s.precision);
        EXPECT_EQ(def.u.fs_d.display_flags, s.display);
        EXPECT_FLOAT_EQ(def.u.fs_d.curve_tolerance, 0.05f);
    }
    // A group is two marker entries in the flat list. These eight, one layer, two integer sliders,
    // 14 float sliders and three angles make up the 28 parameters.
    struct Group {
        int start, end;
        const char* name;
    };
    for (const Group& g : {Group{8, 13, "UV"}, Group{14, 18, "Position"}, Group{19, 23, "Rotation"},
                           Group{24, 28, "Scale"}}) {
        EXPECT_EQ(effect.params()[static_cast<size_t>(g.start)].def.param_type, PF_Param_GROUP_START);
        EXPECT_STREQ(effect.params()[static_cast<size_t>(g.start)].def.name, g.name);
        EXPECT_EQ(effect.params()[static_cast<size_t>(g.end)].def.param_type, PF_Param_GROUP_END);
        EXPECT_STREQ(effect.params()[static_cast<size_t>(g.end)].def.name, "");
    }
    for (int i : {kRotationX, kRotationY, kRotationZ})
        EXPECT_EQ(effect.params()[static_cast<size_t>(i)].def.param_type, PF_Param_ANGLE);
}

} // namespace
