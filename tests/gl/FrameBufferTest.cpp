// The main frame buffer's two forms and its texture targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "GL/GLAllocation.h"
#include "RoadTestSupport.h"

using namespace TamrelTest;
using namespace gl33core;

namespace {

// Reads the attachment point of the framebuffer currently bound, so it has to be called while the
// target in question is bound. With no depth buffer attached GL answers GL_NONE, and a
// renderbuffer answers GL_RENDERBUFFER, so one value tells both cases apart.
GLenum DepthAttachmentType()
{
    GLint type = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    return static_cast<GLenum>(type);
}

// Call this only after DepthAttachmentType() gave something other than GL_NONE: asking for the
// size of an empty attachment point raises a GL error.
GLint DepthBits()
{
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &bits);
    return bits;
}

struct FormCase {
    const char* name;
    Tamrel::UnitTest::FrameBufferForm form;
    // The depth request passed on in RenderOptions. It is separate from expectDepth because the
    // newer form is asked for depth and still must not have it.
    bool depth;
    bool expectDepth;
};

class FrameBufferForms : public GLTest, public ::testing::WithParamInterface<FormCase> {};

// Renders two frames through one frame buffer object and inspects the bound target from inside the
// draw callback. The first frame uses the case's depth request, the second always asks for none.
TEST_P(FrameBufferForms, DepthOnlyInTheOlderFormAndOnlyWhenAsked)
{
    const FormCase& c = GetParam();
    FakeHost host;
    GLMainFrameBuffer frameBuffer(c.form);
    RenderOptions options;
    options.frameBuffer = &frameBuffer;
    options.depth = c.depth;
    TestWorld input(PF_PixelFormat_ARGB32, 16, 9, 0);
    TestWorld output(PF_PixelFormat_ARGB32, 16, 9, 0);
    FillPattern(input);
    GLenum attachment = GL_NONE;
    GLint bits = 0;
    // The incomplete-framebuffer message is looked for in standard output, so the capture has to
    // start before the first frame and is collected after the last.
    testing::internal::CaptureStdout();
    // Twice: a target without depth after one with it has none.
    for (int frame = 0; frame < 2; ++frame) {
        // The queries run inside the callback because that is where the frame's own target is
        // bound. The callback then draws the identity itself, which is what makes the pixel
        // comparison below meaningful.
        const PF_Err err = RenderIdentity(host, input, output, options, nullptr, [&](RenderFrame& f) {
            attachment = DepthAttachmentType();
            if (attachment != GL_NONE)
                bits = DepthBits();
            GLint viewport[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[2], 16);
            EXPECT_EQ(viewport[3], 9);
            EXPECT_FALSE(glIsEnabled(GL_BLEND));
            IdentityDraw(f);
        });
        ASSERT_EQ(err, PF_Err_NONE);
        // For OlderWithDepth this is true in frame 0 and false in frame 1. For the other two cases
        // it is false in both frames.
        const bool expectDepth = frame == 0 && c.expectDepth;
        EXPECT_EQ(attachment == GL_RENDERBUFFER, expectDepth) << "frame " << frame;
        // The size is compared only where depth is expected, because bits is not reset between
        // frames: after OlderWithDepth's first frame it would still hold 24 in the second.
        if (expectDepth) {
            EXPECT_EQ(bits, 24);
        }
        EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0);
        // The same frame buffer is kept and only the request changes, so a depth attachment left
        // over from frame 0 would show up in frame 1.
        options.depth = false;
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("framebuffer incomplete"), std::string::npos) << printed;
}

