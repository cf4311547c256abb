// Render contexts over the life of host threads: a thread's context goes
// when the thread ends and frees its per-context values in itself first;
// set-down leaves no context behind, not even on a thread that keeps living;
// a frame-size change takes idle threads' contexts; and frames on threads
// that come after reclaimed ones render the same.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GL/GLContextKey.h"
#include "GL/PerContext.h"
#include "GL/SaveRestoreGLContextMac.h"
#include "RoadTestSupport.h"

using namespace TamrelTest;
using Tamrel::UnitTest::GLContextManager;
using Tamrel::UnitTest::CurrentGLContextKey;
using Tamrel::UnitTest::GLContextKey;
using Tamrel::UnitTest::PerContext;
using Tamrel::UnitTest::SaveRestoreGLContextMac;

namespace {

// Where a per-context value was made and the context current when it was
// freed.
struct Freed {
    GLContextKey madeIn;
    GLContextKey freedIn;
};

std::mutex gFreedMutex;
std::vector<Freed> gFreed;

std::vector<Freed> TakeFreed()
{
    std::lock_guard<std::mutex> lock(gFreedMutex);
    std::vector<Freed> taken;
    taken.swap(gFreed);
    return taken;
}

// A per-context value that notes where it is freed (a framebuffer would be
// deleted there); forgetting it notes nothing.
struct NotedValue {
    GLContextKey madeIn;
    bool held = false;

    NotedValue() = default;
    NotedValue(NotedValue&& other) noexcept : madeIn(other.madeIn), held(other.held) { other.held = false; }
    NotedValue& operator=(NotedValue&& other) noexcept
    {
        free();
        madeIn = other.madeIn;
        held = other.held;
        other.held = false;
        return *this;
    }
    ~NotedValue() { free(); }
    void abandon() { held = false; }
    void free()
    {
        if (!held)
            return;
        held = false;
        std::lock_guard<std::mutex> lock(gFreedMutex);
        gFreed.push_back({madeIn, CurrentGLContextKey()});
    }
};

// Makes the current context's value in `holder`; returns its context.
GLContextKey MakeValue(PerContext<NotedValue>& holder)
{
    NotedValue* value = holder.current();
    EXPECT_NE(value, nullptr);
    value->madeIn = CurrentGLContextKey();
    value->held = true;
    return value->madeIn;
}

// What is current on a thread after everything else of the thread has
// ended. Armed first thing on the thread, so its destructor runs after the
// context manager's; it then lets go of a context the test itself left.
struct CurrentAtThreadEnd {
    EGLContext* seen = nullptr;
    ~CurrentAtThreadEnd()
    {
        if (!seen)
            return;
        *seen = TamrelPlatform::currentContext().context;
        TamrelPlatform::releaseCurrent();
    }
};
thread_local CurrentAtThreadEnd tCurrentAtThreadEnd;

EGLContext const kNotSeen = reinterpret_cast<EGLContext>(1);

// The thread renders as a frame with no host context does: its render
// context is current during the frame and current nowhere after it.
void RenderLikeAFrame(PerContext<NotedValue>& holder, GLContextKey& made)
{
    SaveRestoreGLContextMac saver;
    GLContextManager::getCurrentRenderContext()->makeContextCurrent();
    made = MakeValue(holder);
    saver.restore();
}

// The thread stops in the middle of a frame: its render context stays
// current on it.
void StopInAFrame(PerContext<NotedValue>& holder, GLContextKey& made)
{
    GLContextManager::getCurrentRenderContext()->makeContextCurrent();
    made = MakeValue(holder);
}

} // namespace

class ContextLifetime : public GLTest {};

TEST_F(ContextLifetime, AThreadsContextEndsWithTheThreadFreeingItsValuesInIt)
{
    PerContext<NotedValue> holder;
    TakeFreed();
    const int live = GLContextManager::renderContextCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("thread " + std::to_string(round));
        GLContextKey made;
        EGLContext leftCurrent = kNotSeen;
        std::thread([&] {
            tCurrentAtThreadEnd.seen = &leftCurrent;
            RenderLikeAFrame(holder, made);
            EXPECT_EQ(GLContextManager::renderContextCount(), live + 1);
        }).join();

        EXPECT_EQ(GLContextManager::renderContextCount(), live);
        EXPECT_EQ(leftCurrent, EGL_NO_CONTEXT);   // nothing of the plug-in stays bound to a dead thread
        const std::vector<Freed> freed = TakeFreed();
        ASSERT_EQ(freed.size(), 1u);
        EXPECT_TRUE(freed[0].madeIn == made);
        EXPECT_TRUE(freed[0].freedIn == made);   // in its own context
        EXPECT_EQ(holder.size(), 0u);
    }
}

