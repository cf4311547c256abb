// The plug-in's OpenGL contexts, driven directly: thread indices and the
// start-up block of each new context, and the saver that gives the host its
// context back.
#include <gtest/gtest.h>

#include <glbinding/gl33core/gl.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "GL/GLContextManager.h"
#include "GL/SaveRestoreGLContextMac.h"
#include "GLPlatform/EglPlatform.h"
#include "StartupOutput.h"

using namespace gl33core;
using FrameTest::CapturedStdout;
using FrameTest::ReadStartupBlocks;
using Tamrel::UnitTest::GLContext;
using Tamrel::UnitTest::GLContextManager;
using Tamrel::UnitTest::SaveRestoreGLContextMac;

namespace {

// Collects failed checks as text, one per line, with empty meaning success. The checks run in a
// child process, where a failed EXPECT would not reach the parent's report. There is no lock, so
// two threads must not call expect at the same time; the join below sees to that.
class Problems {
public:
    void expect(bool ok, const std::string& what)
    {
        if (!ok)
            mText += what + "\n";
    }
    const std::string& text() const { return mText; }

private:
    std::string mText;
};

// The block the current context should have printed, up to its revision
// number, from the driver's own strings.
std::string ExpectedBlockHead()
{
    // Asks whichever context is current, so this relies on set-up having left one current on the
    // calling thread.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return "\nOpenGL Version:  " + std::to_string(major) + "." + std::to_string(minor) + "\nOpenGL Vendor:   " +
           reinterpret_cast<const char*>(glGetString(GL_VENDOR)) + "\nOpenGL Renderer: " +
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + "\nOpenGL Revision: ";
}

// In a fresh process: nothing has rendered, so the counter starts at 0.
std::string IndicesFromAFreshStart()
{
    Problems p;
    CapturedStdout setUp;
    GLContextManager::setupContextManager();
    const std::string head = ExpectedBlockHead();
    const std::string dataText = setUp.take();
    p.expect(ReadStartupBlocks(dataText).count == 1, "the data context printed no single block: " + dataText);
    p.expect(dataText.compare(0, head.size(), head) == 0, "block differs from the driver's strings: " + dataText);
    // substr throws when the start lies beyond the end. The min turns output shorter than the head
    // into an empty rest, which fails the match and is reported as a problem.
    p.expect(std::regex_match(dataText.substr(std::min(head.size(), dataText.size())),
                              std::regex("[0-9]+ \\(gl\\.xml\\)\n\n")),
             "revision line: " + dataText);
    p.expect(GLContextManager::currentThreadIndex() == -1, "set-up gave the thread an index");

    CapturedStdout first;
    GLContext* mine = GLContextManager::getCurrentRenderContext();
    p.expect(ReadStartupBlocks(first.take()).count == 1, "first render context: not one block");
    p.expect(GLContextManager::currentThreadIndex() == 0, "the first rendering thread's index is not 0");
    CapturedStdout same;
    p.expect(GLContextManager::getCurrentRenderContext() == mine, "a second lookup gave another context");
    p.expect(same.take().empty(), "a second lookup printed");

    std::thread other([&] {
        CapturedStdout second;
        GLContext* theirs = GLContextManager::getCurrentRenderContext();
        const std::string text = second.take();
        p.expect(ReadStartupBlocks(text).count == 1 && ReadStartupBlocks(text).onlyBlocks,
                 "second thread: not one block: " + text);
        p.expect(GLContextManager::currentThreadIndex() == 1, "the second thread's index is not 1");
        p.expect(theirs != mine, "the second thread shares the first one's context");
        p.expect(GLContextManager::getCurrentRenderContext() == theirs, "second thread: lookup changed");
        // Unbinds the context before the thread ends, so that it is not left current on a thread
        // that no longer exists.
        TamrelPlatform::releaseCurrent();
    });
    other.join();
    CapturedStdout back;
    p.expect(GLContextManager::getCurrentRenderContext() == mine, "first thread: lookup changed");
    p.expect(GLContextManager::currentThreadIndex() == 0, "first thread: index changed");
    p.expect(back.take().empty(), "first thread: printed again");

    // Set-down, then set-up again within the load: the thread gets a new
    // context under a new index.
    GLContextManager::getSharedDataContext()->makeContextCurrent();
    // The data context was made current just before, as in the fixture's tear-down below, so that
    // its objects can be deleted.
    GLContextManager::releaseContextManager();
    p.expect(GLContextManager::getSharedDataContext() == nullptr, "data context left after release");
    GLContextManager::setupContextManager();
    CapturedStdout renewed;
    GLContext* fresh = GLContextManager::getCurrentRenderContext();
    p.expect(fresh != nullptr && ReadStartupBlocks(renewed.take()).count == 1, "no new context after set-up");
    // Indices 0 and 1 went to the two threads above. The counter goes on across set-down, so the
    // same thread now gets 2.
    p.expect(GLContextManager::currentThreadIndex() == 2, "indices are reused");
    fresh->makeContextCurrent();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // glGenBuffers only reserves a name; it becomes a buffer object when first bound, and
    // glIsBuffer would answer false before that.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    p.expect(glIsBuffer(buffer) == GL_TRUE && glGetError() == GL_NO_ERROR, "the new context does not work");
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    GLContextManager::releaseContextManager();
    TamrelPlatform::releaseCurrent();
    return p.text();
}

} // namespace

