// Every way a frame can fail: the command returns its code, the host gets its
// context back, nothing of the frame is left (textures, handles, render
// targets, suites) and the next frame renders normally.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "RoadTestSupport.h"

using namespace TamrelTest;
using namespace gl33core;

namespace {

// The GL objects a frame makes.
int ObjectsMade(const GLCallCounter& calls)
{
    return calls.count("glGenTextures") + calls.count("glGenRenderbuffers") + calls.count("glGenFramebuffers") +
           calls.count("glDrawArrays");
}

// One way to break a frame and the result it must have. spoil runs before the frame starts, while
// prepare and draw are called from inside it.
struct FailureCase {
    const char* name;
    int format;
    // Spoils the frame; may replace the worlds.
    std::function<void(FakeHost&, std::unique_ptr<TestWorld>& input, std::unique_ptr<TestWorld>& output,
                       RenderOptions&)>
        spoil;
    // May be null, and is handed on to RenderIdentity as it is.
    std::function<void(RenderFrame&)> prepare;
    // Null stands for IdentityDraw, which the test puts in its place.
    std::function<void(RenderFrame&)> draw;
    PF_Err expected;
    // Asks for the extra check that the failing frame made no texture, renderbuffer or framebuffer
    // and drew nothing. False leaves that check out and does not demand that GL work took place.
    bool beforeAnyGLWork;
};

class FailingFrame : public GLTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingFrame, ReturnsItsCodeCleansUpAndTheNextFrameIsRight)
{
    const FailureCase& c = GetParam();
    // One frame buffer serves the warm-up, the failing frame and the frame after it, so damage
    // left by the failure would show in the last render.
    GLMainFrameBuffer frameBuffer;
    RenderOptions options;
    options.frameBuffer = &frameBuffer;
    std::unique_ptr<TestWorld> input(new TestWorld(c.format, 24, 16, 8));
    std::unique_ptr<TestWorld> output(new TestWorld(c.format, 24, 16, 0));
    FillPattern(*input);
    {
        FakeHost warmUp;   // the frame size is made once, so the failing frame makes only its own objects
        ASSERT_EQ(RenderIdentity(warmUp, *input, *output, options), PF_Err_NONE);
    }

    {
        FakeHost host;
        // Spoils after the warm-up, which needs good worlds, and before the host's context and the
        // counter exist. GL queries made by a spoil, such as MaxTextureSize, thus run outside the
        // host's context and are not counted.
        c.spoil(host, input, output, options);
        HostContext hostContext;
        GLCallCounter calls;
        const PF_Err err = RenderIdentity(host, *input, *output, options, c.prepare, c.draw ? c.draw : IdentityDraw);
        EXPECT_EQ(err, c.expected);
        EXPECT_TRUE(hostContext.isCurrent());
        if (c.beforeAnyGLWork) {
            EXPECT_EQ(ObjectsMade(calls), 0);
        }
        // The objects kept by the frame buffer date from the warm-up and are not in these counts,
        // so whatever the failing frame makes it must also delete. Calls are counted, not names.
        EXPECT_EQ(calls.count("glGenTextures"), calls.count("glDeleteTextures"));
        EXPECT_EQ(calls.count("glGenRenderbuffers"), calls.count("glDeleteRenderbuffers"));
        EXPECT_EQ(calls.count("glGenFramebuffers"), calls.count("glDeleteFramebuffers"));
        // The draws that throw do so after pushNormalRenderContext and without a pop, so the frame
        // itself has to unwind the stack.
        EXPECT_EQ(frameBuffer.stackDepth(), 0u);
        EXPECT_EQ(host.liveHandles, 0);
        EXPECT_TRUE(host.allSuitesReleased());
    }

    // Host and worlds are new, because the spoiled ones may lack data, rows or suites. The options
    // are the same object, so a flag set by the spoil, such as holdGpSuites, also applies to this
    // good frame.
    FakeHost host;
    std::unique_ptr<TestWorld> goodInput(new TestWorld(c.format, 24, 16, 8));
    TestWorld goodOutput(c.format, 24, 16, 0);
    FillPattern(*goodInput);
    ASSERT_EQ(RenderIdentity(host, *goodInput, goodOutput, options), PF_Err_NONE);
    EXPECT_LE(CompareWithIdentity(*goodInput, goodOutput).maxSteps, 1.0);
}

typedef std::unique_ptr<TestWorld> WorldPtr;

// For the cases that fail in prepare or draw. The test calls spoil without testing it for null, so
// an empty function is needed.
void NoSpoil(FakeHost&, WorldPtr&, WorldPtr&, RenderOptions&) {}

