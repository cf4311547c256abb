// The effect camera against a pinhole model of the host's camera: the view
// and projection it builds must put every GL world point on the host pixel
// where the host's camera sees it. No GL context needed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Camera/Camera.h"
#include "camera/FakeCameraHost.h"
#include "camera/MeshReference.h"

using Tamrel::UnitTest::Camera;
using Tamrel::UnitTest::Mat4;
using Tamrel::UnitTest::Vec3;
using Tamrel::UnitTest::Vec4;
using namespace MeshReference;
using CameraTest::FakeCameraHost;

namespace {

// Where the camera's matrices put a GL world point: host pixel (rows down)
// and normalised depth.
struct Placed {
    // Once divided by w, a depth between the near and far planes lies between -1 and 1.
    double x, y, depth;
};

// Chains the camera's two matrices the way a vertex shader would: the inverse transform acts as
// the view, the projection comes after it, and the product takes GL world points to clip space.
Placed PlaceThroughCamera(const Camera& camera, const V3& p, int frameWidth, int frameHeight)
{
    Mat4 mvp;
    Mat4::mult(camera.getProjectionMatrix(), camera.getInverseTransformMatrix(), mvp);
    // The divide by w gives -1..1 across the frame, which is then stretched to pixels: on a 640
    // wide frame -1 lands on 0, 0 on 320 and 1 on 640.
    const Vec4 clip = mvp.mult(Vec4(p.x, p.y, p.z, 1.0));
    // Framebuffer row 0 is host row 0: the GL y axis counts rows.
    return {(clip.x / clip.w + 1.0) * 0.5 * frameWidth, (clip.y / clip.w + 1.0) * 0.5 * frameHeight, clip.z / clip.w};
}

// These values differ from what update() sets (near 1, far 200000, the frame's own aspect), so a
// test can tell whether update() has replaced them. The float casts matter, because later checks
// compare with exactly these rounded numbers.
Camera NewCamera()
{
    return Camera(45.0, static_cast<float>(16.0 / 9.0), static_cast<float>(0.1), 2000.0);
}

// Compares the sixteen doubles byte for byte, with no tolerance. Even a recomputed matrix that
// differs only in rounding, or in the sign of a zero, counts as changed.
bool SameBits(const Mat4& a, const Mat4& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(double) * 16) == 0;
}

// One host camera and the frame it is seen through. The frame size is separate from the comp size,
// since a layer can be smaller than its comp.
struct ProjectionCase {
    const char* name;
    int compWidth, compHeight;
    int frameWidth, frameHeight;
    PinholeCamera camera;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const ProjectionCase& c) { return os << c.name; }

class CameraProjection : public ::testing::TestWithParam<ProjectionCase> {};