// The counter has to start at 0, which holds only in a process where nothing has rendered. The
// threadsafe style runs the test program anew for the child instead of just forking. _Exit then
// leaves without running static destructors, and the problem text goes to stderr.
TEST(ContextManager, ThreadIndicesFromZeroOneBlockPerNewContext)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string problems = IndicesFromAFreshStart();
            std::fprintf(stderr, "%s", problems.c_str());
            std::fflush(stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class Saver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data context is created by the first test and kept for the others. Releasing the
        // current context afterwards means that each test starts with none bound.
        if (!GLContextManager::getSharedDataContext())
            GLContextManager::setupContextManager();
        TamrelPlatform::releaseCurrent();
    }
    void TearDown() override { TamrelPlatform::releaseCurrent(); }
    // The contexts go when the tests are done, as at global set-down.
    static void TearDownTestSuite()
    {
        // There is nothing to free when no test got as far as set-up, hence the null check.
        if (GLContext* data = GLContextManager::getSharedDataContext()) {
            data->makeContextCurrent();
            GLContextManager::releaseContextManager();
        }
        TamrelPlatform::releaseCurrent();
    }
};

TEST_F(Saver, PutsTheHostsContextBackOnce)
{
    EGLContext host = TamrelPlatform::createCoreContext(EGL_NO_CONTEXT);
    if (host == EGL_NO_CONTEXT)
        GTEST_SKIP() << "no EGL context for the host";
    ASSERT_TRUE(TamrelPlatform::makeCurrent(host));
    // Built while the host's context is current, because that is the one it has to remember; the
    // render context takes over only afterwards.
    SaveRestoreGLContextMac saver;
    GLContext* render = GLContextManager::getCurrentRenderContext();
    render->makeContextCurrent();
    saver.restore();
    EXPECT_EQ(TamrelPlatform::currentContext().context, host);
    EXPECT_TRUE(saver.mRestored());
    // Switching again after the restore shows that the second call does nothing: the render
    // context stays current instead of the host's.
    render->makeContextCurrent();
    saver.restore();   // no second switch
    EXPECT_EQ(TamrelPlatform::currentContext().context, render->cglContext());
    TamrelPlatform::releaseCurrent();
    TamrelPlatform::destroyContext(host);
}

TEST_F(Saver, WithNoHostContextNothingOfThePluginStaysCurrent)
{
    {
        // The thread's render context is current nowhere between commands,
        // so another thread can reach it (a frame-size change frees what
        // an idle thread's context holds).
        SaveRestoreGLContextMac saver;
        GLContext* render = GLContextManager::getCurrentRenderContext();
        render->makeContextCurrent();
        saver.restore();
        EXPECT_EQ(TamrelPlatform::currentContext().context, EGL_NO_CONTEXT);
        // A context can be current on only one thread at a time, so makeCurrent succeeds here only
        // if the saver really unbound it on the first thread. This thread unbinds it again before
        // it ends.
        std::thread other([render] {
            EXPECT_TRUE(TamrelPlatform::makeCurrent(render->cglContext()));
            TamrelPlatform::releaseCurrent();
        });
        other.join();
    }
    {
        // The data context may be needed on another thread next: it is not
        // left bound to this one.
        SaveRestoreGLContextMac saver;
        GLContextManager::getSharedDataContext()->makeContextCurrent();
        saver.restore();
        EXPECT_EQ(TamrelPlatform::currentContext().context, EGL_NO_CONTEXT);
    }
    // The same check for the data context: binding it here works only because the first thread has
    // let go of it.
    std::thread other([] {
        GLContextManager::getSharedDataContext()->makeContextCurrent();
        EXPECT_EQ(TamrelPlatform::currentContext().context,
                  GLContextManager::getSharedDataContext()->cglContext());
        TamrelPlatform::releaseCurrent();
    });
    other.join();
}

TEST_F(Saver, TheDestructorRestoresWhenACodeUnwinds)
{
    EGLContext host = TamrelPlatform::createCoreContext(EGL_NO_CONTEXT);
    if (host == EGL_NO_CONTEXT)
        GTEST_SKIP() << "no EGL context for the host";
    ASSERT_TRUE(TamrelPlatform::makeCurrent(host));
    try {
        SaveRestoreGLContextMac saver;
        GLContextManager::getCurrentRenderContext()->makeContextCurrent();
        // No restore() is called. Unwinding destroys the saver before the handler is entered, so
        // the host's context must already be back after the catch.
        throw 13;
    } catch (int) {
    }
    EXPECT_EQ(TamrelPlatform::currentContext().context, host);
    TamrelPlatform::releaseCurrent();
    TamrelPlatform::destroyContext(host);
}