// The printer turns each name into the test's suffix, so names must be unique and made of letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Forms, FrameBufferForms,
    ::testing::Values(FormCase{"OlderWithDepth", Tamrel::UnitTest::FrameBufferForm::Older, true, true},
                      FormCase{"OlderWithoutDepth", Tamrel::UnitTest::FrameBufferForm::Older, false, false},
                      FormCase{"NewerIgnoresDepth", Tamrel::UnitTest::FrameBufferForm::Newer, true, false}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST_F(GLTest, TheOlderFormClearsDepthForEachFrame)
{
    FakeHost host;
    GLMainFrameBuffer frameBuffer(Tamrel::UnitTest::FrameBufferForm::Older);
    RenderOptions options;
    options.frameBuffer = &frameBuffer;
    options.depth = true;
    TestWorld input(PF_PixelFormat_ARGB32, 8, 8, 0);
    TestWorld output(PF_PixelFormat_ARGB32, 8, 8, 0);
    FillPattern(input);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(RenderIdentity(host, input, output, options, nullptr,
                                 [](RenderFrame& f) {
                                     // The quad lies at depth 0.5; with a cleared depth buffer (1.0)
                                     // it passes a less-than test every frame.
                                     glEnable(GL_DEPTH_TEST);
                                     // GL_LESS is essential here: with GL_LEQUAL a stale 0.5 would
                                     // still let the quad through and the missing clear would go
                                     // unnoticed.
                                     glDepthFunc(GL_LESS);
                                     IdentityDraw(f);
                                     // Depth testing is context state, not framebuffer state, so
                                     // it is switched off before the callback hands the context
                                     // back.
                                     glDisable(GL_DEPTH_TEST);
                                 }),
                  PF_Err_NONE);
        EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0) << "frame " << frame;
    }
}

// Follows the full call order: prepare, beginDrawing, push, pop, endDrawing. The texture is 256 x
// 128 and the main target 64 x 48, so the viewport alone shows which of them is current.
TEST_F(GLTest, ATextureTargetHasItsOwnViewportUntilItsPop)
{
    GLMainFrameBuffer frameBuffer;
    frameBuffer.prepare(64, 48, true);
    frameBuffer.beginDrawing();
    const GLuint texture = frameBuffer.createRenderTexture(Tamrel::UnitTest::Vec2(256, 128), false);
    GLint viewport[4] = {0, 0, 0, 0};

    frameBuffer.pushNormalRenderContext(texture, Tamrel::UnitTest::Vec2(256, 128), 0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 256);
    EXPECT_EQ(viewport[3], 128);
    frameBuffer.popNormalRenderContext();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);
    // The pop removes only what the push added. The entry made by beginDrawing stays until
    // endDrawing brings the depth to 0.
    EXPECT_EQ(frameBuffer.stackDepth(), 1u);

    // The test deletes the texture it had created, and does so after the pop, when it is no longer
    // the current target.
    glDeleteTextures(1, &texture);
    frameBuffer.endDrawing(1.0f);
    EXPECT_EQ(frameBuffer.stackDepth(), 0u);
}

// beginDrawing is deliberately left out, so the stack is empty when popRenderContext and
// endDrawing are called. Both must then do nothing: no texture is generated and nothing is drawn.
TEST_F(GLTest, PoppingAnEmptyStackGivesNoTexture)
{
    GLMainFrameBuffer frameBuffer;
    frameBuffer.prepare(8, 8, true);
    // Created after prepare, so that GL calls made while preparing stay out of the counts.
    GLCallCounter calls;
    EXPECT_EQ(frameBuffer.popRenderContext(), 0u);
    EXPECT_EQ(calls.count("glGenTextures"), 0);
    frameBuffer.endDrawing(1.0f);   // nothing to end
    EXPECT_EQ(calls.count("glDrawArrays"), 0);
}

TEST_F(GLTest, ScratchTexturesAreZeroFilledAtTheAskedSize)
{
    GLMainFrameBuffer frameBuffer;
    frameBuffer.prepare(10, 6, true);
    // The first two calls give no size and must take the prepared 10 x 6; the third asks for 3 x 5
    // and must not be overridden by it. The sizes array below is in the same order.
    const GLuint textures[] = {frameBuffer.createRenderTexture(false), frameBuffer.createFloatRenderTexture(true, false),
                               frameBuffer.createFloatRenderTexture(Tamrel::UnitTest::Vec2(3, 5), false, false)};
    const int sizes[][2] = {{10, 6}, {10, 6}, {3, 5}};
    for (int i = 0; i < 3; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, sizes[i][0]);
        EXPECT_EQ(height, sizes[i][1]);
        // Filled with 1.0 beforehand, so a readback that wrote nothing cannot pass for a
        // zero-filled texture. A 10 x 6 texture needs 10 * 6 * 4 = 240 floats.
        std::vector<float> texels(static_cast<size_t>(width * height * 4), 1.0f);
        // Reading as RGBA floats lets the same check serve whatever the internal format is. Each
        // texel takes 16 bytes, so rows carry no alignment padding, even at width 3.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
        for (float v : texels)
            ASSERT_EQ(v, 0.0f);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(3, textures);
}

} // namespace

