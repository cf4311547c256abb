/*
 * Turns failed picture allocations into a GLAllocationFailure with a readable message. The order
 * around an allocation is ForgetEarlierErrors, the allocating GL call, then the matching check
 * while the object is still bound. The size checks combine the GL error queue with the size read
 * back, and either one is enough to throw.
 */
#include "GL/GLAllocation.h"

#include <cstdio>

#include "Text/ReadableBytes.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace GLAllocation {

namespace {

// GL_OUT_OF_MEMORY if the driver raised it since the last ForgetEarlierErrors.
bool OutOfMemoryRaised()
{
    // Reading goes on past other errors, since an out-of-memory error may be queued behind them.
    bool outOfMemory = false;
    for (int i = 0; i < 8; ++i) {   // a lost context may repeat its error: bounded
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        if (error == GL_OUT_OF_MEMORY)
            outOfMemory = true;
    }
    return outOfMemory;
}

} // namespace

void ThrowBufferFailure(const char* what, long width, long height, unsigned long long bytes)
{
    throw GLAllocationFailure(Describe(what, width, height, "out of memory, " + TamrelPlatform::ReadableBytes(bytes)));
}

void ForgetEarlierErrors()
{
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

std::string Describe(const char* what, long width, long height, const std::string& why)
{
    return std::string(what) + " of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels could not be allocated (" + why + ")";
}

void CheckRenderbuffer(const char* what, long width, long height, int samples)
{
    // Read before the queries below, so that an error they raise is not taken for the
    // allocation's.
    const bool outOfMemory = OutOfMemoryRaised();
    // A failing query leaves these at 0, which then counts as a size mismatch.
    GLint gotWidth = 0, gotHeight = 0, gotSamples = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &gotWidth);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &gotHeight);
    if (samples > 0)
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &gotSamples);
    // The sample count need not match, because a driver may round it up: 4 asked and 8 given
    // passes, 0 given throws.
    if (outOfMemory || gotWidth != width || gotHeight != height || (samples > 0 && gotSamples < 1))
        throw GLAllocationFailure(Describe(what, width, height, "GL out of memory"));
}

void CheckTexture(const char* what, long width, long height)
{
    const bool outOfMemory = OutOfMemoryRaised();
    GLint gotWidth = 0, gotHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &gotWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &gotHeight);
    if (outOfMemory || gotWidth != width || gotHeight != height)
        throw GLAllocationFailure(Describe(what, width, height, "GL out of memory"));
}

void CheckFramebuffer(const char* what, long width, long height)
{
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw GLAllocationFailure(
            Describe(what, width, height, "framebuffer incomplete: 0x" + [status] {
                // The status is shown in hex as the GL headers list it; an incomplete attachment
                // reads 0x8cd6.
                char text[16];
                std::snprintf(text, sizeof(text), "%x", static_cast<unsigned>(status));
                return std::string(text);
            }()));
}

} // namespace GLAllocation

TAMREL_END_NAMESPACE