// Asks the driver, so a GL context must be current when it is called.
int MaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// The fields go in order: name, format, spoil, prepare, draw, code, beforeAnyGLWork. The worlds
// are 24 x 16, so the short input row has 24 * 4 - 4 = 92 bytes where 96 are needed, and the short
// 16-bit output row has 8 where 192 are needed.
const FailureCase kFailures[] = {
    {"NullInputData", PF_PixelFormat_ARGB32,
     [](FakeHost&, WorldPtr& in, WorldPtr&, RenderOptions&) { in->def()->data = nullptr; }, nullptr, nullptr,
     PF_Err_BAD_CALLBACK_PARAM, true},
    {"InputRowsShorterThanARow", PF_PixelFormat_ARGB32,
     [](FakeHost&, WorldPtr& in, WorldPtr&, RenderOptions&) { in->def()->rowbytes = in->width() * 4 - 4; },
     nullptr, nullptr, PF_Err_BAD_CALLBACK_PARAM, true},
    {"OutputRowsShorterThanARow", PF_PixelFormat_ARGB64,
     [](FakeHost&, WorldPtr&, WorldPtr& out, RenderOptions&) { out->def()->rowbytes = 8; }, nullptr, nullptr,
     PF_Err_BAD_CALLBACK_PARAM, true},
    {"NullOutputData", PF_PixelFormat_ARGB128,
     [](FakeHost&, WorldPtr&, WorldPtr& out, RenderOptions&) { out->def()->data = nullptr; }, nullptr, nullptr,
     PF_Err_BAD_CALLBACK_PARAM, true},
    {"InputWiderThanGLAllows", PF_PixelFormat_ARGB32,
     [](FakeHost&, WorldPtr& in, WorldPtr& out, RenderOptions&) {
         // One pixel more than the driver's limit. Input and output are replaced together, so
         // their sizes still agree and the width is what stops the frame.
         in.reset(new TestWorld(PF_PixelFormat_ARGB32, MaxTextureSize() + 1, 2, 0));
         out.reset(new TestWorld(PF_PixelFormat_ARGB32, MaxTextureSize() + 1, 2, 0));
     },
     nullptr, nullptr, PF_Err_BAD_CALLBACK_PARAM, true},
    {"UnhandledPixelFormat", PF_PixelFormat_ARGB32,
     [](FakeHost& host, WorldPtr& in, WorldPtr&, RenderOptions&) { host.worldFormats[in->def()] = 0; }, nullptr,
     nullptr, PF_Err_BAD_CALLBACK_PARAM, true},
    {"MissingWorldSuite", PF_PixelFormat_ARGB32,
     [](FakeHost& host, WorldPtr&, WorldPtr&, RenderOptions&) { host.missingSuites.insert(kPFWorldSuite); },
     nullptr, nullptr, PF_Err_BAD_CALLBACK_PARAM, true},
    {"MissingHeldGpSuite", PF_PixelFormat_ARGB32,
     [](FakeHost& host, WorldPtr&, WorldPtr&, RenderOptions& options) {
         // Both settings belong together: the frame is asked to hold the GP suites, and the host
         // then lacks one of them.
         options.holdGpSuites = true;
         host.missingSuites.insert(kGPItemSuite);
     },
     nullptr, nullptr, PF_Err_BAD_CALLBACK_PARAM, true},
    {"FloatCopyFailsOnUpload", PF_PixelFormat_ARGB128,
     [](FakeHost& host, WorldPtr&, WorldPtr&, RenderOptions&) { host.iterateError = 7; }, nullptr, nullptr,
     PF_Err_BAD_CALLBACK_PARAM, false},
    {"MissingIterateSuite", PF_PixelFormat_ARGB128,
     [](FakeHost& host, WorldPtr&, WorldPtr&, RenderOptions&) { host.missingSuites.insert(kPFIterateFloatSuite); },
     nullptr, nullptr, PF_Err_BAD_CALLBACK_PARAM, false},
    {"PrepareThrowsAfterTheUpload", PF_PixelFormat_ARGB32, NoSpoil, [](RenderFrame&) { throw 13; }, nullptr,
     PF_Err_BAD_CALLBACK_PARAM, false},
    {"PrepareThrowsBeforeTheUpload", PF_PixelFormat_ARGB32,
     [](FakeHost&, WorldPtr&, WorldPtr&, RenderOptions& options) { options.prepareBeforeUpload = true; },
     [](RenderFrame&) { throw 4; }, nullptr, PF_Err_BAD_CALLBACK_PARAM, false},
    {"DrawThrowsInsideATextureTarget", PF_PixelFormat_ARGB32, NoSpoil, nullptr,
     [](RenderFrame& f) {
         const gl::GLuint scratch = f.frameBuffer->createRenderTexture(false);
         // Handed to the frame straight after creation, so that the throw below cannot leak it.
         // The balance of glGenTextures and glDeleteTextures in the test depends on this.
         f.adoptTexture(scratch);
         f.frameBuffer->pushNormalRenderContext(scratch, f.size, 0);
         Identity().draw(f.texture, f.multiplier16bit);
         // A thrown int does not reach the host as it is: 516 becomes PF_Err_BAD_CALLBACK_PARAM,
         // as do the 13 and 4 thrown by the prepare cases.
         throw 516;
     },
     PF_Err_BAD_CALLBACK_PARAM, false},
    {"DrawRunsOutOfMemory", PF_PixelFormat_ARGB128, NoSpoil, nullptr,
     [](RenderFrame& f) {
         const gl::GLuint scratch = f.frameBuffer->createFloatRenderTexture(f.size, false, false);
         f.adoptTexture(scratch);
         f.frameBuffer->pushNormalRenderContext(scratch, f.size, 0);
         // Unlike a thrown int, std::bad_alloc keeps a code of its own, PF_Err_OUT_OF_MEMORY.
         throw std::bad_alloc();
     },
     PF_Err_OUT_OF_MEMORY, false},
};

