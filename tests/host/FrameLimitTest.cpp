// The largest frame side, asked from a context of the host's own.
#include <EGL/egl.h>
#include <GL/gl.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "GLPlatform/EglPlatform.h"
#include "TamrelHost/FrameLimit.h"

using namespace TamrelHost;

TEST(FrameLimit, IsTheDriversSmallestLimitAndLeavesTheCallersContextCurrent)
{
    EGLContext mine = TamrelPlatform::createCoreContext(EGL_NO_CONTEXT);
    ASSERT_NE(mine, EGL_NO_CONTEXT);
    ASSERT_TRUE(TamrelPlatform::makeCurrent(mine));
    const int side = queryLargestFrameSide();
    // The query must put back whatever context was current before it; the GL calls below also
    // depend on mine still being current.
    EXPECT_EQ(TamrelPlatform::currentContext().context, mine);

    using GetIntegerv = void (*)(GLenum, GLint*);
    auto getIntegerv = reinterpret_cast<GetIntegerv>(eglGetProcAddress("glGetIntegerv"));
    ASSERT_NE(getIntegerv, nullptr);
    GLint texture = 0, renderbuffer = 0, viewport[2] = {0, 0};
    getIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    getIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    getIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // A frame must fit as a texture, as a renderbuffer and as a viewport in both directions, so
    // the smallest value decides: 16384, 16384, 32768 and 32768 would give 16384.
    EXPECT_EQ(side, std::min({texture, renderbuffer, viewport[0], viewport[1]}));
    EXPECT_EQ(largestFrameSide(), side);

    // With nothing current, nothing is current afterwards.
    TamrelPlatform::releaseCurrent();
    // Asked again without a current context, the query has to manage on its own and still reach
    // the same number.
    EXPECT_EQ(queryLargestFrameSide(), side);
    EXPECT_EQ(TamrelPlatform::currentContext().context, EGL_NO_CONTEXT);
    TamrelPlatform::destroyContext(mine);
}