// The expected pixel comes from MeshReference, which works with dot products and one division and
// uses none of the camera's matrices, so an error in those cannot cancel out.
TEST_P(CameraProjection, PutsWorldPointsWhereTheHostCameraSeesThem)
{
    const ProjectionCase& c = GetParam();
    FakeCameraHost host;
    host.camera = c.camera.toHost();
    Camera camera = NewCamera();
    camera.update(host.inData(), nullptr, c.frameWidth, c.frameHeight);

    // Points on the image plane and in front of and behind it.
    const V3 points[] = {{0, 0, 0},      {100, 50, 0},   {-150, -80, 0},  {60, -40, 120},
                         {-90, 70, -250}, {200, 10, 300}, {-30, -120, 40}, {0, 0, -1000}};
    for (const V3& p : points) {
        SCOPED_TRACE(::testing::Message() << "point " << p.x << ", " << p.y << ", " << p.z);
        const ScreenPoint want = Project(c.camera, p, c.frameWidth, c.frameHeight);
        // The near plane is at 1 after update(). A point nearer than that would be clipped, and
        // one at depth 0 would divide by zero, so the depth checks below would mean nothing.
        ASSERT_GT(want.depth, 1.0) << "the case keeps its points in front of the camera";
        const Placed got = PlaceThroughCamera(camera, p, c.frameWidth, c.frameHeight);
        EXPECT_NEAR(got.x, want.x, 1e-6);
        EXPECT_NEAR(got.y, want.y, 1e-6);
        // Strictly inside -1..1 means that neither the near nor the far plane cuts the point off.
        EXPECT_GT(got.depth, -1.0);
        EXPECT_LT(got.depth, 1.0);
    }
    // Normalised depth grows with the distance along the view axis.
    V3 nearPoint{10, 10, 50}, farPoint{10, 10, -400};
    // GL z points towards the viewer, so z = 50 is nearer than z = -400: with the default 640 wide
    // camera the depths are about 839 and 1289. The reference is checked first, then the camera
    // must agree on the order.
    EXPECT_LT(Project(c.camera, nearPoint, c.frameWidth, c.frameHeight).depth,
              Project(c.camera, farPoint, c.frameWidth, c.frameHeight).depth);
    EXPECT_LT(PlaceThroughCamera(camera, nearPoint, c.frameWidth, c.frameHeight).depth,
              PlaceThroughCamera(camera, farPoint, c.frameWidth, c.frameHeight).depth);
}

// In the last case the comp is 800x600 and the frame 320x240. The picture is not scaled to fit:
// the view axis still meets the middle of the frame, now (160, 120), and the camera distance in
// pixels stays that of the comp.
INSTANTIATE_TEST_SUITE_P(
    HostCameras, CameraProjection,
    ::testing::Values(
        ProjectionCase{"default_640x360", 640, 360, 640, 360, DefaultCamera(640, 360)},
        ProjectionCase{"default_1920x1080", 1920, 1080, 1920, 1080, DefaultCamera(1920, 1080)},
        ProjectionCase{"moved", 640, 360, 640, 360, Moved(DefaultCamera(640, 360), {120, -80, 300})},
        ProjectionCase{"turned_and_moved", 640, 360, 640, 360,
                       Turned(Moved(DefaultCamera(640, 360), {-60, 40, -150}), 25.0, -10.0)},
        ProjectionCase{"layer_smaller_than_comp", 800, 600, 320, 240,
                       Turned(Moved(DefaultCamera(800, 600), {30, 20, 0}), -15.0, 8.0)}),
    [](const ::testing::TestParamInfo<ProjectionCase>& info) { return std::string(info.param.name); });