namespace {

// Starts from 0, so if the query writes nothing the limit counts as too small and the caller skips
// its test.
GLint MaxRenderbufferSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
    return size;
}

// A multisampled render target larger than the driver can hold (within GL's
// size limits, beyond its memory) is not left incomplete: the frame is drawn
// single-sampled, and so are later frames of that size.
TEST_F(GLTest, ASizeTooLargeToMultisampleIsDrawnSingleSampled)
{
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The size must be legal for GL, otherwise the allocation would be refused for its dimensions
    // and not for lack of memory. 11586 is the smallest square side that exceeds 2^31 bytes at 4
    // samples: 11586 * 11586 * 4 bytes * 4 samples = 2,147,766,336.
    if (MaxRenderbufferSize() < 11586 || maxSamples < 4)
        GTEST_SKIP() << "the driver's limits are below the test's size";
    GLMainFrameBuffer frameBuffer(Tamrel::UnitTest::FrameBufferForm::Older);
    testing::internal::CaptureStdout();
    // The second frame checks that the single-sampled choice also holds when the same size is
    // prepared again.
    for (int frame = 0; frame < 2; ++frame) {
        ExpectGLErrors expected;
        // 4 or more samples of 11586 x 11586 RGBA8: over 2 GB.
        frameBuffer.prepare(11586, 11586, true);
        frameBuffer.beginDrawing();
        ASSERT_EQ(frameBuffer.stackDepth(), 1u);
        // The status is asked after beginDrawing, which is what makes the frame's target the bound
        // one.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
        // Starts at -1 so that a query that failed to write is not mistaken for the expected 0
        // samples.
        GLint samples = -1;
        glGetIntegerv(GL_SAMPLES, &samples);
        EXPECT_EQ(samples, 0) << "frame " << frame;
        // Nothing was drawn, so the frame is dropped without endDrawing. The stack must be empty
        // afterwards, since the next round asserts a depth of exactly 1 after its own
        // beginDrawing.
        frameBuffer.abandonDrawing();
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("framebuffer incomplete"), std::string::npos) << printed;
    frameBuffer.destory();
}

