// The road of one frame through the identity renderer: round trips at every
// depth, the output pass maths, re-use of the frame buffer, host threads.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "GL/OpenglShader.h"
#include "GL/FullFrameQuad.h"
#include "RoadTestSupport.h"

using namespace TamrelTest;
using namespace gl33core;

namespace {

// Renders whole frames on a fake host and compares the output worlds with the CPU reference, with
// fixed pixels or with an earlier render. A frame uploads the input, draws it premultiplied into
// the frame buffer, un-premultiplies it in the output pass and reads it back into the host's
// world. A frame buffer passed in the options lives on between calls, so tests of re-use render
// once to build it and only then open a GLCallCounter. HostThread moves frames to other threads,
// one at a time, to show that the picture does not depend on the thread.
struct RoundTripCase {
    const char* name;
    int format;
    int inputPad;
    int outputPad;
};

class RoundTrip : public GLTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, IdentityGivesBackTheInputWithinTheTargetsPrecision)
{
    const RoundTripCase& c = GetParam();
    FakeHost host;
    TestWorld input(c.format, 37, 23, c.inputPad);
    TestWorld output(c.format, 37, 23, c.outputPad);
    FillPattern(input);
    // A visible filling, so that pixels the read-back missed do not pass for rendered ones.
    output.fillBytes(0x5C);
    // Made current before the render, so that the check below can tell whether the road put the
    // host's context back.
    HostContext hostContext;

    EXPECT_EQ(RenderIdentity(host, input, output), PF_Err_NONE);

    EXPECT_TRUE(hostContext.isCurrent());
    const Deviation d = CompareWithIdentity(input, output);
    EXPECT_LE(d.maxSteps, 1.0);
    // The maximum allows one rounding step for a pixel, and the mean keeps such pixels rare. A
    // picture one step off everywhere would pass the first check with 1.0 and fail here.
    EXPECT_LT(d.meanSteps, 0.05);
    EXPECT_TRUE(input.paddingIntact());
    EXPECT_TRUE(output.paddingIntact());
    EXPECT_EQ(host.liveHandles, 0);
    EXPECT_TRUE(host.allSuitesReleased());
}