INSTANTIATE_TEST_SUITE_P(Failures, FailingFrame, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Memory a step runs out of without naming it still fails the frame with
// PF_Err_OUT_OF_MEMORY and a message the host shows, giving the frame's size.
TEST_F(GLTest, AStepOutOfMemoryFailsTheFrameWithItsSize)
{
    PatternRoad road(PF_PixelFormat_ARGB32, 12, 8);
    FakeHost host;
    const PF_Err err = RenderIdentity(host, road.input, road.output, road.options, nullptr,
                                      [](RenderFrame&) { throw std::bad_alloc(); });
    EXPECT_EQ(err, PF_Err_OUT_OF_MEMORY);
    // Tests the one bit, since other flags may be set beside it.
    EXPECT_TRUE(host.outData()->out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_EQ(std::string(host.outData()->return_msg),
              "memory for the frame of 12 x 8 pixels could not be allocated (out of memory)");
}

// A texture handed to the frame (a second layer, a scratch texture) is
// deleted in the plug-in's context when the frame fails, not in the host's,
// where a texture of the same name belongs to the host.
TEST_F(GLTest, AFailedFrameDeletesItsAdoptedTexturesInThePluginsContext)
{
    PatternRoad road(PF_PixelFormat_ARGB32, 12, 8);

    // Separate contexts number their textures separately, and drivers tend to hand out low names
    // first. With this many host textures, the adopted name very likely exists in the host's
    // context too, and a delete in the wrong context would hit it.
    const GLuint kHostTextures = 4096;
    std::vector<GLuint> hostTextures(kHostTextures);
    gl::GLuint adopted = 0;
    {
        HostContext hostContext;
        glGenTextures(static_cast<GLsizei>(kHostTextures), hostTextures.data());
        // glGenTextures just reserves names. A texture comes into being at its first bind, and
        // until then glIsTexture would answer false for it.
        for (GLuint name : hostTextures)
            glBindTexture(GL_TEXTURE_2D, name);
        glBindTexture(GL_TEXTURE_2D, 0);

        FakeHost host;
        const PF_Err err = RenderIdentity(host, road.input, road.output, road.options, nullptr, [&](RenderFrame& f) {
            // Kept outside the lambda, because the name is checked after the frame is gone.
            adopted = f.frameBuffer->createRenderTexture(false);
            f.adoptTexture(adopted);
            throw 516;
        });
        EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM);
        ASSERT_TRUE(hostContext.isCurrent());
        ASSERT_NE(adopted, 0u);
        // A name beyond the last one generated is taken as not the host's, so there is nothing to
        // compare.
        if (adopted <= hostTextures.back()) {
            EXPECT_TRUE(glIsTexture(adopted)) << "the host's texture " << adopted << " was deleted";
        }
        // Must happen while the host's context is still current, or the names would be deleted in
        // another one.
        glDeleteTextures(static_cast<GLsizei>(kHostTextures), hostTextures.data());
    }
    // glIsTexture answers for the current context, so the plug-in's has to be current again before
    // asking whether its texture is gone.
    UseRenderContext();
    EXPECT_FALSE(glIsTexture(adopted)) << "the frame's texture " << adopted << " was left behind";
}

} // namespace