TEST(CameraUpdate, DefaultCompCameraLooksAtTheFrameFromItsDistance)
{
    const int W = 640, H = 360;
    // The stand-in host's default camera is the pinhole's default one.
    const TamrelHost::HostCamera hostDefault = TamrelHost::defaultCamera(W, H);
    const TamrelHost::HostCamera pinholeDefault = DefaultCamera(W, H).toHost();
    // An exact match is needed here, so that tests built on either default camera describe the
    // same view.
    EXPECT_EQ(std::memcmp(&hostDefault.matrix, &pinholeDefault.matrix, sizeof(A_Matrix4)), 0);
    EXPECT_EQ(hostDefault.distance, pinholeDefault.distance);

    FakeCameraHost host;
    host.camera = hostDefault;
    Camera camera = NewCamera();
    // Read before update(), to show that the checks below see values that update() wrote and not
    // the constructor's.
    EXPECT_EQ(camera.getNear(), static_cast<float>(0.1));
    EXPECT_EQ(camera.getAspect(), static_cast<float>(16.0 / 9.0));
    camera.update(host.inData(), nullptr, W, H);

    // For 640 pixels this is about 888.9, the distance at which one unit on the image plane covers
    // one pixel.
    const double d = W * 50.0 / 36.0;
    EXPECT_EQ(camera.getNear(), 1.0);
    EXPECT_EQ(camera.getFar(), 200000.0);
    EXPECT_EQ(camera.getAspect(), double(W) / double(H));
    // The field of view is the vertical one, in degrees: half the height, 180, over 888.9 gives
    // about 22.9 degrees.
    EXPECT_NEAR(camera.getFov(), 2.0 * std::atan(H * 0.5 / d) * 180.0 / M_PI, 1e-9);
    EXPECT_EQ(camera.getFilmWidth(), W);
    EXPECT_EQ(camera.getFilmHeight(), H);

    // In front of the image plane at its distance, y flipped so that GL
    // rows count host rows.
    const Vec3 position = camera.getCameraPosition();
    // GL world space has its origin at the middle of the comp, so the default camera sits on the z
    // axis.
    EXPECT_NEAR(position.x, 0.0, 1e-9);
    EXPECT_NEAR(position.y, 0.0, 1e-9);
    EXPECT_NEAR(position.z, d, 1e-9);
    // Written row by row: the second row flips y, and the third moves the world back by d, which
    // leaves the image plane d in front of the camera.
    const Mat4 view(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, -d, 0, 0, 0, 1, false);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(camera.getInverseTransformMatrix()[i], view[i], 1e-9) << "element " << i;

    // The projection at the near plane 1 spans W/d by H/d.
    const Mat4& P = camera.getProjectionMatrix();
    // With W = 640 and H = 360 these are about 2.78 and 4.94; their ratio is the aspect, 16:9.
    EXPECT_NEAR(P[0], 2.0 * d / W, 1e-9);
    EXPECT_NEAR(P[5], 2.0 * d / H, 1e-9);
    // Zero here means that the view axis passes through the middle of the frame, with no sideways
    // shift. The -1 below makes w the distance in front of the camera, which gives the perspective
    // divide.
    EXPECT_NEAR(P[8], 0.0, 1e-12);
    EXPECT_NEAR(P[9], 0.0, 1e-12);
    EXPECT_EQ(P[11], -1.0);

    // A frame-sized quad on the image plane fills the frame exactly.
    const V3 corners[] = {{-W / 2.0, H / 2.0, 0}, {W / 2.0, H / 2.0, 0}, {W / 2.0, -H / 2.0, 0}, {-W / 2.0, -H / 2.0, 0}};
    // The corners run from the upper left clockwise. GL y = +180 must land on row 0 and y = -180
    // on row 360, so a missing flip would swap the rows.
    const double wantX[] = {0, W, W, 0}, wantY[] = {0, 0, H, H};
    for (int i = 0; i < 4; ++i) {
        const Placed got = PlaceThroughCamera(camera, corners[i], W, H);
        EXPECT_NEAR(got.x, wantX[i], 1e-9);
        EXPECT_NEAR(got.y, wantY[i], 1e-9);
    }
}

TEST(CameraUpdate, MovedCameraShiftsThePicture)
{
    // The camera 100 px to the right and 200 px nearer: the image plane's
    // centre moves left, magnified by d / (d - 200).
    const int W = 640, H = 360;
    const double d = W * 50.0 / 36.0;
    FakeCameraHost host;
    host.camera = Moved(DefaultCamera(W, H), {100, 0, 200}).toHost();
    Camera camera = NewCamera();
    camera.update(host.inData(), nullptr, W, H);
    const Placed centre = PlaceThroughCamera(camera, {0, 0, 0}, W, H);
    // With d about 888.9 the shift is 100 * 888.9 / 688.9, about 129 pixels, which puts the centre
    // near x = 191 instead of 320.
    EXPECT_NEAR(centre.x, W / 2.0 - 100.0 * d / (d - 200.0), 1e-9);
    EXPECT_NEAR(centre.y, H / 2.0, 1e-9);
    const Vec3 position = camera.getCameraPosition();
    EXPECT_NEAR(position.x, 100.0, 1e-9);
    // The host's z axis points away from the viewer and GL's towards it, so moving the host camera
    // by +200 lowers its GL z by 200.
    EXPECT_NEAR(position.z, d - 200.0, 1e-9);
}

