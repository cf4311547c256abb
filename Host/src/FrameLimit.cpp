/*
 * Finds the largest frame side the GL driver accepts and rejects frames that go over a limit. The
 * side is the smallest of the texture, renderbuffer and viewport maxima, read through a temporary
 * context that is destroyed again. largestFrameSide keeps the first answer for the life of the
 * process, while checkFrameSize compares against whatever limit its caller passes.
 */
#include "TamrelHost/FrameLimit.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "GLPlatform/EglPlatform.h"
#include "TamrelHost/HostError.h"

namespace TamrelHost {

constexpr int kFallbackSide = 16384;

// Asked through EGL directly rather than a GL binding library: the host
// must not change the binding state the plug-ins share with it.
int queryLargestFrameSide()
{
    EGLContext context = TamrelPlatform::createCoreContext(EGL_NO_CONTEXT);
    if (context == EGL_NO_CONTEXT)
        return kFallbackSide;
    const TamrelPlatform::CurrentContext previous = TamrelPlatform::currentContext();
    int side = kFallbackSide;
    using GetIntegerv = void (*)(GLenum, GLint*);
    auto getIntegerv = reinterpret_cast<GetIntegerv>(eglGetProcAddress("glGetIntegerv"));
    if (getIntegerv && TamrelPlatform::makeCurrent(context)) {
        GLint texture = 0, renderbuffer = 0;
        GLint viewport[2] = {0, 0};
        getIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
        getIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        getIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        // With 16384 for texture and renderbuffer and a 32768x8192 viewport the side is 8192. A
        // value still at 0 makes the minimum 0, and the fallback stays.
        const int smallest = std::min({texture, renderbuffer, viewport[0], viewport[1]});
        if (smallest > 0)
            side = smallest;
    }
    // The caller's context comes back first, because EGL puts off destroying a context that is
    // still current.
    TamrelPlatform::makeCurrent(previous);
    TamrelPlatform::destroyContext(context);
    return side;
}

int largestFrameSide()
{
    static const int side = queryLargestFrameSide();
    return side;
}

void checkFrameSize(const std::string& what, long long width, long long height, int limit)
{
    // A side equal to the limit passes.
    if (width > limit || height > limit)
        throw HostError(what + " (" + std::to_string(width) + "x" + std::to_string(height) + ") is larger than the "
                        + std::to_string(limit) + "-pixel limit");
}

} // namespace TamrelHost
