// The folding box rendered through the stand-in host, checked against a CPU
// ray caster over the box as the effect describes it, seen through a pinhole
// model of the host's camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BoxReference.h"
#include "camera/LoadedMeshEffect.h"
#include "camera/MeshReference.h"
#include "camera/MeshScene.h"

using namespace MeshEffectTest;
using namespace MeshReference;
using TamrelHost::World;

namespace {

// Positions in the host's parameter list, where ListAsTheHostStoresIt checks the same numbers. The
// gaps are the entries that open and close the groups.
enum {
    kUVOffsetX = 34, kUVOffsetY = 35, kUVScaleX = 36, kUVScaleY = 37,
    kPositionX = 40, kPositionY = 41, kPositionZ = 42,
    kRotationX = 45, kRotationY = 46, kRotationZ = 47,
    kScaleX = 50, kScaleY = 51, kScaleZ = 52
};
// Holds the first index of each run; X, Y and, where there is one, Z follow each other directly in
// the list.
const PoseControls kPose{kUVOffsetX, kUVScaleX, kPositionX, kRotationX, kScaleX};
// Each face takes five entries: group start, Visible, Layer, Fold and group end, beginning at 2.
// Left is record 4, so its Visible is 3 + 20 = 23, its Layer 24 and its Fold 25.
int VisibleIndex(int record) { return 3 + 5 * record; }
int LayerIndex(int record) { return 4 + 5 * record; }
int FoldIndex(int record) { return 5 + 5 * record; }

std::unique_ptr<LoadedMeshEffect> LoadDovecrest() { return LoadFresh("Dovecrest"); }

// What a face shows.
enum class Layer { Own, None, Solid };

// One scene to render and to ray cast. The defaults give a closed, unrotated box that shows the
// input on all six faces, so a case needs to state only what differs.
struct BoxCase {
    const char* name;
    int width = 320, height = 180;   // full resolution
    int downsample = 1;
    int downsampleY = 0;   // 0: as downsample
    A_u_char alpha = 255;
    V3 position, rotation, scale{100, 100, 100};   // parameter values
    // In percent as the user sets it, by face record: 100 is closed and 0 is flat, so RenderCase
    // turns it round for the reference.
    std::array<double, 6> foldPercent{100, 100, 100, 100, 100, 100};
    std::array<bool, 6> visible{true, true, true, true, true, true};
    std::array<Layer, 6> layers{Layer::Own, Layer::Own, Layer::Own, Layer::Own, Layer::Own, Layer::Own};
    double uvScale[2] = {100, 100}, uvOffset[2] = {0, 0};
    bool moveCamera = false;
};

std::ostream& operator<<(std::ostream& os, const BoxCase& c) { return os << c.name; }

// Six distinct face colours, one per record.
std::shared_ptr<World> FaceColour(int record, int size)
{
    // HiddenFaceColoursNeverShow has the same table to recognise the faces by; the two must stay
    // equal.
    static const A_u_char kRGB[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    return Solid(size, size, kRGB[record][0], kRGB[record][1], kRGB[record][2]);
}

PinholeCamera CameraOf(const BoxCase& c)
{
    // Both the host and the reference scene take their camera from here, so the two pictures are
    // seen from the same place.
    const PinholeCamera camera = DefaultCamera(c.width, c.height);
    return c.moveCamera ? Turned(Moved(camera, {-40, 20, 120}), -6.0, 4.0) : camera;
}

// Sets the parameters of a case and renders it; `scene` receives the box as
// the reference sees it.
World RenderCase(LoadedMeshEffect& box, const BoxCase& c, World& input, Scene& scene,
                 std::vector<std::shared_ptr<World>>& keep)
{
    TamrelHost::EffectInstance& effect = box.effect();
    // A loaded box keeps the folds it stored: close them all first (every
    // face shown with a layer), as the reference starts from a closed box,
    // in a frame of the case's size.
    effect.setDownsample(c.downsample, DownsampleY(c));
    // The box is shared between cases, so the folds of the case before are still in it. Setting
    // the parameters is not enough, since the box takes up a fold when it renders with the face
    // shown.
    for (int r = 0; r < 6; ++r) {
        box.setCheckbox(VisibleIndex(r), true);
        box.setLayerSelf(LayerIndex(r));
        box.setFloat(FoldIndex(r), 100);
    }
    // The picture of this frame is dropped; it is rendered for its effect on the stored folds.
    box.render(input);

    // The camera and the pose are set after the closing frame, and so apply to the frame that is
    // compared.
    effect.setCamera(CameraOf(c).toHost());
    SetPose(box, kPose, c);

    scene = SceneOf(c, CameraOf(c));
    // Sized before the loop, which fills the surfaces by face record, the number that the
    // reference triangles carry.
    scene.surfaces.resize(6);
    std::array<double, 6> folds{};
    for (int r = 0; r < 6; ++r) {
        box.setCheckbox(VisibleIndex(r), c.visible[r]);
        box.setFloat(FoldIndex(r), c.foldPercent[r]);
        // From percent closed to fraction open: 100 becomes 0, 75 becomes 0.25 and 0 becomes 1.
        // The reference folds a hidden face as well, while the box leaves a hidden Back face
        // closed, so a case that hides the Back should keep its fold at 100.
        folds[r] = 1.0 - c.foldPercent[r] / 100.0;
        const World* layer = nullptr;
        switch (c.layers[r]) {
        case Layer::Own:
            box.setLayerSelf(LayerIndex(r));
            layer = &input;
            break;
        case Layer::None:
            box.setLayer(LayerIndex(r), nullptr);
            break;
        case Layer::Solid:
            // The caller's list shares ownership of the colour image. The plain pointer taken from
            // it below therefore stays good after this function returns, when the caller compares
            // the pictures, and a growing list does not move the image.
            keep.push_back(FaceColour(r, 16));
            box.setLayer(LayerIndex(r), keep.back());
            layer = keep.back().get();
            break;
        }
        // A hidden face and a face without a layer both get a null layer in the reference.
        scene.surfaces[r] = SurfaceOf(c.visible[r] ? layer : nullptr, c);
    }
    // Half the smaller side of the full-resolution frame.
    const double h = static_cast<int>(std::min(c.width, c.height) * 0.5) * 0.5;
    // For 320 x 180 the shorter side gives a box of 90 and h 45. The box size is a whole number,
    // so 181 would give 90 as well. It is taken at full resolution even when the frame is
    // downsampled.
    scene.triangles = BoxReference::Triangles(h, folds, PlacementOf(c));
    return box.render(input);
}

// One loaded box for a whole suite of scenes (each render sets every
// parameter it uses).
class DovecrestShared : public ::testing::Test {
protected:
    // Runs once before the first test of a suite. The fixtures derived from this class form suites
    // of their own, so each of them loads a new box here.
    static void SetUpTestSuite() { sBox = LoadDovecrest().release(); }
    static void TearDownTestSuite()
    {
        delete sBox;
        // Clears the pointer so that nothing can reach the deleted box between two suites.
        sBox = nullptr;
    }
    static LoadedMeshEffect* sBox;
};

LoadedMeshEffect* DovecrestShared::sBox = nullptr;

// The base is already a test fixture, so the case is added through the parameter interface;
// TestWithParam would bring in a second Test base.
class DovecrestScenes : public DovecrestShared, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(DovecrestScenes, MatchTheRayCastBox)
{
    const BoxCase& c = GetParam();
    // The input has the size of the downsampled frame: 320 x 180 with factors 1 and 3 becomes 320
    // x 60.
    World input = BlockPattern(c.width / c.downsample, c.height / DownsampleY(c), c.alpha);
    Scene scene;
    // Declared next to the scene so that the layer images live until the comparison is done.
    std::vector<std::shared_ptr<World>> keep;
    World output = RenderCase(*sBox, c, input, scene, keep);

    const Difference d = CompareInterior(scene, output);
    // The largest difference may be 3 levels at a single place, but the mean must stay within 0.3,
    // so a small error spread over the whole picture fails too.
    EXPECT_LE(d.max, 3.0) << "worst at " << d.worstX << ", " << d.worstY;
    EXPECT_LE(d.mean, 0.3);
    // Most of the frame is compared, both covered and empty pixels.
    EXPECT_GT(d.compared, output.width() * output.height() / 2);
    // These lower limits keep the comparison from passing on an empty or completely filled frame.
    // At 320 x 180 they ask for more than 1152 covered and 2880 empty pixels.
    EXPECT_GT(d.covered, output.width() * output.height() / 50);
    EXPECT_GT(d.compared - d.covered, output.width() * output.height() / 20);
}

BoxCase Case(const char* name)
{
    BoxCase c;
    c.name = name;
    return c;
}

std::vector<BoxCase> Cases()
{
    std::vector<BoxCase> cases;
    cases.push_back(Case("closed_cube_defaults"));
    {
        BoxCase c = Case("turned_cube");
        c.rotation = {-20, 35, 0};
        cases.push_back(c);
    }
    {
        BoxCase c = Case("flat_net_facing_the_camera");
        // All faces flat make a net in the plane of the Bottom face, which the quarter turn about
        // X brings upright before the camera. The net is 8h by 6h, 360 by 270 for h 45, so 40 %
        // brings it down to 144 by 108.
        c.foldPercent = {0, 0, 0, 0, 0, 0};
        c.rotation = {90, 0, 0};
        c.scale = {40, 40, 40};
        cases.push_back(c);
    }
    {
        BoxCase c = Case("half_open_from_above");
        // Halfway open gives each hinge an angle of about 45 degrees, and the Top turns by its own
        // angle on top of the Back's.
        c.foldPercent = {50, 50, 50, 50, 50, 50};
        c.rotation = {35, 25, 0};
        c.scale = {70, 70, 70};
        cases.push_back(c);
    }
    {
        BoxCase c = Case("moved_camera_and_box");
        // The box is moved and turned as well, so an error in the order of camera and object
        // transforms cannot hide behind an identity.
        c.moveCamera = true;
        c.position = {30, -20, -60};
        c.rotation = {10, -30, 15};
        cases.push_back(c);
    }
    {
        BoxCase c = Case("uv_repeat_and_offset");
        c.rotation = {-15, 25, 0};
        // The two axes get different scales and offsets of different sign, so that swapped axes or
        // a wrong sign would show.
        c.uvScale[0] = 200;
        c.uvScale[1] = 150;
        c.uvOffset[0] = 50;
        c.uvOffset[1] = -25;
        cases.push_back(c);
    }
    {
        BoxCase c = Case("front_hidden_shows_the_inside");
        // The fold stays at 100, so the faces behind the gap stand as in a closed box.
        c.visible[BoxReference::kFront] = false;
        c.rotation = {-15, 20, 0};
        cases.push_back(c);
    }
    {
        BoxCase c = Case("front_without_layer");
        // Here the face is still visible but has nothing to show, which takes another path through
        // the parameters than a hidden one.
        c.layers[BoxReference::kFront] = Layer::None;
        c.rotation = {10, -25, 0};
        cases.push_back(c);
    }
    {
        BoxCase c = Case("distinct_faces_hide_each_other");
        // With the same picture on all faces a wrong face in front could go unnoticed; six plain
        // colours tell them apart.
        c.layers = {Layer::Solid, Layer::Solid, Layer::Solid, Layer::Solid, Layer::Solid, Layer::Solid};
        c.rotation = {-30, 40, 10};
        cases.push_back(c);
    }
    {
        BoxCase c = Case("semi_transparent_faces");
        // This alpha goes into the input pattern, which the faces show as their own layer.
        c.alpha = 128;
        c.rotation = {-25, 30, 0};
        cases.push_back(c);
    }
    {
        BoxCase c = Case("downsampled_by_two");
        c.downsample = 2;
        c.rotation = {20, -30, 0};
        // The larger scale makes up for part of the resolution lost to downsampling, so enough
        // pixels are covered.
        c.scale = {150, 150, 150};
        cases.push_back(c);
    }
    {
        // The frame's height at full resolution comes from the factor down.
        BoxCase c = Case("downsampled_by_one_across_three_down");
        // The factor across stays at its default of 1, so the pixels of this frame are not square.
        c.downsampleY = 3;
        c.rotation = {20, -30, 0};
        c.scale = {150, 150, 150};
        cases.push_back(c);
    }
    {
        BoxCase c = Case("squashed_flat");
        // A depth scale of 0 brings Front and Back into one plane. They have the same picture and
        // the same corner order in x and y, so either may end up in front. The four other faces
        // collapse to lines.
        c.scale = {100, 100, 0};
        cases.push_back(c);
    }
    return cases;
}

// The case name becomes part of the test name, so it has to be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Boxes, DovecrestScenes, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// Signed distance of a point inside a convex polygon to its nearest edge
// (positive inside), whatever the winding.
double InsideDistance(const std::vector<ScreenPoint>& polygon, double x, double y)
{
    // Sums up twice the signed area; its sign gives the winding, which then makes the inside
    // positive for either direction.
    double area = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const ScreenPoint& a = polygon[i];
        const ScreenPoint& b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const double sign = area > 0 ? 1.0 : -1.0;
    double inside = 1e300;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const ScreenPoint& a = polygon[i];
        const ScreenPoint& b = polygon[(i + 1) % polygon.size()];
        const double ex = b.x - a.x, ey = b.y - a.y;
        // The cross product over the edge length is the distance to the edge's line. In a square
        // from 0 to 10 the point (5, 2) gives 2 and (5, -3) gives -3. Outside past a corner the
        // value can be smaller in size than the true distance: (13, 14) gives -4, not -5.
        const double d = sign * (ex * (y - a.y) - ey * (x - a.x)) / std::hypot(ex, ey);
        inside = std::min(inside, d);
    }
    return inside;
}

struct CoverageCase {
    const char* name;
    BoxCase box;
};

// Flat layers cover exactly the quads the camera projects: opaque a pixel
// inside, transparent a pixel outside.
class DovecrestCoverage : public DovecrestShared {};

TEST_F(DovecrestCoverage, FlatLayersCoverTheProjectedRectangles)
{
    std::vector<CoverageCase> cases;
    {
        BoxCase c = Case("squashed");
        c.scale = {100, 100, 0};
        cases.push_back({"square on the image plane", c});
        // The first entry holds a copy of the case, so the moved camera applies to the second one
        // alone.
        c.moveCamera = true;
        cases.push_back({"square through a moved camera", c});
    }
    {
        BoxCase c = Case("net");
        c.foldPercent = {0, 0, 0, 0, 0, 0};
        c.rotation = {90, 0, 0};
        c.scale = {40, 40, 40};
        cases.push_back({"unfolded net facing the camera", c});
    }
    for (const CoverageCase& cc : cases) {
        SCOPED_TRACE(cc.name);
        const BoxCase& c = cc.box;
        World input = BlockPattern(c.width, c.height);
        Scene scene;
        std::vector<std::shared_ptr<World>> keep;
        World output = RenderCase(*sBox, c, input, scene, keep);

        // The projected quads of the faces that are not edge-on.
        std::vector<std::vector<ScreenPoint>> quads;
        // The reference adds two triangles in a row for each face, so a step of two visits the
        // faces.
        for (size_t t = 0; t + 1 < scene.triangles.size(); t += 2) {
            const Triangle& a = scene.triangles[t];
            const Triangle& b = scene.triangles[t + 1];
            std::vector<ScreenPoint> quad;
            // The triangles are corners 0 1 2 and 2 3 0, so the second one's middle point is the
            // missing corner 3 and the four points run round the quad.
            for (const V3& p : {a.a.p, a.b.p, a.c.p, b.b.p})
                quad.push_back(Project(scene.camera, p, c.width, c.height));
            double area = 0.0;
            for (size_t i = 0; i < 4; ++i)
                area += quad[i].x * quad[(i + 1) % 4].y - quad[(i + 1) % 4].x * quad[i].y;
            // The sum is twice the area, so quads of up to half a pixel are left out. In the
            // squashed box these are the faces seen as lines.
            if (std::fabs(area) > 1.0)
                quads.push_back(quad);
        }
        // Without a quad the loop below would take every pixel for an outside one.
        ASSERT_FALSE(quads.empty());
        int inside = 0, outside = 0;
        for (int y = 0; y < output.height(); ++y)
            for (int x = 0; x < output.width(); ++x) {
                double best = -1e300;
                // A pixel belongs to the union of the quads, so the largest distance counts. Along
                // the seam of two quads it is near 0, and such pixels fall into neither check
                // below.
                for (const auto& quad : quads)
                    best = std::max(best, InsideDistance(quad, x + 0.5, y + 0.5));
                const PF_Pixel8 p = *output.pixel8(x, y);
                if (best > 1.0) {
                    ++inside;
                    EXPECT_EQ(p.alpha, 255) << "at " << x << ", " << y;
                } else if (best < -1.0) {
                    ++outside;
                    // Outside the box the colour channels have to be 0 too, not just the alpha.
                    EXPECT_EQ(p.alpha + p.red + p.green + p.blue, 0) << "at " << x << ", " << y;
                }
            }
        // Makes sure that both kinds of pixel were really checked.
        EXPECT_GT(inside, 2000);
        EXPECT_GT(outside, 2000);
    }
}

TEST_F(DovecrestCoverage, HiddenFaceColoursNeverShow)
{
    BoxCase c = Case("distinct");
    c.layers = {Layer::Solid, Layer::Solid, Layer::Solid, Layer::Solid, Layer::Solid, Layer::Solid};
    // Front, Right and Top face the camera; Back, Left and Bottom are behind.
    c.rotation = {25, -35, 0};
    World input = BlockPattern(c.width, c.height);
    Scene scene;
    std::vector<std::shared_ptr<World>> keep;
    World output = RenderCase(*sBox, c, input, scene, keep);

    int shown[6] = {0, 0, 0, 0, 0, 0};
    static const int kRGB[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x) {
            const PF_Pixel8 p = *output.pixel8(x, y);
            // Empty pixels are black and belong to no face.
            if (p.alpha == 0)
                continue;
            // The colours lie at least 255 apart in this sum, so a limit of 24 can match one face
            // at most. Pixels blended along an edge usually match none.
            for (int r = 0; r < 6; ++r)
                if (std::abs(p.red - kRGB[r][0]) + std::abs(p.green - kRGB[r][1]) + std::abs(p.blue - kRGB[r][2]) < 24)
                    ++shown[r];
        }
    EXPECT_GT(shown[BoxReference::kFront], 500);
    EXPECT_GT(shown[BoxReference::kRight], 500);
    EXPECT_GT(shown[BoxReference::kTop], 500);
    // The hidden faces may not show through in a single pixel, not even along the edges of the
    // near ones.
    EXPECT_EQ(shown[BoxReference::kBack], 0);
    EXPECT_EQ(shown[BoxReference::kLeft], 0);
    EXPECT_EQ(shown[BoxReference::kBottom], 0);
}

// Each host thread renders in a context of its own, which needs its own
// vertex array (with the index buffer bound in it): the box comes out the
// same from any thread, and again on the first one afterwards.
TEST_F(DovecrestCoverage, FramesOnAnotherHostThreadMatchTheRayCastBox)
{
    BoxCase c = Case("threads");
    // Own and solid layers alternate, so the other thread has to show both the input and separate
    // layer images.
    c.layers = {Layer::Solid, Layer::Own, Layer::Solid, Layer::Own, Layer::Solid, Layer::Own};
    c.rotation = {-20, 35, 0};
    World input = BlockPattern(c.width, c.height);
    Scene scene;
    std::vector<std::shared_ptr<World>> keep;
    // Sets the parameters and the reference scene and draws once on this thread; its picture is
    // not needed.
    RenderCase(*sBox, c, input, scene, keep);

    // The frame for the other thread is created here with the size and depth of the input, since
    // that call fills a picture it is given.
    World there(input.width(), input.height(), input.depth(), 8);
    ASSERT_EQ(sBox->renderFrameOnAnotherThread(input, there), PF_Err_NONE);
    // Comes after the frame on the other thread, to show that the first thread's own state still
    // works.
    World back = sBox->render(input);
    for (const World* output : {&there, &back}) {
        SCOPED_TRACE(output == &there ? "other thread" : "first thread again");
        const Difference d = CompareInterior(scene, *output);
        EXPECT_LE(d.max, 3.0) << "worst at " << d.worstX << ", " << d.worstY;
        EXPECT_LE(d.mean, 0.3);
        EXPECT_GT(d.covered, output->width() * output->height() / 20);
    }
}

// Horizontal extent of the opaque pixels on the middle row.
int OpaqueWidth(const World& output)
{
    // Counts pixels over the whole row, so it equals the width only where the opaque part has no
    // gap, as with the closed cube seen head-on.
    int count = 0;
    for (int x = 0; x < output.width(); ++x)
        if (output.pixel8(x, output.height() / 2)->alpha > 128)
            ++count;
    return count;
}

// The width the closed cube's front face (half-edge h) covers seen head-on.
double FrontWidth(double h, int compWidth)
{
    // The camera's distance from the image plane in pixels, 444.4 for a width of 320. The front
    // face is nearer by h, which enlarges it: for h 45 its 90 units cover about 100.1 pixels.
    const double d = compWidth * 50.0 / 36.0;
    return 2.0 * h * d / (d - h);
}

// Long, folded faces whose centroids lie in another order than their
// pixels: only the depth test shows the nearest face everywhere.
TEST_F(DovecrestCoverage, NearestFaceWinsWhereTheTriangleOrderIsNotEnough)
{
    BoxCase c = Case("depth");
    c.layers = {Layer::Solid, Layer::Solid, Layer::Solid, Layer::Solid, Layer::Solid, Layer::Solid};
    // Front and Right lie flat, the Back is a quarter open, and the Top and Left are closed.
    // Together with the uneven scale this gives long faces that pass in front of each other.
    c.foldPercent = {0, 75, 100, 0, 100, 0};
    c.rotation = {45, -25, 0};
    c.scale = {70, 20, 240};
    World input = BlockPattern(c.width, c.height);
    Scene scene;
    std::vector<std::shared_ptr<World>> keep;
    World output = RenderCase(*sBox, c, input, scene, keep);

    // Checks the scene itself first: if drawing by triangle order were enough here, the comparison
    // below would say nothing about the depth test.
    ASSERT_GT(PaintersMistakes(scene, output.width(), output.height()), 1000);
    const Difference d = CompareInterior(scene, output);
    EXPECT_LE(d.max, 3.0) << "worst at " << d.worstX << ", " << d.worstY;
    EXPECT_LE(d.mean, 0.3);
    EXPECT_GT(d.covered, 5000);
}

// The box is half the shorter side of every frame, whatever the frames
// before it were and whether or not a fold changed.
TEST(DovecrestMesh, FollowsTheSizeOfEveryFrame)
{
    // Loads a box of its own, so the first frame is really the first one and no fold is left over
    // from another test.
    std::unique_ptr<LoadedMeshEffect> box = LoadDovecrest();
    World small = BlockPattern(320, 180);
    World large = BlockPattern(240, 240);

    // Box size 90 (h 45) ...
    EXPECT_NEAR(OpaqueWidth(box->render(small)), FrontWidth(45, 320), 1.5);
    // ... 120 (h 60) in a larger frame ...
    EXPECT_NEAR(OpaqueWidth(box->render(large)), FrontWidth(60, 240), 1.5);
    // ... and 90 again.
    EXPECT_NEAR(OpaqueWidth(box->render(small)), FrontWidth(45, 320), 1.5);
    // The folds of a hidden face and of a face without a layer shape nothing.
    box->setCheckbox(VisibleIndex(BoxReference::kLeft), false);
    // Neither of these faces is drawn, so the middle row still measures the Front. The changed
    // folds arrive in the same frame as the change of size from 90 to 120.
    box->setFloat(FoldIndex(BoxReference::kLeft), 10);
    box->setLayer(LayerIndex(BoxReference::kRight), nullptr);
    box->setFloat(FoldIndex(BoxReference::kRight), 20);
    EXPECT_NEAR(OpaqueWidth(box->render(large)), FrontWidth(60, 240), 1.5);
    // The Bottom fold changes no shape.
    box->setFloat(FoldIndex(BoxReference::kBottom), 0);
    // Again a fold changes together with the size, this time back to 90.
    EXPECT_NEAR(OpaqueWidth(box->render(small)), FrontWidth(45, 320), 1.5);
}

// The Top face stands on the Back face's hinge: a hidden Back face stands
// closed, whatever its Fold and whatever it showed before (a process that
// never showed it folded draws it so).
TEST(DovecrestMesh, AHiddenBackFaceStandsClosedUnderTheTop)
{
    World input = BlockPattern(320, 180);
    // Both boxes get the same pose and the same Top fold, so they differ only in what happened to
    // the Back face.
    auto setUp = [](LoadedMeshEffect& box) {
        box.setAngle(kRotationX, 40);   // the Top face in sight
        // The Back lies flat and the Top stands half open on it, so the first frame differs
        // clearly from one with a closed Back.
        box.setFloat(FoldIndex(BoxReference::kBack), 0);
        box.setFloat(FoldIndex(BoxReference::kTop), 50);
    };
    std::unique_ptr<LoadedMeshEffect> box = LoadDovecrest();
    setUp(*box);
    // This frame makes the box take up the flat Back before it is hidden.
    const World shown = box->render(input);
    box->setCheckbox(VisibleIndex(BoxReference::kBack), false);
    const World hidden = box->render(input);

    std::unique_ptr<LoadedMeshEffect> closed = LoadDovecrest();
    setUp(*closed);
    // This box never draws the Back folded: it is closed and hidden before the first frame, which
    // makes its picture the expected one.
    closed->setFloat(FoldIndex(BoxReference::kBack), 100);
    closed->setCheckbox(VisibleIndex(BoxReference::kBack), false);
    const World want = closed->render(input);

    int differ = 0, moved = 0;
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x) {
            // Compares all four channels byte for byte, with no tolerance, since both pictures
            // come from the same renderer.
            differ += std::memcmp(hidden.pixel8(x, y), want.pixel8(x, y), sizeof(PF_Pixel8)) != 0;
            // Where the shown Back face and the Top beyond it were, and are
            // no more.
            moved += shown.pixel8(x, y)->alpha != 0 && want.pixel8(x, y)->alpha == 0;
        }
    EXPECT_EQ(differ, 0);
    // Proves that the flat Back did change the first picture; otherwise equal pictures would show
    // nothing.
    EXPECT_GT(moved, 1000);
}