// The OddPadding cases use paddings that are no multiple of the pixel size, such as 3 beside
// 4-byte pixels. Their row stride cannot be expressed in whole pixels.
INSTANTIATE_TEST_SUITE_P(
    Depths, RoundTrip,
    ::testing::Values(RoundTripCase{"Bits8", PF_PixelFormat_ARGB32, 12, 4},
                      RoundTripCase{"Bits8OddPadding", PF_PixelFormat_ARGB32, 3, 7},
                      RoundTripCase{"Bits16", PF_PixelFormat_ARGB64, 24, 8},
                      RoundTripCase{"Bits16OddPadding", PF_PixelFormat_ARGB64, 6, 2},
                      RoundTripCase{"Bits32", PF_PixelFormat_ARGB128, 32, 16},
                      RoundTripCase{"Bits32OddPadding", PF_PixelFormat_ARGB128, 4, 12}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST_F(GLTest, OpaqueSixteenBitWhiteReadsBackAsTheHostsWhite)
{
    FakeHost host;
    TestWorld input(PF_PixelFormat_ARGB64, 8, 4, 0);
    TestWorld output(PF_PixelFormat_ARGB64, 8, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            input.pixel16(x, y) = PF_Pixel16{32768, 32768, 32768, 32768};

    ASSERT_EQ(RenderIdentity(host, input, output), PF_Err_NONE);

    // The 16-bit targets hold the host's white as 32768 of 65535 after the output pass.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const PF_Pixel16& p = output.pixel16(x, y);
            EXPECT_EQ(p.alpha, 32768);
            EXPECT_EQ(p.red, 32768);
            EXPECT_EQ(p.green, 32768);
            EXPECT_EQ(p.blue, 32768);
        }
}

TEST_F(GLTest, HostRowZeroStaysRowZero)
{
    FakeHost host;
    TestWorld input(PF_PixelFormat_ARGB32, 5, 3, 0);
    TestWorld output(PF_PixelFormat_ARGB32, 5, 3, 0);
    // Opaque red in the first corner and opaque blue in the opposite one, so a picture flipped or
    // mirrored on the way would not match. The middle pixel stays transparent.
    input.pixel8(0, 0) = PF_Pixel8{255, 255, 0, 0};
    input.pixel8(4, 2) = PF_Pixel8{255, 0, 0, 255};

    ASSERT_EQ(RenderIdentity(host, input, output), PF_Err_NONE);

    EXPECT_EQ(output.pixel8(0, 0).red, 255);
    EXPECT_EQ(output.pixel8(0, 0).blue, 0);
    EXPECT_EQ(output.pixel8(4, 2).blue, 255);
    EXPECT_EQ(output.pixel8(4, 2).red, 0);
    EXPECT_EQ(output.pixel8(2, 1).alpha, 0);
}

// Leaves one premultiplied colour everywhere in the render target.
class ConstantRender {
public:
    ConstantRender()
        : mShader("#version 330\nin vec3 position;\nvoid main() { gl_Position = vec4(position, 1.0); }\n",
                  "#version 330\nuniform vec4 colour;\nout vec4 colourOut;\nvoid main() { colourOut = colour; }\n")
    {
        // GL fixes attribute locations when a program is linked, so the bindings are given here,
        // ahead of the first use in draw.
        mShader.addAttributeBinding("position", 0);
        mShader.addAttributeBinding("input_uv", 1);
    }
    void draw(float r, float g, float b, float a)
    {
        // Has to come before the uniform is set, since glUniform calls act on the program in use.
        mShader.useProgram();
        mShader.setUniform4f("colour", r, g, b, a);
        mQuad.draw();
        // Leaves no program bound for the passes that follow.
        glUseProgram(0);
    }

private:
    Tamrel::UnitTest::OpenglShader mShader;
    Tamrel::UnitTest::FullFrameQuad mQuad;
};

TEST_F(GLTest, OutputPassUnpremultipliesIntoTheHostsOrder)
{
    FakeHost host;
    ConstantRender constant;
    // Ignores the input, so the result depends on the output pass alone.
    const auto draw = [&](RenderFrame&) { constant.draw(0.25f, 0.5f, 0.1f, 0.5f); };

    TestWorld input(PF_PixelFormat_ARGB128, 6, 4, 0);
    TestWorld output(PF_PixelFormat_ARGB128, 6, 4, 0);
    ASSERT_EQ(RenderIdentity(host, input, output, RenderOptions(), nullptr, draw), PF_Err_NONE);
    // Premultiplied (0.25, 0.5, 0.1, 0.5) is straight (0.5, 1.0, 0.2) at alpha 0.5;
    // float targets on the way keep it to float precision.
    const double tolerance = 1e-6;
    const PF_PixelFloat& p = output.pixelFloat(3, 2);
    EXPECT_NEAR(p.alpha, 0.5, tolerance);
    EXPECT_NEAR(p.red, 0.5, tolerance);
    EXPECT_NEAR(p.green, 1.0, tolerance);
    EXPECT_NEAR(p.blue, 0.2, tolerance);

    // The same colour through 8-bit targets. Blue 0.1 is 25.5 steps and alpha 0.5 is 127.5, so
    // each may round either way: 25 / 128 gives about 50 and 26 / 127 about 52. That is why blue
    // gets a wider tolerance than the others, while green equals alpha and divides to exactly 255.
    TestWorld input8(PF_PixelFormat_ARGB32, 6, 4, 0);
    TestWorld output8(PF_PixelFormat_ARGB32, 6, 4, 0);
    ASSERT_EQ(RenderIdentity(host, input8, output8, RenderOptions(), nullptr, draw), PF_Err_NONE);
    const PF_Pixel8& q = output8.pixel8(0, 0);
    EXPECT_NEAR(q.alpha, 127.5, 1.0);
    EXPECT_NEAR(q.red, 127.5, 1.0);
    EXPECT_EQ(q.green, 255);
    EXPECT_NEAR(q.blue, 51.0, 1.5);
}

TEST_F(GLTest, NothingDrawnGivesTransparentOutput)
{
    FakeHost host;
    TestWorld input(PF_PixelFormat_ARGB32, 9, 7, 0);
    TestWorld output(PF_PixelFormat_ARGB32, 9, 7, 0);
    FillPattern(input);
    // The output starts out non-zero, so a transparent result must have been written by the frame.
    output.fillBytes(0x33);
    ASSERT_EQ(RenderIdentity(host, input, output, RenderOptions(), nullptr, [](RenderFrame&) {}), PF_Err_NONE);
    EXPECT_TRUE(ClearedOutside(output, 0, 0));
}

TEST_F(GLTest, SameSizeFramesReuseTheFrameBufferAndANewSizeRebuildsIt)
{
    FakeHost host;
    PatternRoad road(PF_PixelFormat_ARGB32, 40, 30, 4);

    ASSERT_EQ(RenderIdentity(host, road.input, road.output, road.options), PF_Err_NONE);
    {
        // Opened after the first frame, which had to build the frame buffer.
        GLCallCounter calls;
        ASSERT_EQ(RenderIdentity(host, road.input, road.output, road.options), PF_Err_NONE);
        EXPECT_EQ(calls.count("glGenFramebuffers"), 0);
        EXPECT_EQ(calls.count("glRenderbufferStorage"), 0);   // the output renderbuffer is kept
    }
    EXPECT_LE(CompareWithIdentity(road.input, road.output).maxSteps, 1.0);

    // Just one row more, so a size check that looked at the width alone would keep the old frame
    // buffer.
    TestWorld taller(PF_PixelFormat_ARGB32, 40, 31, 0);
    TestWorld tallerOutput(PF_PixelFormat_ARGB32, 40, 31, 0);
    FillPattern(taller);
    {
        GLCallCounter calls;
        ASSERT_EQ(RenderIdentity(host, taller, tallerOutput, road.options), PF_Err_NONE);
        EXPECT_GT(calls.count("glGenFramebuffers"), 0);
        EXPECT_GT(calls.count("glDeleteFramebuffers"), 0);
        // The output renderbuffer gets storage once for the new size.
        EXPECT_EQ(calls.count("glRenderbufferStorage"), 1);
    }
    EXPECT_LE(CompareWithIdentity(taller, tallerOutput).maxSteps, 1.0);
    EXPECT_EQ(road.frameBuffer.stackDepth(), 0u);
}

// The samples the bound render target really got, read from the driver
// rather than from the frame buffer's own record.
GLint SamplesOfTheBoundTarget()
{
    // If the query fails, -1 remains, which passes neither the multisampled nor the single-sampled
    // check.
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

TEST_F(GLTest, MultisamplingUsesAtMostWhatTheDriverAllows)
{
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Limits the demand to what the driver can give. With a maximum of 4, wanted is 4 and the
    // lower bound below is 2; with a maximum of 1 the bound drops to 1.
    const GLint wanted = std::min(8, static_cast<int>(maxSamples));
    for (const bool multisample : {true, false, true}) {
        GLMainFrameBuffer frameBuffer;
        frameBuffer.prepare(16, 16, multisample);
        // Binds the target that is measured, so the status and sample queries have to stand
        // between this call and endDrawing.
        frameBuffer.beginDrawing();
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
        const GLint samples = SamplesOfTheBoundTarget();
        if (multisample) {
            EXPECT_GE(samples, std::min(2, wanted)) << "a multisampled target without samples";
            EXPECT_LE(samples, maxSamples);
        } else {
            EXPECT_EQ(samples, 0) << "a single-sampled frame drew into a multisampled target";
        }
        frameBuffer.endDrawing(1.0f);
    }
}

struct SteadyCase {
    const char* name;
    int format;
    bool multisample;
};

class SteadyRun : public GLTest, public ::testing::WithParamInterface<SteadyCase> {};

// Frames of one size after the first make no texture, renderbuffer or host
// handle of the frame size; the picture stays right.
TEST_P(SteadyRun, FramesAfterTheFirstAllocateNothingOfTheFrameSize)
{
    const SteadyCase& c = GetParam();
    FakeHost host;
    PatternRoad road(c.format, 29, 17, 8);
    road.options.multisample = c.multisample;
    ASSERT_EQ(RenderIdentity(host, road.input, road.output, road.options), PF_Err_NONE);
    for (int frame = 0; frame < 2; ++frame) {
        // Wipes the last picture. Otherwise a frame that wrote nothing would pass on the result of
        // the one before.
        road.output.fillBytes(0x5C);
        // The host keeps adding to this count from frame to frame, so it is reset by hand, whereas
        // the GL counter is new for each frame.
        host.handlesMade = 0;
        GLCallCounter calls;
        ASSERT_EQ(RenderIdentity(host, road.input, road.output, road.options), PF_Err_NONE);
        EXPECT_EQ(calls.count("glGenTextures"), 0);
        // Together with the zero above, this means that the input is written into existing texture
        // storage rather than allocated again.
        EXPECT_EQ(calls.count("glTexImage2D"), 0);
        EXPECT_EQ(calls.count("glGenRenderbuffers"), 0);
        EXPECT_EQ(calls.count("glRenderbufferStorage"), 0);
        EXPECT_EQ(calls.count("glRenderbufferStorageMultisample"), 0);
        EXPECT_EQ(host.handlesMade, 0);
        const Deviation d = CompareWithIdentity(road.input, road.output);
        EXPECT_LE(d.maxSteps, 1.0) << "frame " << frame;
        EXPECT_LT(d.meanSteps, 0.05);
    }
    road.frameBuffer.destory();
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SteadyRun,
    ::testing::Values(SteadyCase{"Multisampled8", PF_PixelFormat_ARGB32, true},
                      SteadyCase{"SingleSampled8", PF_PixelFormat_ARGB32, false},
                      SteadyCase{"SingleSampled16", PF_PixelFormat_ARGB64, false},
                      SteadyCase{"SingleSampledFloat", PF_PixelFormat_ARGB128, false}),
    [](const ::testing::TestParamInfo<SteadyCase>& info) { return std::string(info.param.name); });

// A host thread that runs the tasks given to it, one at a time, with its own
// render context.
class HostThread {
public:
    HostThread() : mThread([this] { run(); }) {}
    ~HostThread()
    {
        // An empty task is the sign to stop. The queue is first in, first out, so tasks posted
        // earlier still run before the thread ends and join returns.
        post(nullptr);
        mThread.join();
    }
    // Runs `task` on the thread and waits for it.
    void runAndWait(const std::function<void()>& task)
    {
        std::mutex doneMutex;
        std::condition_variable doneSignal;
        bool done = false;
        // The task refers to locals of this function, which is sound because the function does not
        // return before done is set. The task must not throw: an exception leaving the thread's
        // run() would end the process.
        post([&] {
            task();
            // Held until after notify_one, so the waiter cannot wake, return and destroy
            // doneSignal while it is still being notified.
            std::lock_guard<std::mutex> lock(doneMutex);
            done = true;
            doneSignal.notify_one();
        });
        std::unique_lock<std::mutex> lock(doneMutex);
        // The condition covers a wake-up without cause and a task that finished before the wait
        // began.
        doneSignal.wait(lock, [&] { return done; });
    }

private:
    void post(std::function<void()> task)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTasks.push_back(std::move(task));
        mSignal.notify_one();
    }
    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mSignal.wait(lock, [&] { return !mTasks.empty(); });
                // Taken out under the lock but run after it is released, so post is not blocked
                // for the length of a render.
                task = std::move(mTasks.front());
                mTasks.pop_front();
            }
            if (!task)
                break;
            task();
        }
        // A context is current for one thread at a time, so it has to be let go on this thread,
        // before the thread ends.
        TamrelPlatform::releaseCurrent();
    }

    std::mutex mMutex;
    std::condition_variable mSignal;
    std::deque<std::function<void()>> mTasks;
    // Declared last, because members are constructed in the order of declaration. The thread
    // starts in run() at once and needs the mutex, the signal and the queue to exist.
    std::thread mThread;
};

