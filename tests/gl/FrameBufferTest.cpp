// The main frame buffer's two forms and its texture targets.
#include <gtest/gtest.h>

#include "GL/GLAllocation.h"
#include "RoadTestSupport.h"

using namespace TamrelTest;
using namespace gl33core;

namespace {

GLenum DepthAttachmentType()
{
    GLint type = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    return static_cast<GLenum>(type);
}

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
    bool depth;
    bool expectDepth;
};

class FrameBufferForms : public GLTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FrameBufferForms, DepthOnlyInTheOlderFormAndOnlyWhenAsked)
{
    const FormCase& c = GetParam();
    FakeHost host;
    AEOpenglMainFrameBuffer frameBuffer(c.form);
    RenderOptions options;
    options.frameBuffer = &frameBuffer;
    options.depth = c.depth;
    TestWorld input(PF_PixelFormat_ARGB32, 16, 9, 0);
    TestWorld output(PF_PixelFormat_ARGB32, 16, 9, 0);
    FillPattern(input);
    GLenum attachment = GL_NONE;
    GLint bits = 0;
    testing::internal::CaptureStdout();
    // Twice: a target without depth after one with it has none.
    for (int frame = 0; frame < 2; ++frame) {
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
        const bool expectDepth = frame == 0 && c.expectDepth;
        EXPECT_EQ(attachment == GL_RENDERBUFFER, expectDepth) << "frame " << frame;
        if (expectDepth) {
            EXPECT_EQ(bits, 24);
        }
        EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0);
        options.depth = false;
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("framebuffer incomplete"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FrameBufferForms,
    ::testing::Values(FormCase{"OlderWithDepth", Tamrel::UnitTest::FrameBufferForm::Older, true, true},
                      FormCase{"OlderWithoutDepth", Tamrel::UnitTest::FrameBufferForm::Older, false, false},
                      FormCase{"NewerIgnoresDepth", Tamrel::UnitTest::FrameBufferForm::Newer, true, false}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST_F(GLTest, TheOlderFormClearsDepthForEachFrame)
{
    FakeHost host;
    AEOpenglMainFrameBuffer frameBuffer(Tamrel::UnitTest::FrameBufferForm::Older);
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
                                     glDepthFunc(GL_LESS);
                                     IdentityDraw(f);
                                     glDisable(GL_DEPTH_TEST);
                                 }),
                  PF_Err_NONE);
        EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0) << "frame " << frame;
    }
}

TEST_F(GLTest, ATextureTargetHasItsOwnViewportUntilItsPop)
{
    AEOpenglMainFrameBuffer frameBuffer;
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
    EXPECT_EQ(frameBuffer.stackDepth(), 1u);

    glDeleteTextures(1, &texture);
    frameBuffer.endDrawing(1.0f);
    EXPECT_EQ(frameBuffer.stackDepth(), 0u);
}

TEST_F(GLTest, PoppingAnEmptyStackGivesNoTexture)
{
    AEOpenglMainFrameBuffer frameBuffer;
    frameBuffer.prepare(8, 8, true);
    GLCallCounter calls;
    EXPECT_EQ(frameBuffer.popRenderContext(), 0u);
    EXPECT_EQ(calls.count("glGenTextures"), 0);
    frameBuffer.endDrawing(1.0f);   // nothing to end
    EXPECT_EQ(calls.count("glDrawArrays"), 0);
}

TEST_F(GLTest, ScratchTexturesAreZeroFilledAtTheAskedSize)
{
    AEOpenglMainFrameBuffer frameBuffer;
    frameBuffer.prepare(10, 6, true);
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
        std::vector<float> texels(static_cast<size_t>(width * height * 4), 1.0f);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
        for (float v : texels)
            ASSERT_EQ(v, 0.0f);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(3, textures);
}

} // namespace

namespace {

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
    if (MaxRenderbufferSize() < 11586 || maxSamples < 4)
        GTEST_SKIP() << "the driver's limits are below the test's size";
    AEOpenglMainFrameBuffer frameBuffer(Tamrel::UnitTest::FrameBufferForm::Older);
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 2; ++frame) {
        ExpectGLErrors expected;
        // 4 or more samples of 11586 x 11586 RGBA8: over 2 GB.
        frameBuffer.prepare(11586, 11586, true);
        frameBuffer.beginDrawing();
        ASSERT_EQ(frameBuffer.stackDepth(), 1u);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
        GLint samples = -1;
        glGetIntegerv(GL_SAMPLES, &samples);
        EXPECT_EQ(samples, 0) << "frame " << frame;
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
    AEOpenglMainFrameBuffer frameBuffer;
    RenderOptions options;
    options.frameBuffer = &frameBuffer;
    TestWorld input(PF_PixelFormat_ARGB32, 12, 8, 0);
    TestWorld output(PF_PixelFormat_ARGB32, 12, 8, 0);
    FillPattern(input);
    output.fillBytes(0x5C);
    {
        ExpectGLErrors expected;
        const PF_Err err = RenderIdentity(host, input, output, options, nullptr, [](RenderFrame& f) {
            // 16384 x 16384 RGBA32F: 4 GB.
            const GLuint huge = f.frameBuffer->createFloatRenderTexture(Tamrel::UnitTest::Vec2(16384, 16384), true, false);
            f.adoptTexture(huge);
            IdentityDraw(f);
        });
        EXPECT_EQ(err, PF_Err_OUT_OF_MEMORY);
    }
    const std::string message(host.outData()->return_msg);
    EXPECT_TRUE(host.outData()->out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_NE(message.find("16384 x 16384"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(frameBuffer.stackDepth(), 0u);

    FakeHost next;
    ASSERT_EQ(RenderIdentity(next, input, output, options), PF_Err_NONE);
    EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0);
}

} // namespace