TEST(DovecrestFailures, MissingCameraSuiteFailsTheFrame)
{
    std::unique_ptr<LoadedMeshEffect> box = LoadDovecrest();
    World input = BlockPattern(160, 90);
    // Switched on before the frame, so that the check after it can tell whether the failing frame
    // left the host's own context in place.
    box->effect().keepHostContext(true);
    box->effect().failures().missingSuite(kGPPFInterfaceSuite, kGPPFInterfaceSuiteVersion1);
    // The second argument is the error this frame is expected to return.
    box->render(input, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(box->effect().hostContextKept());
    // An early exit has to give back the suites it had already acquired.
    EXPECT_EQ(box->effect().counters().outstandingSuites(), 0);

    // The next frame renders normally.
    box->effect().failures() = TamrelHost::FailureInjection();
    World output = box->render(input);
    // The centre of the 160 x 90 frame, which the closed box covers.
    EXPECT_EQ(output.pixel8(80, 45)->alpha, 255);
}

TEST(DovecrestFailures, FailedCheckoutIsReportedAndTheFrameStillDrawn)
{
    std::unique_ptr<LoadedMeshEffect> box = LoadDovecrest();
    World input = BlockPattern(160, 90);
    // A value other than the default of 0, so that falling back to the default would show as a
    // difference too.
    box->setFloat(kPositionX, -20);
    const World before = box->render(input);
    // Position X cannot be read: the frame keeps its last value.
    box->effect().failures().failCheckoutParamIndex = kPositionX;
    // The new value is set but its checkout fails. If it reached the frame all the same, the box
    // would stand 45 units further along X.
    box->setFloat(kPositionX, 25);
    // The error is expected although a complete picture is compared afterwards.
    const World after = box->render(input, PF_Err_BAD_CALLBACK_PARAM);
    int differing = 0;
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x)
            if (std::memcmp(before.pixel8(x, y), after.pixel8(x, y), sizeof(PF_Pixel8)) != 0)
                ++differing;
    EXPECT_EQ(differing, 0);
    // The parameters that were checked out around the failed one must all have been checked in
    // again.
    EXPECT_EQ(box->effect().counters().outstandingParams(), 0);
}