TEST_F(GLTest, FramesOnAlternatingHostThreadsRenderTheSame)
{
    FakeHost host;
    TestWorld input(PF_PixelFormat_ARGB32, 33, 21, 8);
    TestWorld other(PF_PixelFormat_ARGB32, 25, 19, 0);
    FillPattern(input);
    FillPattern(other);
    TestWorld reference(PF_PixelFormat_ARGB32, 33, 21, 0);
    ASSERT_EQ(RenderIdentity(host, input, reference), PF_Err_NONE);
    // Stops here if the reference is wrong, since the frames below are compared with it byte for
    // byte.
    ASSERT_LE(CompareWithIdentity(input, reference).maxSteps, 1.0);

    HostThread first, second;
    // first, second, first, (second at another size), first, second
    const std::vector<std::pair<HostThread*, TestWorld*>> frames = {
        {&first, &input}, {&second, &input}, {&first, &input}, {&second, &other}, {&first, &input}, {&second, &input}};
    // The second thread renders 33 x 21, then 25 x 19, then 33 x 21 again, so it has to cope with
    // a change of size in both directions while the first thread keeps to one size.
    for (const auto& frame : frames) {
        TestWorld output(PF_PixelFormat_ARGB32, frame.second->width(), frame.second->height(), 0);
        // Not a success value, so a task that did not run fails the check after it.
        PF_Err err = -1;
        frame.first->runAndWait([&] { err = RenderIdentity(host, *frame.second, output); });
        ASSERT_EQ(err, PF_Err_NONE);
        if (frame.second == &input) {
            // Compared pixel by pixel, since the input size is what both worlds share. Even a
            // difference of one step from the render on the test's own thread fails.
            for (int y = 0; y < input.height(); ++y)
                for (int x = 0; x < input.width(); ++x)
                    ASSERT_EQ(std::memcmp(&output.pixel8(x, y), &reference.pixel8(x, y), 4), 0)
                        << "pixel " << x << "," << y;
        } else {
            EXPECT_LE(CompareWithIdentity(other, output).maxSteps, 1.0);
        }
    }
}