TEST(CameraUpdate, AsksForTheCameraAtTheConvertedCompTime)
{
    FakeCameraHost host;
    host.camera = DefaultCamera(320, 180).toHost();
    host.compTimeOffset = 100;
    Camera camera = NewCamera();
    camera.update(host.inData(), nullptr, 320, 180);
    // The effect's time of 40 plus the offset of 100. The scale of 600 has to travel with it, or
    // 140 would name another moment.
    EXPECT_EQ(host.askedTime.value, 140);
    EXPECT_EQ(host.askedTime.scale, 600u);
    // The camera query holds the suite a second time inside the first.
    EXPECT_EQ(host.maxHeld, 2);
    // Each acquisition needs its release, the nested one too; otherwise the host would keep the
    // suite in use after the call.
    EXPECT_EQ(host.acquired, 2);
    EXPECT_EQ(host.released, 2);

    // A failed conversion asks at comp time 0.
    host.convertError = PF_Err_BAD_CALLBACK_PARAM;
    camera.update(host.inData(), nullptr, 320, 180);
    EXPECT_EQ(host.askedTime.value, 0);
    EXPECT_EQ(host.askedTime.scale, 1u);
    EXPECT_EQ(host.acquired, host.released);
}

TEST(CameraUpdate, UnusableHostCameraKeepsThePreviousFrameCamera)
{
    FakeCameraHost host;
    // The first camera is turned and moved, so its matrices cannot be mistaken for those of a
    // default camera.
    host.camera = Turned(Moved(DefaultCamera(640, 360), {50, 20, 100}), 12.0, 5.0).toHost();
    Camera camera = NewCamera();
    camera.update(host.inData(), nullptr, 640, 360);
    // Copies, not references: a reference into the camera would follow a later change and compare
    // equal to itself.
    const Mat4 view = camera.getInverseTransformMatrix();
    const Mat4 projection = camera.getProjectionMatrix();
    const double fov = camera.getFov();

    struct Failure {
        const char* name;
        A_Err error;
        double distance;
        int width, height;
    };
    // Each row spoils one thing and keeps the rest usable. The first has a good distance and fails
    // only by its error code; the last would divide by a height of zero when working out the
    // aspect.
    const Failure failures[] = {{"query error", PF_Err_BAD_CALLBACK_PARAM, 500.0, 640, 360},
                                {"zero distance", A_Err(0), 0.0, 640, 360},
                                {"negative distance", A_Err(0), -10.0, 640, 360},
                                {"infinite distance", A_Err(0), INFINITY, 640, 360},
                                {"NaN distance", A_Err(0), NAN, 640, 360},
                                {"no frame height", A_Err(0), 500.0, 640, 0}};
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        host.cameraError = f.error;
        // This camera has another comp size and is not turned, so taking over even part of it
        // would show in the matrices. The distance is set afterwards because this assignment
        // overwrites it.
        host.camera = DefaultCamera(320, 240).toHost();
        host.camera.distance = f.distance;
        camera.update(host.inData(), nullptr, f.width, f.height);
        EXPECT_TRUE(SameBits(camera.getInverseTransformMatrix(), view));
        EXPECT_TRUE(SameBits(camera.getProjectionMatrix(), projection));
        EXPECT_EQ(camera.getFov(), fov);
        // Even the aspect must stay that of the 640x360 frame. Updating it before the distance is
        // checked would leave a camera mixed from two frames.
        EXPECT_EQ(camera.getAspect(), 640.0 / 360.0);
    }

    // A good camera again is taken as it comes.
    host.cameraError = A_Err(0);
    host.camera = DefaultCamera(320, 240).toHost();
    camera.update(host.inData(), nullptr, 320, 240);
    // A failure must not stick: the next usable answer replaces the kept camera completely.
    EXPECT_FALSE(SameBits(camera.getInverseTransformMatrix(), view));
    EXPECT_EQ(camera.getAspect(), 320.0 / 240.0);
}