TEST(DovecrestParams, ListAsTheHostStoresIt)
{
    std::unique_ptr<LoadedMeshEffect> box = LoadDovecrest();
    TamrelHost::EffectInstance& effect = box->effect();
    EXPECT_EQ(effect.outData().num_params, 54);
    // Has to hold before the fixed indices below are used.
    ASSERT_EQ(effect.params().size(), 54u);
    EXPECT_EQ(effect.outData().my_version, 0x80001u);
    EXPECT_EQ(effect.outData().out_flags, 0);
    EXPECT_EQ(effect.outData().out_flags2, PF_OutFlag2_I_USE_3D_CAMERA);
    EXPECT_TRUE(effect.warnings().empty()) << "the description agrees with global set-up";
    std::string about;
    EXPECT_EQ(effect.about(&about), PF_Err_NONE);
    EXPECT_EQ(about, "Olm Cubbit v1.0\rOlm Cubbit");

    // Starts at 1 because entry 0 is the input layer that the host supplies itself. The ids equal
    // the positions, so inserting a parameter would shift the ids that saved projects refer to.
    for (int i = 1; i < 54; ++i) {
        const PF_ParamDef& def = effect.params()[static_cast<size_t>(i)].def;
        EXPECT_EQ(def.uu.id, i);
        EXPECT_EQ(def.flags, 0) << i;
        EXPECT_EQ(def.ui_flags, 0) << i;
    }
    const char* faces[] = {"Front", "Back", "Top", "Bottom", "Left", "Right"};
    EXPECT_EQ(effect.params()[1].def.param_type, PF_Param_GROUP_START);
    EXPECT_STREQ(effect.params()[1].def.name, "Faces");
    EXPECT_EQ(effect.params()[32].def.param_type, PF_Param_GROUP_END);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(faces[f]);
        // Right is face 5 and starts at 27; its group ends at 31, directly before the end of the
        // Faces group at 32.
        const int first = 2 + 5 * f;
        EXPECT_EQ(effect.params()[first].def.param_type, PF_Param_GROUP_START);
        EXPECT_STREQ(effect.params()[first].def.name, faces[f]);
        const PF_ParamDef& visible = effect.params()[first + 1].def;
        EXPECT_EQ(visible.param_type, PF_Param_CHECKBOX);
        EXPECT_STREQ(visible.name, "Visible");
        EXPECT_EQ(visible.u.bd.dephault, 1);
        EXPECT_EQ(effect.params()[first + 1].text, "");
        const PF_ParamDef& layer = effect.params()[first + 2].def;
        EXPECT_EQ(layer.param_type, PF_Param_LAYER);
        EXPECT_STREQ(layer.name, "Layer");
        EXPECT_EQ(layer.u.ld.dephault, PF_LayerDefault_MYSELF);
        const PF_ParamDef& fold = effect.params()[first + 3].def;
        EXPECT_EQ(fold.param_type, PF_Param_FLOAT_SLIDER);
        EXPECT_STREQ(fold.name, "Fold");
        EXPECT_EQ(fold.u.fs_d.valid_min, 0.0f);
        EXPECT_EQ(fold.u.fs_d.valid_max, 100.0f);
        EXPECT_EQ(fold.u.fs_d.dephault, 100.0f);
        EXPECT_EQ(fold.u.fs_d.precision, 1);
        EXPECT_EQ(fold.u.fs_d.display_flags, PF_ValueDisplayFlag_PERCENT);
        EXPECT_FLOAT_EQ(fold.u.fs_d.curve_tolerance, 0.05f);
        EXPECT_EQ(effect.params()[first + 4].def.param_type, PF_Param_GROUP_END);
        EXPECT_STREQ(effect.params()[first + 4].def.name, "");
    }

    // What is expected of one slider. The valid range limits what can be typed in, while the
    // slider range covers only the travel of the control.
    struct Slider {
        int index;
        const char* name;
        float validMin, validMax, sliderMin, sliderMax, dflt;
        int display;
    };
    const Slider sliders[] = {
        {34, "UV Offset X", -3000, 3000, -100, 100, 0, PF_ValueDisplayFlag_PERCENT},
        {35, "UV Offset Y", -3000, 3000, -100, 100, 0, PF_ValueDisplayFlag_PERCENT},
        {36, "UV Scale X", 1, 3000, 1, 300, 100, PF_ValueDisplayFlag_PERCENT},
        {37, "UV Scale Y", 1, 3000, 1, 300, 100, PF_ValueDisplayFlag_PERCENT},
        {40, "Position X", -30000, 30000, -800, 800, 0, PF_ValueDisplayFlag_NONE},
        {41, "Position Y", -30000, 30000, -800, 800, 0, PF_ValueDisplayFlag_NONE},
        {42, "Position Z", -30000, 30000, -800, 800, 0, PF_ValueDisplayFlag_NONE},
        {50, "Scale X", 0, 3000, 0, 300, 100, PF_ValueDisplayFlag_PERCENT},
        {51, "Scale Y", 0, 3000, 0, 300, 100, PF_ValueDisplayFlag_PERCENT},
        {52, "Scale Z", 0, 3000, 0, 300, 100, PF_ValueDisplayFlag_PERCENT}};
    for (const Slider& s : sliders) {
        SCOPED_TRACE(s.name);
        const PF_ParamDef& def = effect.params()[static_cast<size_t>(s.index)].def;
        EXPECT_EQ(def.param_type, PF_Param_FLOAT_SLIDER);
        EXPECT_STREQ(def.name, s.name);
        EXPECT_EQ(def.u.fs_d.valid_min, s.validMin);
        EXPECT_EQ(def.u.fs_d.valid_max, s.validMax);
        EXPECT_EQ(def.u.fs_d.slider_min, s.sliderMin);
        EXPECT_EQ(def.u.fs_d.slider_max, s.sliderMax);
        EXPECT_EQ(def.u.fs_d.dephault, s.dflt);
        EXPECT_EQ(def.u.fs_d.precision, 1);
        EXPECT_EQ(def.u.fs_d.display_flags, s.display);
    }
    // The index is kept as text so that it can share a row with the name, and is converted in the
    // loop.
    const char* groups[][2] = {{"33", "UV"}, {"39", "Position"}, {"44", "Rotation"}, {"49", "Scale"}};
    for (const auto& g : groups) {
        const int start = std::stoi(g[0]);
        EXPECT_EQ(effect.params()[start].def.param_type, PF_Param_GROUP_START);
        EXPECT_STREQ(effect.params()[start].def.name, g[1]);
        // UV holds four sliders and ends five entries after its start, at 38. The other groups
        // hold three controls and end at 43, 48 and 53, the last parameter.
        EXPECT_EQ(effect.params()[start + (start == 33 ? 5 : 4)].def.param_type, PF_Param_GROUP_END);
    }
    // The rotations are angle controls and not sliders, which is why they are missing from the
    // table above.
    for (int i : {45, 46, 47}) {
        EXPECT_EQ(effect.params()[i].def.param_type, PF_Param_ANGLE);
        EXPECT_EQ(effect.params()[i].def.u.ad.dephault, 0);
    }
    EXPECT_STREQ(effect.params()[45].def.name, "Rotation X");
    EXPECT_STREQ(effect.params()[47].def.name, "Rotation Z");
}

} // namespace