TEST_F(GLTest, TheClassicCommandReadsTheInputFromTheFirstParameter)
{
    FakeHost host;
    TestWorld input(PF_PixelFormat_ARGB32, 12, 10, 4);
    TestWorld output(PF_PixelFormat_ARGB32, 12, 10, 0);
    FillPattern(input);
    // The road gets no input world here and must find it through the parameters. This test calls
    // RenderRoad::Render itself rather than through RenderIdentity.
    host.setInputLayer(input.def());
    int prepared = 0;
    const PF_Err err = RenderRoad::Render(
        RenderOptions(), host.inData(), host.outData(), host.params(), output.def(),
        [&](RenderFrame& f) {
            // Counted so that a prepare step that is skipped or runs twice is noticed.
            ++prepared;
            EXPECT_NE(f.texture, 0u);   // after the upload
            EXPECT_EQ(f.size.x, 12.0);
            EXPECT_EQ(f.size.y, 10.0);
        },
        IdentityDraw);
    EXPECT_EQ(err, PF_Err_NONE);
    EXPECT_EQ(prepared, 1);
    EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0);
}

TEST_F(GLTest, ARendererThatDeletesTheInputIsNotFollowedByASecondDelete)
{
    FakeHost host;
    TestWorld input(PF_PixelFormat_ARGB32, 12, 10, 0);
    TestWorld output(PF_PixelFormat_ARGB32, 12, 10, 0);
    FillPattern(input);
    RenderOptions options;
    // Tells the road that the draw step takes over the input texture, so the road must not delete
    // it as well.
    options.rendererDeletesInput = true;
    const auto drawAndDelete = [](RenderFrame& f) { Identity().drawAndDelete(f.texture, f.multiplier16bit); };
    // The first frame of a size makes the frame buffer's kept objects.
    ASSERT_EQ(RenderIdentity(host, input, output, options, nullptr, drawAndDelete), PF_Err_NONE);
    GLCallCounter calls;
    ASSERT_EQ(RenderIdentity(host, input, output, options, nullptr, drawAndDelete), PF_Err_NONE);
    // The input texture has to be made anew in such a frame, because the renderer destroyed the
    // last one. Calls are counted because GL silently ignores the delete of a name that is already
    // gone, so a second delete would raise no error.
    EXPECT_EQ(calls.count("glGenTextures"), 1);   // the input, which the renderer took
    EXPECT_EQ(calls.count("glGenTextures"), calls.count("glDeleteTextures"));
    EXPECT_LE(CompareWithIdentity(input, output).maxSteps, 1.0);
}

TEST_F(GLTest, AFrameBufferReleasedAtSetdownBuildsAgainOnTheNextFrame)
{
    FakeHost host;
    PatternRoad road(PF_PixelFormat_ARGB32, 12, 10);
    ASSERT_EQ(RenderIdentity(host, road.input, road.output, road.options), PF_Err_NONE);
    // The same object is used again afterwards, so destory must leave it in a state from which the
    // next frame can rebuild.
    road.frameBuffer.destory();
    // Clears the first frame's picture, so that it cannot stand in for the second.
    road.output.fillBytes(0);
    ASSERT_EQ(RenderIdentity(host, road.input, road.output, road.options), PF_Err_NONE);
    EXPECT_LE(CompareWithIdentity(road.input, road.output).maxSteps, 1.0);
}

} // namespace
