#pragma once
// Test support for tests that need OpenGL: the plug-in's contexts made as
// global set-up makes them, the calling thread's render context current, and
// the GL error hook installed. Header-only, compiled inside the engine's test
// namespace (Tamrel::UnitTest).

#include <glbinding/Binding.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "GL/GLContextManager.h"
#include "GLPlatform/EglPlatform.h"
#include "support/GLErrorHook.h"

namespace TamrelTest {

// Deletes the contexts when the test program ends, as global set-down does.
inline void ReleaseContextsAtExit()
{
    using Tamrel::UnitTest::GLContextManager;
    if (Tamrel::UnitTest::GLContext* data = GLContextManager::getSharedDataContext()) {
        data->makeContextCurrent();
        GLContextManager::releaseContextManager();
        TamrelPlatform::releaseCurrent();
    }
}

// Makes the data context once per program and the calling thread's render
// context current.
inline void UseRenderContext()
{
    using Tamrel::UnitTest::GLContextManager;
    if (!GLContextManager::getSharedDataContext()) {
        GLContextManager::setupContextManager();
        std::atexit(ReleaseContextsAtExit);
    }
    GLContextManager::getCurrentRenderContext()->makeContextCurrent();
    InstallGLErrorHook();
}

// A context of "the host": made current for the scope, so tests can check
// that a command hands it back. It shares nothing with the plug-in.
class HostContext {
public:
    HostContext()
    {
        mContext = TamrelPlatform::createCoreContext(EGL_NO_CONTEXT);
        mPrevious = TamrelPlatform::currentContext();
        TamrelPlatform::makeCurrent(mContext);
        glbinding::Binding::initialize(false);
        InstallGLErrorHook();
    }
    ~HostContext()
    {
        TamrelPlatform::makeCurrent(mPrevious);
        glbinding::Binding::useCurrentContext();
        TamrelPlatform::destroyContext(mContext);
    }
    HostContext(const HostContext&) = delete;
    HostContext& operator=(const HostContext&) = delete;

    bool isCurrent() const { return TamrelPlatform::currentContext().context == mContext; }
    EGLContext context() const { return mContext; }

private:
    EGLContext mContext = EGL_NO_CONTEXT;
    TamrelPlatform::CurrentContext mPrevious;
};

// Fixture: each test starts with this thread's render context current.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override { UseRenderContext(); }
};

} // namespace TamrelTest