TEST(CameraUpdate, MissingSuiteThrows13AndLeavesTheCamera)
{
    FakeCameraHost host;
    host.camera = DefaultCamera(640, 360).toHost();
    Camera camera = NewCamera();
    camera.update(host.inData(), nullptr, 640, 360);
    const Mat4 view = camera.getInverseTransformMatrix();

    // The suite goes missing only after one good update, so there is an earlier view to keep. The
    // host camera moves as well, which would show if it were read after all.
    host.suiteMissing = true;
    host.camera = Moved(DefaultCamera(640, 360), {10, 0, 0}).toHost();
    // Stays 0 if nothing is thrown, so a silent return fails the check for 13 too.
    int thrown = 0;
    try {
        camera.update(host.inData(), nullptr, 640, 360);
    } catch (int error) {
        thrown = error;
    }
    EXPECT_EQ(thrown, 13);
    EXPECT_TRUE(SameBits(camera.getInverseTransformMatrix(), view));
    // A refused request is not counted as acquired, so the totals balance only if whatever was
    // obtained before the throw is given back.
    EXPECT_EQ(host.acquired, host.released);
}

// An identity matrix places the host camera at the comp's origin, its top left corner. Seen from
// the middle of an 800x600 comp with y up, that is (-400, 300).
TEST(CameraTransform, IdentityHostMatrixFlipsYAndMovesToTheTopLeftCorner)
{
    A_Matrix4 identity{};
    for (int i = 0; i < 4; ++i)
        identity.mat[i][i] = 1.0;
    Camera camera = NewCamera();
    camera.setTransform(nullptr, identity, 800, 600);
    const Mat4 want(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, -400, 300, 0, 1, true);
    EXPECT_EQ(camera.getTransformMatrix(), want);
    // The relative transform leaves out the position and keeps only the orientation. Here that is
    // a plain y flip, which is its own inverse, so both getters return the same matrix.
    const Mat4 relative(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, true);
    EXPECT_EQ(camera.getRelativeTransformMatrix(), relative);
    EXPECT_EQ(camera.getInverseRelativeTransformMatrix(), relative);
    // The host matrix's memory order becomes the storage order.
    EXPECT_EQ(camera.getCameraMatrix(), Mat4::identity());
}

TEST(CameraSetters, UnchangedFovDoesNotRebuildTheProjection)
{
    Camera camera = NewCamera();
    const Mat4 before = camera.getProjectionMatrix();
    // A new aspect stored without a rebuild shows whether a later call rebuilds.
    camera.setAspect(2.0, false);
    // 45 is the value the camera was built with, so the call returns without work although it asks
    // for a rebuild. A rebuild would take up the aspect of 2 and change the matrix.
    camera.setFov(45.0, true);
    EXPECT_TRUE(SameBits(camera.getProjectionMatrix(), before));
    camera.setFov(60.0, true);
    EXPECT_FALSE(SameBits(camera.getProjectionMatrix(), before));
    // The ratio of the two scale terms is the aspect, so the rebuild has also picked up the value
    // stored earlier.
    EXPECT_NEAR(camera.getProjectionMatrix()[5] / camera.getProjectionMatrix()[0], 2.0, 1e-12);
}

TEST(CameraSetters, FocalLengthRoundTrips)
{
    Camera camera = NewCamera();
    // The tolerance below grows with the length, as rounding error does.
    for (double length : {20.0, 35.0, 50.0, 1234.5}) {
        camera.setFocalLength(length, false);
        EXPECT_NEAR(camera.getFocalLength(), length, 1e-9 * length);
    }
    // A film height of 24 and a length of 50 give 2 * atan(0.24), about 27 degrees.
    camera.setFilmHeight(24.0, false);
    camera.setFocalLength(50.0, true);
    EXPECT_NEAR(camera.getFov(), 2.0 * std::atan(12.0 / 50.0) * 180.0 / M_PI, 1e-9);
}

} // namespace
