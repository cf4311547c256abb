// Layer transfer: uploads at every depth, layer parameters, bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "GL/GLUtilities.h"
#include "GL/GLMainFrameBuffer.h"
#include "GL/InputTexture.h"
#include "Helper/ParamHelper.h"
#include "RoadTestSupport.h"

using namespace TamrelTest;
using namespace gl33core;
using Tamrel::UnitTest::GLUtilities;
using Tamrel::UnitTest::GLMainFrameBuffer;
using Tamrel::UnitTest::ParamHelper;
using Tamrel::UnitTest::Vec2;

namespace {

// Uploads small host worlds to GL textures, reads the texels back as floats and compares them with
// values worked out on the CPU. Three ways in are driven: GLUtilities::UploadTexture directly, the
// kept InputTexture, and ParamHelper::ReadLayer for layer parameters. Host pixels are alpha first
// and fill the texture's red, green, blue and alpha in that order, so a host green is looked for
// in texture blue. A layer's texture belongs to the main frame buffer and goes with its destory(),
// while the texture of a direct upload is deleted by the test. Texels reads level 0 and leaves
// GL_TEXTURE_2D unbound.
std::vector<float> Texels(GLuint texture, int& width, int& height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // Four floats a texel are 16 bytes, which fits each pack alignment GL offers, so rows come
    // without gaps as long as no pack row length is set. A 5 x 3 texture needs 60 floats.
    std::vector<float> texels(static_cast<size_t>(width * height * 4));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// Gathers the texture and the three values UploadTexture hands back through its reference
// arguments. The struct does not delete the texture; whoever calls UploadOf must.
struct Upload {
    GLuint texture = 0;
    unsigned long bytesPerPixel = 0;
    GLenum pixelType = GL_NONE;
    float multiplier = 0.0f;
};

// Uploads with the format the world itself reports. An exception from UploadTexture passes
// straight through, which the test of the failed float copy depends on.
Upload UploadOf(FakeHost& host, TestWorld& world)
{
    Upload u;
    u.texture = GLUtilities::UploadTexture(world.format(), world.def(), nullptr, host.inData(), u.bytesPerPixel,
                                           u.pixelType, u.multiplier, false);
    return u;
}

struct KeptInputCase {
    const char* name;
    int format;
    int width;
    int height;
    int pad;
};

class KeptInput : public GLTest, public ::testing::WithParamInterface<KeptInputCase> {};

// Every channel value of the depth, spread over the channels, so that all of
// them meet the conversion.
void FillEveryValue(TestWorld& world, int salt)
{
    // The whole storage range is used, 65536 levels at 16 bits, so values above the host's white
    // of 32768 are converted too. Anything but ARGB32 is written through pixel16, so the world
    // must be 8 or 16 bits deep.
    const int levels = world.format() == PF_PixelFormat_ARGB32 ? 256 : 65536;
    int i = salt;
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            // The channels run out of step, so a swapped channel shows. With 256 levels and i = 10
            // the pixel is {10, 74, 73, 245}.
            const int v[4] = {i % levels, (i + levels / 4) % levels, (i * 7 + 3) % levels, (levels - 1 - i % levels)};
            if (world.format() == PF_PixelFormat_ARGB32)
                world.pixel8(x, y) = PF_Pixel8{static_cast<A_u_char>(v[0]), static_cast<A_u_char>(v[1]),
                                               static_cast<A_u_char>(v[2]), static_cast<A_u_char>(v[3])};
            else
                world.pixel16(x, y) = PF_Pixel16{static_cast<A_u_short>(v[0]), static_cast<A_u_short>(v[1]),
                                                 static_cast<A_u_short>(v[2]), static_cast<A_u_short>(v[3])};
            ++i;
        }
}

// The kept input texture holds exactly the floats a new RGBA32F texture
// filled by the driver from the same bytes holds, frame after frame.
TEST_P(KeptInput, HoldsTheDriversConversionBitForBit)
{
    const KeptInputCase& c = GetParam();
    FakeHost host;
    Tamrel::UnitTest::InputTexture kept;
    TestWorld world(c.format, c.width, c.height, c.pad);
    GLuint firstName = 0;
    for (int frame = 0; frame < 2; ++frame) {
        // The salt shifts the pattern: pixel (0, 0) has alpha 0 in frame 0 and 37 in frame 1. The
        // second upload goes into the texture of the first, so texels left from frame 0 would be
        // found.
        FillEveryValue(world, frame * 37);
        const GLuint name = kept.upload(c.format, world.def(), host.inData());
        if (frame == 0)
            firstName = name;
        EXPECT_EQ(name, firstName) << "the texture is made again for a frame of the same size";
        int w = 0, h = 0, rw = 0, rh = 0;
        const std::vector<float> got = Texels(name, w, h);
        Upload reference = UploadOf(host, world);
        const std::vector<float> want = Texels(reference.texture, rw, rh);
        // Deleted before the ASSERTs below, which leave the test at once when they fail and would
        // leak it.
        glDeleteTextures(1, &reference.texture);
        ASSERT_EQ(w, rw);
        ASSERT_EQ(h, rh);
        size_t differing = 0;
        // memcmp compares bits, so even a difference in the last place counts, where a tolerance
        // would hide it. Each mismatch adds 1, which gives one message for a frame instead of up
        // to 65536 for the 256 x 64 case.
        for (size_t i = 0; i < want.size(); ++i)
            differing += std::memcmp(&got[i], &want[i], sizeof(float)) != 0;
        EXPECT_EQ(differing, 0u) << "frame " << frame;
    }
    kept.release();
}

// In the first case 64 x 4 is 256 pixels, so alpha takes each byte value once per frame. The cases
// 67 and 61 pixels wide add row padding, so an upload that took the row stride from the width
// would shift the rows after the first.
INSTANTIATE_TEST_SUITE_P(
    Depths, KeptInput,
    ::testing::Values(KeptInputCase{"EveryByte", PF_PixelFormat_ARGB32, 64, 4, 0},
                      KeptInputCase{"EveryByteOddRows", PF_PixelFormat_ARGB32, 67, 5, 3},
                      KeptInputCase{"EverySixteenBitValue", PF_PixelFormat_ARGB64, 256, 64, 0},
                      KeptInputCase{"SixteenBitOddRows", PF_PixelFormat_ARGB64, 61, 7, 6}),
    [](const ::testing::TestParamInfo<KeptInputCase>& info) { return std::string(info.param.name); });

TEST_F(GLTest, UploadsKeepTheHostsChannelOrderAtEveryDepth)
{
    FakeHost host;
    TestWorld world8(PF_PixelFormat_ARGB32, 3, 2, 5);
    // The marked pixel sits in the last column and last row of a 3 x 2 world with padded rows. A
    // flipped row order, a mirrored row or a stride that ignores the padding would move it.
    world8.pixel8(2, 1) = PF_Pixel8{255, 51, 102, 204};
    TestWorld world16(PF_PixelFormat_ARGB64, 3, 2, 6);
    world16.pixel16(2, 1) = PF_Pixel16{32768, 16384, 0, 8192};
    TestWorld worldFloat(PF_PixelFormat_ARGB128, 3, 2, 8);
    // 2.0 and -1.0 lie outside 0..1 and must arrive unclamped, which a normalised texture format
    // could not hold.
    worldFloat.pixelFloat(2, 1) = PF_PixelFloat{0.5f, 0.25f, 2.0f, -1.0f};

    struct Case {
        TestWorld* world;
        unsigned long bytesPerPixel;
        GLenum pixelType;
        // Brings a sampled value back to the host's range. GL divides 16-bit levels by 65535, but
        // the host's white is 32768, so white samples as about 0.50001 and times 65535 / 32768 it
        // is 1 again. The other depths need no scaling.
        float multiplier;
        float expected[4];   // texture red, green, blue, alpha = host alpha, red, green, blue
    } cases[] = {
        {&world8, 4, GL_UNSIGNED_BYTE, 1.0f, {1.0f, 0.2f, 0.4f, 0.8f}},
        {&world16, 8, GL_UNSIGNED_SHORT, 65535.0f / 32768.0f,
         {32768 / 65535.0f, 16384 / 65535.0f, 0.0f, 8192 / 65535.0f}},
        {&worldFloat, 16, GL_FLOAT, 1.0f, {0.5f, 0.25f, 2.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        const Upload u = UploadOf(host, *c.world);
        EXPECT_EQ(u.bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(u.pixelType, c.pixelType);
        EXPECT_EQ(u.multiplier, c.multiplier);
        int width = 0, height = 0;
        const std::vector<float> texels = Texels(u.texture, width, height);
        ASSERT_EQ(width, 3);
        ASSERT_EQ(height, 2);
        // Column 2 of row 1 starts at float (1 * 3 + 2) * 4 = 20.
        const float* texel = &texels[(1 * 3 + 2) * 4];   // row 1 stays row 1
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(texel[i], c.expected[i], 1e-6) << "depth " << c.bytesPerPixel << " channel " << i;
        // Pixel (0, 0) was not written, so anything but zero here means the marked pixel landed in
        // the wrong place.
        EXPECT_EQ(texels[0], 0.0f);
        glDeleteTextures(1, &u.texture);
    }
    EXPECT_EQ(host.liveHandles, 0);
    EXPECT_TRUE(host.allSuitesReleased());
}

TEST_F(GLTest, AnUnhandledFormatThrowsBeforeAnyGLWork)
{
    FakeHost host;
    TestWorld world(PF_PixelFormat_ARGB32, 4, 4, 0);
    unsigned long bytesPerPixel = 0;
    GLenum pixelType = GL_NONE;
    float multiplier = 0.0f;
    // Counting starts before the call, so a texture made ahead of the format check would be seen.
    // Such a texture would leak, because the throw leaves the caller without its name.
    GLCallCounter calls;
    try {
        GLUtilities::UploadTexture(0, world.def(), nullptr, host.inData(), bytesPerPixel, pixelType,
                                   multiplier, false);
        // Without this line a call that returns normally would skip the catch block and its check.
        ADD_FAILURE() << "no throw";
    } catch (int err) {
        EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM);
    }
    EXPECT_EQ(calls.count("glGenTextures"), 0);
}

TEST_F(GLTest, AFailedFloatCopyThrowsTheHostsError)
{
    FakeHost host;
    // The float upload copies through the host's iterate suite, which now fails with 1234. That
    // number must come out of UploadTexture unchanged, rather than as a general code such as
    // PF_Err_BAD_CALLBACK_PARAM.
    host.iterateError = 1234;
    TestWorld world(PF_PixelFormat_ARGB128, 4, 4, 0);
    GLCallCounter calls;
    try {
        UploadOf(host, world);
        ADD_FAILURE() << "no throw";
    } catch (int err) {
        EXPECT_EQ(err, 1234);
    }
    EXPECT_EQ(calls.count("glGenTextures"), 0);
    // The copy fails while the iterate suite is in use, so the suite has to be given back on the
    // way out of the exception as well.
    EXPECT_TRUE(host.allSuitesReleased());
}

TEST_F(GLTest, ALayerParameterIsUploadedWithItsSize)
{
    FakeHost host;
    TestWorld layer(PF_PixelFormat_ARGB32, 5, 3, 4);
    layer.pixel8(4, 2) = PF_Pixel8{255, 0, 255, 0};
    // Entry 0 stands for the effect's own input and is left without a layer. The layer under test
    // is entry 1, the index passed to ReadLayer.
    host.setParams({LayerParam(nullptr), LayerParam(layer.def())});
    unsigned texture = 0;
    Vec2 size;
    float multiplier = 0.0f;

    ASSERT_TRUE(ParamHelper::ReadLayer(host.inData(), host.outData(), 1, texture, size, multiplier));

    EXPECT_EQ(size.x, 5.0);
    EXPECT_EQ(size.y, 3.0);
    EXPECT_EQ(multiplier, 1.0f);
    int width = 0, height = 0;
    const std::vector<float> texels = Texels(texture, width, height);
    EXPECT_EQ(width, 5);
    // Column 4 of row 2 starts at float (2 * 5 + 4) * 4 = 56, and blue is two further on.
    EXPECT_EQ(texels[(2 * 5 + 4) * 4 + 2], 1.0f);   // host green in texture blue
    GLMainFrameBuffer::mainFrameBuffer()->destory();   // the texture is the frame buffer's
    // The layer is checked in exactly once, although its texture outlives the checkout.
    EXPECT_EQ(host.checkedIn, std::vector<int>({1}));
}

TEST_F(GLTest, ALayerParameterWithoutALayerReadsAsTransparent)
{
    FakeHost host;
    host.setParams({LayerParam(nullptr), LayerParam(nullptr)});
    unsigned texture = 0;
    // Starts at 7 x 7 so that the reset to 0 x 0 can be seen. A missing layer is a success: the
    // caller gets a real 1 x 1 transparent texture to bind, and the zero size tells it that there
    // is no layer.
    Vec2 size(7, 7);
    float multiplier = 0.0f;

    ASSERT_TRUE(ParamHelper::ReadLayer(host.inData(), host.outData(), 1, texture, size, multiplier));

    EXPECT_NE(texture, 0u);
    EXPECT_EQ(size.x, 0.0);
    EXPECT_EQ(size.y, 0.0);
    EXPECT_EQ(multiplier, 1.0f);
    int width = 0, height = 0;
    const std::vector<float> texels = Texels(texture, width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(texels, std::vector<float>({0, 0, 0, 0}));
    GLMainFrameBuffer::mainFrameBuffer()->destory();   // the texel is the frame buffer's
}

// The texels a layer of `world`'s bytes must give: byte / 255, host order.
std::vector<float> ExpectedTexels(TestWorld& world)
{
    std::vector<float> texels;
    // Goes row by row from row 0, the order in which glGetTexImage returns texels, so both lists
    // can be compared index by index. It reads pixel8, so the world must be 8 bits deep.
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            const PF_Pixel8& p = world.pixel8(x, y);
            for (const A_u_char v : {p.alpha, p.red, p.green, p.blue})
                texels.push_back(static_cast<float>(v) / 255.0f);
        }
    return texels;
}

// The largest difference between two texel lists of one length (infinite
// when the lengths differ).
double MaxDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    // Keeps the loop from reading past the shorter list, and 1e30 fails any tolerance used here.
    // Two empty lists differ by 0.
    if (a.size() != b.size())
        return 1e30;
    double most = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::fabs(static_cast<double>(a[i]) - b[i]));
    return most;
}

struct LayerFramesCase {
    const char* name;
    int firstWidth;    // 0: no layer chosen
    int secondWidth;   // 0: no layer chosen
    bool madeAgain;    // the second frame needs a texture of another size
};

class LayerFrames : public GLTest, public ::testing::WithParamInterface<LayerFramesCase> {};

// A layer parameter read again at the same size fills the texture kept for
// it: no texture is made, the name stays, and it holds the new pixels.
TEST_P(LayerFrames, ASecondFrameOfTheSameSizeMakesNoTexture)
{
    const LayerFramesCase& c = GetParam();
    FakeHost host;
    // A width of 0 still gets a world one pixel wide, so that construction and filling work. That
    // world is not handed to the host, whose parameter is then null.
    TestWorld first(PF_PixelFormat_ARGB32, c.firstWidth > 0 ? c.firstWidth : 1, 3, 4);
    TestWorld second(PF_PixelFormat_ARGB32, c.secondWidth > 0 ? c.secondWidth : 1, 3, 0);
    FillEveryValue(first, 0);
    // Another salt than the first frame's: alpha at (0, 0) goes from 0 to 91, a difference of
    // about 0.36 in the texture, far above the tolerance of 1e-7.
    FillEveryValue(second, 91);
    unsigned texture = 0, again = 0;
    Vec2 size;
    float multiplier = 0.0f;
    host.setParams({LayerParam(nullptr), LayerParam(c.firstWidth > 0 ? first.def() : nullptr)});
    ASSERT_TRUE(ParamHelper::ReadLayer(host.inData(), host.outData(), 1, texture, size, multiplier));
    host.setParams({LayerParam(nullptr), LayerParam(c.secondWidth > 0 ? second.def() : nullptr)});
    {
        // Opened after the first read, so it counts the second one alone.
        GLCallCounter calls;
        ASSERT_TRUE(ParamHelper::ReadLayer(host.inData(), host.outData(), 1, again, size, multiplier));
        EXPECT_EQ(calls.count("glDeleteTextures") > 0, c.madeAgain);
        EXPECT_EQ(calls.count("glTexImage2D") > 0, c.madeAgain);
        // A texture of another size may still get the old name, since GL can hand out a deleted
        // name again. The name is therefore compared just when the texture has to be kept.
        if (!c.madeAgain) {
            EXPECT_EQ(calls.count("glGenTextures"), 0);
            EXPECT_EQ(again, texture);
        }
    }
    int width = 0, height = 0;
    const std::vector<float> texels = Texels(again, width, height);
    if (c.secondWidth > 0) {
        EXPECT_EQ(size.x, c.secondWidth);
        EXPECT_EQ(width, c.secondWidth);
        EXPECT_LE(MaxDifference(texels, ExpectedTexels(second)), 1e-7);
    } else {
        EXPECT_EQ(size.x, 0.0);
        EXPECT_EQ(texels, std::vector<float>({0, 0, 0, 0}));
    }
    GLMainFrameBuffer::mainFrameBuffer()->destory();
    EXPECT_EQ(glIsTexture(again), GL_FALSE) << "set-down left the layer texture";
}

// NoLayerTwice shows that the transparent texel is kept between frames like the texture of a real
// layer.
INSTANTIATE_TEST_SUITE_P(
    Frames, LayerFrames,
    ::testing::Values(LayerFramesCase{"SameSize", 7, 7, false}, LayerFramesCase{"NoLayerTwice", 0, 0, false},
                      LayerFramesCase{"NewSize", 7, 9, true}),
    [](const ::testing::TestParamInfo<LayerFramesCase>& info) { return std::string(info.param.name); });

// Two layer parameters of one frame keep a texture each.
TEST_F(GLTest, EachLayerParameterKeepsItsOwnTexture)
{
    FakeHost host;
    TestWorld one(PF_PixelFormat_ARGB32, 4, 2, 0);
    TestWorld two(PF_PixelFormat_ARGB32, 4, 2, 0);
    FillEveryValue(one, 5);
    FillEveryValue(two, 77);
    host.setParams({LayerParam(nullptr), LayerParam(one.def()), LayerParam(two.def())});
    unsigned first = 0, second = 0;
    Vec2 size;
    float multiplier = 0.0f;
    ASSERT_TRUE(ParamHelper::ReadLayer(host.inData(), host.outData(), 1, first, size, multiplier));
    // Both layers are read before either texture is checked. They have the same size and different
    // pixels, so if they shared a texture, the first would now hold the second layer's pixels.
    ASSERT_TRUE(ParamHelper::ReadLayer(host.inData(), host.outData(), 2, second, size, multiplier));
    EXPECT_NE(first, second);
    int width = 0, height = 0;
    EXPECT_LE(MaxDifference(Texels(first, width, height), ExpectedTexels(one)), 1e-7);
    EXPECT_LE(MaxDifference(Texels(second, width, height), ExpectedTexels(two)), 1e-7);
    GLMainFrameBuffer::mainFrameBuffer()->destory();
}

TEST_F(GLTest, ANonLayerParameterOrAFailedCheckoutLeavesTheOutputs)
{
    FakeHost host;
    host.setParams({LayerParam(nullptr), SliderParam(3), LayerParam(nullptr)});
    host.checkoutErrors[2] = 9;
    // 77, (1, 2) and 3.0 are marks that neither failing call may overwrite. Entry 1 is a slider,
    // and entry 2 is a layer whose checkout fails with 9.
    unsigned texture = 77;
    Vec2 size(1, 2);
    float multiplier = 3.0f;
    GLCallCounter calls;
    EXPECT_FALSE(ParamHelper::ReadLayer(host.inData(), host.outData(), 1, texture, size, multiplier));
    EXPECT_FALSE(ParamHelper::ReadLayer(host.inData(), host.outData(), 2, texture, size, multiplier));
    EXPECT_EQ(texture, 77u);
    EXPECT_EQ(size.x, 1.0);
    EXPECT_EQ(multiplier, 3.0f);
    // Both refusals must come before any counted GL call, so there is nothing to undo.
    EXPECT_EQ(calls.total(), 0);
    EXPECT_EQ(host.checkedIn, std::vector<int>({1}));   // only what was checked out
}

TEST_F(GLTest, FramebufferStatusIsNamed)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The status is that of the bound framebuffer, so it has to stay bound up to the second check.
    // With nothing attached, GL reports a missing attachment.
    EXPECT_EQ(GLUtilities::CheckFramebufferStatus(), "Framebuffer incomplete, missing attachment!");
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    // One colour attachment with storage is enough to make the framebuffer complete.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    EXPECT_EQ(GLUtilities::CheckFramebufferStatus(), "OK");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
}

} // namespace