TEST_F(ContextLifetime, AThreadEndingWithTheHostsContextCurrentKeepsItAndStillFreesInItsOwn)
{
    PerContext<NotedValue> holder;
    TakeFreed();
    const int live = GLContextManager::renderContextCount();
    GLContextKey made;
    EGLContext host = EGL_NO_CONTEXT;
    EGLContext leftCurrent = kNotSeen;
    std::thread([&] {
        tCurrentAtThreadEnd.seen = &leftCurrent;
        host = TamrelPlatform::createCoreContext(EGL_NO_CONTEXT);
        ASSERT_NE(host, EGL_NO_CONTEXT);
        ASSERT_TRUE(TamrelPlatform::makeCurrent(host));
        RenderLikeAFrame(holder, made);
        EXPECT_EQ(TamrelPlatform::currentContext().context, host);
    }).join();
    TamrelPlatform::destroyContext(host);

    EXPECT_EQ(GLContextManager::renderContextCount(), live);
    EXPECT_EQ(leftCurrent, host);
    const std::vector<Freed> freed = TakeFreed();
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_TRUE(freed[0].freedIn == made);
}

namespace {

// Set-down while another host thread lives on, idle after a frame or (with
// `midFrame`) with its render context still current; run in a child
// process, since set-down ends every GL object of the test program. Returns
// what went wrong.
std::string SetdownWithAThreadThatLivesOn(bool midFrame)
{
    std::string problems;
    auto expect = [&problems](bool ok, const std::string& what) {
        if (!ok)
            problems += what + "\n";
    };
    UseRenderContext();
    PerContext<NotedValue> holder;
    TakeFreed();
    const GLContextKey mine = MakeValue(holder);   // this thread's render context

    // A host thread renders and then waits.
    std::mutex mutex;
    std::condition_variable signal;
    bool rendered = false, goOn = false;
    GLContextKey theirs;
    EGLContext leftCurrent = kNotSeen;
    std::thread parked([&] {
        tCurrentAtThreadEnd.seen = &leftCurrent;
        if (midFrame)
            StopInAFrame(holder, theirs);
        else
            RenderLikeAFrame(holder, theirs);
        std::unique_lock<std::mutex> lock(mutex);
        rendered = true;
        signal.notify_all();
        signal.wait(lock, [&] { return goOn; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        signal.wait(lock, [&] { return rendered; });
    }

    // Set-down, with the data context current.
    GLContextManager::getSharedDataContext()->makeContextCurrent();
    const GLContextKey data = MakeValue(holder);
    GLContextManager::releaseContextManager();
    expect(GLContextManager::renderContextCount() == 0, "render contexts left after set-down");
    expect(GLContextManager::getSharedDataContext() == nullptr, "data context left after set-down");
    expect(TamrelPlatform::currentContext().context == EGL_NO_CONTEXT, "a destroyed context stays current");

    // Each value this thread could reach was freed in its own context. An
    // idle thread's context is current nowhere and is reached too; one still
    // current on the parked thread could not be made current here, so its
    // value was freed nowhere else.
    const std::vector<Freed> freed = TakeFreed();
    const size_t expected = midFrame ? 2 : 3;
    expect(freed.size() == expected, "not " + std::to_string(expected) + " values freed at set-down: " +
                                         std::to_string(freed.size()));
    bool mineFreed = false, dataFreed = false, theirsFreed = false;
    for (const Freed& f : freed) {
        expect(f.freedIn == f.madeIn, "a value freed in another context");
        mineFreed = mineFreed || f.madeIn == mine;
        dataFreed = dataFreed || f.madeIn == data;
        theirsFreed = theirsFreed || f.madeIn == theirs;
    }
    expect(mineFreed, "this thread's value not freed");
    expect(dataFreed, "the data context's value not freed");
    expect(theirsFreed != midFrame, midFrame ? "the live thread's value freed here" : "the idle thread's value not freed");

    // The parked thread ends: the destroyed context is taken off it.
    {
        std::lock_guard<std::mutex> lock(mutex);
        goOn = true;
        signal.notify_all();
    }
    parked.join();
    expect(leftCurrent == EGL_NO_CONTEXT, "the destroyed context stayed bound to the ended thread");
    expect(TakeFreed().empty(), "a value freed after set-down");

    // A new set-up renders again, here and on a new thread.
    UseRenderContext();
    expect(GLContextManager::renderContextCount() == 1, "not one context after a new set-up");
    GLContextKey again;
    std::thread([&] { RenderLikeAFrame(holder, again); }).join();
    expect(GLContextManager::renderContextCount() == 1, "the new thread's context stayed");
    expect(TakeFreed().size() == 1, "the new thread's value not freed");
    return problems;
}

} // namespace

TEST(ContextLifetimeSetdown, LeavesNoContextAlsoOnAThreadThatLivesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool midFrame : {false, true}) {
        SCOPED_TRACE(midFrame ? "thread stopped in a frame" : "thread idle after a frame");
        EXPECT_EXIT(
            {
                const std::string problems = SetdownWithAThreadThatLivesOn(midFrame);
                std::fprintf(stderr, "%s", problems.c_str());
                std::fflush(stderr);
                std::_Exit(problems.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(ContextLifetime, AFrameSizeChangeTakesAnIdleThreadsContextWhichRendersAgainOnANewOne)
{
    FakeHost host;
    TestWorld input(PF_PixelFormat_ARGB32, 29, 17, 4), larger(PF_PixelFormat_ARGB32, 37, 23, 4);
    FillPattern(input);
    FillPattern(larger);
    PerContext<NotedValue> holder;
    TakeFreed();

    // A host thread renders a frame, then idles until told to render again.
    std::mutex mutex;
    std::condition_variable signal;
    int step = 0;
    auto waitFor = [&](int wanted) {
        std::unique_lock<std::mutex> lock(mutex);
        signal.wait(lock, [&] { return step >= wanted; });
    };
    auto advanceTo = [&](int next) {
        std::lock_guard<std::mutex> lock(mutex);
        step = next;
        signal.notify_all();
    };
    GLContextKey theirs, theirsAgain;
    TestWorld first(PF_PixelFormat_ARGB32, 29, 17, 0), again(PF_PixelFormat_ARGB32, 37, 23, 0);
    PF_Err firstErr = -1, againErr = -1;
    std::thread idle([&] {
        firstErr = RenderIdentity(host, input, first);
        RenderLikeAFrame(holder, theirs);
        advanceTo(1);
        waitFor(2);
        againErr = RenderIdentity(host, larger, again);
        RenderLikeAFrame(holder, theirsAgain);
        advanceTo(3);
        waitFor(4);
    });
    waitFor(1);
    const int live = GLContextManager::renderContextCount();

    // A frame of the same size leaves the idle thread's context alone.
    TestWorld same(PF_PixelFormat_ARGB32, 29, 17, 0);
    ASSERT_EQ(RenderIdentity(host, input, same), PF_Err_NONE);
    EXPECT_EQ(GLContextManager::renderContextCount(), live);
    EXPECT_TRUE(TakeFreed().empty());

    // Another size takes it, freeing its values with it current.
    TestWorld other(PF_PixelFormat_ARGB32, 37, 23, 0);
    ASSERT_EQ(RenderIdentity(host, larger, other), PF_Err_NONE);
    EXPECT_EQ(GLContextManager::renderContextCount(), live - 1);
    const std::vector<Freed> freed = TakeFreed();
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_TRUE(freed[0].madeIn == theirs);
    EXPECT_TRUE(freed[0].freedIn == theirs);

    // The thread renders again on a new context.
    advanceTo(2);
    waitFor(3);
    EXPECT_EQ(GLContextManager::renderContextCount(), live);
    EXPECT_FALSE(theirsAgain == theirs);
    advanceTo(4);
    idle.join();

    ASSERT_EQ(firstErr, PF_Err_NONE);
    ASSERT_EQ(againErr, PF_Err_NONE);
    EXPECT_LE(CompareWithIdentity(input, first).maxSteps, 1.0);
    EXPECT_LE(CompareWithIdentity(larger, again).maxSteps, 1.0);
    EXPECT_LE(CompareWithIdentity(larger, other).maxSteps, 1.0);
    TakeFreed();
}

TEST_F(ContextLifetime, FramesOnNewThreadsAfterReclaimedOnesRenderTheSame)
{
    FakeHost host;
    TestWorld input(PF_PixelFormat_ARGB32, 29, 17, 4);
    FillPattern(input);
    TestWorld reference(PF_PixelFormat_ARGB32, 29, 17, 0);
    ASSERT_EQ(RenderIdentity(host, input, reference), PF_Err_NONE);
    ASSERT_LE(CompareWithIdentity(input, reference).maxSteps, 1.0);
    const int live = GLContextManager::renderContextCount();

    // Each thread renders twice and ends; the next one may well be given the
    // same context handle as the one before.
    for (int thread = 0; thread < 4; ++thread) {
        SCOPED_TRACE("thread " + std::to_string(thread));
        TestWorld first(PF_PixelFormat_ARGB32, 29, 17, 0), second(PF_PixelFormat_ARGB32, 29, 17, 0);
        PF_Err firstErr = -1, secondErr = -1;
        std::thread([&] {
            firstErr = RenderIdentity(host, input, first);
            secondErr = RenderIdentity(host, input, second);
        }).join();
        ASSERT_EQ(firstErr, PF_Err_NONE);
        ASSERT_EQ(secondErr, PF_Err_NONE);
        EXPECT_EQ(GLContextManager::renderContextCount(), live);
        for (TestWorld* output : {&first, &second})
            for (int y = 0; y < input.height(); ++y)
                for (int x = 0; x < input.width(); ++x)
                    ASSERT_EQ(std::memcmp(&output->pixel8(x, y), &reference.pixel8(x, y), 4), 0)
                        << "pixel " << x << "," << y;
    }
    UseRenderContext();
    TestWorld back(PF_PixelFormat_ARGB32, 29, 17, 0);
    ASSERT_EQ(RenderIdentity(host, input, back), PF_Err_NONE);
    EXPECT_EQ(std::memcmp(&back.pixel8(0, 0), &reference.pixel8(0, 0), 4), 0);
    EXPECT_LE(CompareWithIdentity(input, back).maxSteps, 1.0);
}