// A scratch texture the driver cannot allocate fails the frame with
// PF_Err_OUT_OF_MEMORY and a one-line message for the host; the next frame
// renders normally.
TEST_F(GLTest, AFailedAllocationFailsTheFrameWithAMessage)
{
    FakeHost host;
    PatternRoad road(PF_PixelFormat_ARGB32, 12, 8);
    // A constant fill gives the output known content before either render, so the comparison at
    // the end does not depend on what the memory held.
    road.output.fillBytes(0x5C);
    {
        ExpectGLErrors expected;
        const PF_Err err = RenderIdentity(host, road.input, road.output, road.options, nullptr, [](RenderFrame& f) {
            // 16384 x 16384 RGBA32F: 4 GB.
            const GLuint huge = f.frameBuffer->createFloatRenderTexture(Tamrel::UnitTest::Vec2(16384, 16384), true, false);
            f.adoptTexture(huge);
            // Drawing carries on after the failed allocation and the callback reports nothing
            // itself. The error has to reach the caller through RenderIdentity's result.
            IdentityDraw(f);
        });
        EXPECT_EQ(err, PF_Err_OUT_OF_MEMORY);
    }
    const std::string message(host.outData()->return_msg);
    EXPECT_TRUE(host.outData()->out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    // The message must name the size that was asked for, which tells the user what did not fit.
    EXPECT_NE(message.find("16384 x 16384"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // A failed frame must leave the stack balanced, or the next one would begin on top of a
    // leftover entry.
    EXPECT_EQ(road.frameBuffer.stackDepth(), 0u);

    // A new host starts without the failed frame's message and flag, while the road is reused: it
    // is the road's frame buffer that must have recovered.
    FakeHost next;
    ASSERT_EQ(RenderIdentity(next, road.input, road.output, road.options), PF_Err_NONE);
    EXPECT_LE(CompareWithIdentity(road.input, road.output).maxSteps, 1.0);
}

} // namespace

namespace {

using Tamrel::UnitTest::GLTexture;

// The internal format of colour attachment 0 of the bound draw framebuffer.
GLenum DrawnFormat()
{
    // The attachment's type is asked first because its name can only be looked up through the
    // matching kind of binding. With neither a texture nor a renderbuffer attached, format stays
    // 0.
    GLint type = 0, name = 0, format = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    if (static_cast<GLenum>(type) == GL_TEXTURE) {
        // Binding the texture for the query does not disturb its attachment, but the earlier 2D
        // binding is not restored: it is 0 afterwards. Code that needs a bound texture has to bind
        // it after this call.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else if (static_cast<GLenum>(type) == GL_RENDERBUFFER) {
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    return static_cast<GLenum>(format);
}

// Like DrawnFormat(), this leaves no 2D texture bound on the active unit.
GLenum TextureFormat(GLuint texture)
{
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    return static_cast<GLenum>(format);
}

// Every frame draws into targets of its own depth, the output renderbuffer
// and the render textures too, whatever depth came before: 8-bit frames keep
// RGBA8.
TEST_F(GLTest, EachFrameDrawsInTargetsOfItsDepth)
{
    // Pairs a host pixel format with the GL format its targets must have. The order of the entries
    // matters: it goes up and down between depths, 8 to 16 to 8, then 8 to float to 16 to 8, so a
    // target kept from the previous frame would have the wrong format.
    struct Frame {
        int format;
        GLenum target;
    } const frames[] = {{PF_PixelFormat_ARGB32, GL_RGBA8},   {PF_PixelFormat_ARGB64, GL_RGBA16},
                        {PF_PixelFormat_ARGB32, GL_RGBA8},   {PF_PixelFormat_ARGB128, GL_RGBA32F},
                        {PF_PixelFormat_ARGB64, GL_RGBA16}, {PF_PixelFormat_ARGB32, GL_RGBA8}};
    for (bool multisample : {true, false}) {
        FakeHost host;
        // One frame buffer serves all six frames of a mode, since the reuse across depths is what
        // is tested. The other mode starts with a fresh one.
        GLMainFrameBuffer frameBuffer;
        RenderOptions options;
        options.frameBuffer = &frameBuffer;
        options.multisample = multisample;
        int index = 0;
        for (const Frame& frame : frames) {
            SCOPED_TRACE("frame " + std::to_string(index++) + (multisample ? " multisampled" : ""));
            TestWorld input(frame.format, 13, 7, 0);
            TestWorld output(frame.format, 13, 7, 0);
            FillPattern(input);
            host.worldFormats[input.def()] = frame.format;   // a new world may take an earlier one's place
            GLenum drawn = GL_NONE, scratch = GL_NONE, popped = GL_NONE;
            ASSERT_EQ(RenderIdentity(host, input, output, options, nullptr,
                                     [&](RenderFrame& f) {
                                         // Read before the push below, which would make another
                                         // target the bound one.
                                         drawn = DrawnFormat();
                                         GLTexture texture(f.frameBuffer->createRenderTexture(false));
                                         scratch = TextureFormat(texture.get());
                                         // The pop returns the texture of the level just pushed,
                                         // so its format shows what the push allocated. The pair
                                         // is complete before IdentityDraw, which must draw into
                                         // the frame's own target.
                                         f.frameBuffer->pushRenderContext(false, false);
                                         GLTexture top(f.frameBuffer->popRenderContext());
                                         popped = TextureFormat(top.get());
                                         IdentityDraw(f);
                                     }),
                      PF_Err_NONE);
            EXPECT_EQ(drawn, frame.target);
            EXPECT_EQ(scratch, frame.target);
            EXPECT_EQ(popped, frame.target);
            // The output renderbuffer is still there after the render, so it can be examined
            // outside the callback. It is checked separately from the drawn target, which may be a
            // different object.
            glBindRenderbuffer(GL_RENDERBUFFER, frameBuffer.outputRenderbuffer());
            GLint outputFormat = 0;
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &outputFormat);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            EXPECT_EQ(static_cast<GLenum>(outputFormat), frame.target);
            EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0);
        }
        frameBuffer.destory();
    }
}

// A 16-bit frame comes back level for level, white (32768) included; a
// float frame to float precision, values beyond 0..1 included.
TEST_F(GLTest, DeepFramesComeBackAtTheirOwnPrecision)
{
    FakeHost host;
    GLMainFrameBuffer frameBuffer;
    RenderOptions options;
    options.frameBuffer = &frameBuffer;
    for (bool multisample : {true, false}) {
        options.multisample = multisample;
        SCOPED_TRACE(multisample ? "multisampled" : "single-sampled");
        // 256 x 129 pixels: every host level once in red, opaque.
        TestWorld sixteen(PF_PixelFormat_ARGB64, 256, 129, 6);
        TestWorld sixteenOut(PF_PixelFormat_ARGB64, 256, 129, 2);
        for (int y = 0; y < sixteen.height(); ++y)
            for (int x = 0; x < sixteen.width(); ++x) {
                // 256 * 129 = 33024 pixels cover the 32769 levels from 0 to 32768. The pixels left
                // over at the end of the last row are held at 32768 by the minimum.
                const int level = std::min(y * 256 + x, int(PF_MAX_CHAN16));
                // The channels follow different curves so that a swapped channel shows. At level
                // 4682 red is 4682, green is 28086 and blue is 32774 % 32769 = 5.
                sixteen.pixel16(x, y) = PF_Pixel16{PF_MAX_CHAN16, A_u_short(level), A_u_short(PF_MAX_CHAN16 - level),
                                                   A_u_short((level * 7) % (PF_MAX_CHAN16 + 1))};
            }
        ASSERT_EQ(RenderIdentity(host, sixteen, sixteenOut, options), PF_Err_NONE);
        int worst = 0;
        for (int y = 0; y < sixteen.height(); ++y)
            for (int x = 0; x < sixteen.width(); ++x) {
                const PF_Pixel16& in = sixteen.pixel16(x, y);
                const PF_Pixel16& out = sixteenOut.pixel16(x, y);
                // The 16-bit channels are promoted to int before the subtraction, so a difference
                // may go negative and does not wrap.
                worst = std::max({worst, std::abs(in.alpha - out.alpha), std::abs(in.red - out.red),
                                  std::abs(in.green - out.green), std::abs(in.blue - out.blue)});
            }
        EXPECT_EQ(worst, 0);
        // Pixel (0, 128) is the first to hold white: 128 * 256 + 0 = 32768.
        EXPECT_EQ(sixteenOut.pixel16(0, 128).red, PF_MAX_CHAN16);

        // Neighbours far apart, so that a read between two pixels shows.
        TestWorld deep(PF_PixelFormat_ARGB128, 61, 23, 4);
        TestWorld deepOut(PF_PixelFormat_ARGB128, 61, 23, 0);
        // Red runs from 0 / 24 - 1 = -1.0 to 96 / 24 - 1 = 3.0, so values on both sides of 0..1
        // occur. Blue alternates between 3.0 and 0.001 like a chessboard, which gives each dark
        // pixel neighbours 3000 times brighter.
        for (int y = 0; y < deep.height(); ++y)
            for (int x = 0; x < deep.width(); ++x)
                deep.pixelFloat(x, y) = PF_PixelFloat{1.0f, float((x * 37 + y * 11) % 97) / 24.0f - 1.0f,
                                                      float(x + y) * 1e-4f, (x + y) % 2 ? 3.0f : 1e-3f};
        ASSERT_EQ(RenderIdentity(host, deep, deepOut, options), PF_Err_NONE);
        double worstFloat = 0;
        for (int y = 0; y < deep.height(); ++y)
            for (int x = 0; x < deep.width(); ++x) {
                const PF_PixelFloat& in = deep.pixelFloat(x, y);
                const PF_PixelFloat& out = deepOut.pixelFloat(x, y);
                const float pairs[4][2] = {{in.alpha, out.alpha}, {in.red, out.red}, {in.green, out.green},
                                           {in.blue, out.blue}};
                // The error is relative for inputs above 1 in magnitude and absolute below, so
                // small values do not inflate it. A trace of 5e-6 from a neighbour at 3.0 adds
                // about 1.5e-5 to a pixel of 0.001, which stays within the limit of 2e-5.
                for (const auto& p : pairs)
                    worstFloat = std::max(worstFloat, std::fabs(double(p[0]) - p[1]) / std::max(1.0, std::fabs(double(p[0]))));
            }
        // The identity effect's filtered read at a pixel's centre takes a
        // trace (some 5e-6) of its neighbours, here up to 3000 times larger.
        EXPECT_LE(worstFloat, 2e-5);
    }
}

} // namespace
