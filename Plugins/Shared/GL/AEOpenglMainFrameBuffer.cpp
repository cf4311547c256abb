/*
 * Renders offscreen through a stack of renderbuffer targets and leaves the finished picture in one
 * output renderbuffer. prepare fixes the frame size and comes first; beginDrawing pushes a cleared
 * target, nested pushes and pops turn intermediate drawings into textures, and endDrawing pops a
 * target and draws it into the output through ScreenRender. pushNormalRenderContext draws straight
 * into a caller's texture in between. Framebuffer objects belong to one context, so each context
 * keeps its own set and mGeneration tells it when that set is out of date.
 */
#include "GL/AEOpenglMainFrameBuffer.h"

#include <algorithm>
#include <cstdio>

#include "HostApi.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

const int kWantedSamples = 8;

// Plain row upload state, whatever a renderer left set.
void ResetUnpackState()
{
    // A leftover row length or skip would make the next glTexImage2D read outside the buffer it is
    // given. Alignment 4 adds no padding, as the rows uploaded here have 4 bytes per pixel.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

} // namespace

AEOpenglMainFrameBuffer::AEOpenglMainFrameBuffer(FrameBufferForm form)
    : mForm(form), mScreenRender(new ScreenRender())
{
}

AEOpenglMainFrameBuffer::~AEOpenglMainFrameBuffer()
{
    if (IsPluginContextCurrent()) {
        destory();
        return;
    }
    // No context of the plug-in (unloaded without set-down): nothing is
    // deleted in another context; the objects go with the plug-in's contexts.
    mOutputRenderbuffer.abandon();
    for (RenderTarget& target : mRenderbufferStack) {
        target.colour.abandon();
        target.depth.abandon();
        target.stencil.abandon();
    }
    mNormalFramebuffer.abandon();
}

AEOpenglMainFrameBuffer* AEOpenglMainFrameBuffer::mainFrameBuffer()
{
    // Made on first use and kept for the life of the plug-in; destroyed only
    // when the plug-in is unloaded (after set-down has freed its GL objects).
    static AEOpenglMainFrameBuffer kSharedMainFrameBuffer(kPluginFrameBufferForm);
    return &kSharedMainFrameBuffer;
}

void AEOpenglMainFrameBuffer::prepare(long width, long height, bool multisample)
{
    if (width == mWidth && height == mHeight && mOutputRenderbuffer)
        return;
    unprepare();
    // The size is already 0 after unprepare, so later pushes make no target and endDrawing has
    // nothing to show.
    if (width <= 0 || height <= 0)
        return;
    mWidth = width;
    mHeight = height;
    mMultisample = multisample;
    mSamples = 0;
    if (mMultisample) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // The driver's limit wins over the wanted count: a maximum of 4 gives 4 samples, a maximum
        // of 16 gives 8.
        mSamples = std::max(0, std::min(kWantedSamples, static_cast<int>(maxSamples)));
    }
    // Every context's framebuffers are now out of date; framebuffers() rebuilds them when that
    // context next asks.
    ++mGeneration;
    framebuffers();
    mOutputRenderbuffer = MakeGLRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, mOutputRenderbuffer.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

AEOpenglMainFrameBuffer::ContextFramebuffers& AEOpenglMainFrameBuffer::framebuffers()
{
    ContextFramebuffers* fbs = mFramebuffers.current();
    if (!fbs)
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);   // no context current
    // Rebuilding happens here, with the owning context current, because framebuffer objects are
    // not shared between contexts and can only be made or deleted in their own.
    if (fbs->generation != mGeneration || !fbs->single) {
        fbs->generation = mGeneration;
        fbs->single = MakeGLFramebuffer();
        if (mMultisample) {
            fbs->resolve = MakeGLFramebuffer();
            fbs->multisample = MakeGLFramebuffer();
        } else {
            fbs->resolve.reset();
            fbs->multisample.reset();
        }
    }
    return *fbs;
}

GLuint AEOpenglMainFrameBuffer::targetFramebuffer()
{
    ContextFramebuffers& fbs = framebuffers();
    return mMultisample ? fbs.multisample.get() : fbs.single.get();
}

void AEOpenglMainFrameBuffer::allocateRenderbuffer(GLenum format)
{
    const GLsizei width = static_cast<GLsizei>(mWidth);
    const GLsizei height = static_cast<GLsizei>(mHeight);
    // Colour, depth and stencil all take their storage here, so they have the same sample count; a
    // framebuffer with mixed counts is incomplete.
    if (mMultisample)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, mSamples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

ClearBufferMask AEOpenglMainFrameBuffer::clearMask() const
{
    return isOlderForm() ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_COLOR_BUFFER_BIT;
}

void AEOpenglMainFrameBuffer::beginDrawing(bool depth, bool stencil)
{
    glDisable(GL_BLEND);
    if (mMultisample)
        glEnable(GL_MULTISAMPLE);
    pushRenderContext(depth, stencil);
    // The draw buffer is state of the bound framebuffer, so it is chosen
    // after the render target's framebuffer is bound.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
}

void AEOpenglMainFrameBuffer::beginDrawing()
{
    beginDrawing(false, false);
}

void AEOpenglMainFrameBuffer::attachTarget(const RenderTarget& target)
{
    // This acts on whatever framebuffer is bound, so callers bind theirs first. An empty handle
    // yields name 0, which detaches.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colour.get());
    // A target without depth or stencil has none: nothing of an earlier
    // target stays attached.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.stencil.get());
}

// Every level of the stack uses the same framebuffer and brings its own renderbuffers, so pushing
// only swaps the attachments. The level below keeps its picture in its renderbuffers until it is
// attached again.
void AEOpenglMainFrameBuffer::pushRenderContext(bool depth, bool stencil)
{
    if (mWidth <= 0 || mHeight <= 0)
        return;   // nothing prepared to draw into
    const GLuint framebuffer = targetFramebuffer();
    RenderTarget target;
    target.colour = MakeGLRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, target.colour.get());
    allocateRenderbuffer(GL_RGBA8);
    if (stencil) {
        target.stencil = MakeGLRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, target.stencil.get());
        allocateRenderbuffer(GL_STENCIL_INDEX8);
    }
    // Depth is given only in the older form; in the other form the request has no effect.
    if (depth && isOlderForm()) {
        target.depth = MakeGLRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth.get());
        allocateRenderbuffer(GL_DEPTH_COMPONENT24);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, target.colour.get());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    attachTarget(target);
    if (isOlderForm() && mMultisample && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::printf("framebuffer incomplete:%d", static_cast<int>(framebuffer));
        std::fflush(stdout);
    }
    mRenderbufferStack.push_back(std::move(target));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // glClear obeys the depth mask: if a renderer had left it off, the new depth buffer would keep
    // undefined contents.
    if (isOlderForm())
        glDepthMask(GL_TRUE);
    glClear(clearMask());
}

// Copies the top target into a new texture, which the caller then owns, and reattaches the target
// below. After pushing A and then B, the first pop returns B's picture and drawing continues in A.
// An empty stack returns 0.
GLuint AEOpenglMainFrameBuffer::popRenderContext()
{
    if (mRenderbufferStack.empty())
        return 0;
    ContextFramebuffers& fbs = framebuffers();
    const GLsizei width = static_cast<GLsizei>(mWidth);
    const GLsizei height = static_cast<GLsizei>(mHeight);
    GLTexture texture(createRenderTexture(false));
    if (mMultisample) {
        // glCopyTexSubImage2D cannot read a multisampled framebuffer, so the samples are resolved
        // by a blit into the texture. A resolving blit needs source and destination rectangles of
        // the same size.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbs.multisample.get());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbs.resolve.get());
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.get(), 0);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The resolve framebuffer is reused, so it must not hold on to a texture that now belongs
        // to the caller.
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, fbs.single.get());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindTexture(GL_TEXTURE_2D, texture.get());
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    mRenderbufferStack.pop_back();
    glBindFramebuffer(GL_FRAMEBUFFER, mMultisample ? fbs.multisample.get() : fbs.single.get());
    if (!mRenderbufferStack.empty()) {
        glBindRenderbuffer(GL_RENDERBUFFER, mRenderbufferStack.back().colour.get());
        attachTarget(mRenderbufferStack.back());
    } else {
        // With the stack empty, an empty target clears all three attachment points.
        attachTarget(RenderTarget());
    }
    return texture.release();
}

void AEOpenglMainFrameBuffer::pushNormalRenderContext(GLuint texture, const Vec2& size, int level)
{
    openTextureTarget(texture, level);
    // The viewport follows the given size, which should be that of the chosen mip level: level 1
    // of a 512 texture is 256. The overload without a size leaves the viewport alone.
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
}

void AEOpenglMainFrameBuffer::pushNormalRenderContext(GLuint texture)
{
    openTextureTarget(texture, 0);
}

void AEOpenglMainFrameBuffer::openTextureTarget(GLuint texture, int level)
{
    // Only one texture target is held at a time; opening another replaces the framebuffer of the
    // one before.
    mNormalFramebuffer = MakeGLFramebuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, mNormalFramebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(clearMask());
}

void AEOpenglMainFrameBuffer::popNormalRenderContext()
{
    if (mNormalFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, mNormalFramebuffer.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mNormalFramebuffer.reset();
    // With no target beneath, framebuffer 0 stays bound and the viewport is not restored.
    if (mRenderbufferStack.empty())
        return;
    glBindRenderbuffer(GL_RENDERBUFFER, mRenderbufferStack.back().colour.get());
    // The target's framebuffer is bound before attaching, since the attachments and the draw
    // buffer below are state of the bound framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer());
    attachTarget(mRenderbufferStack.back());
    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, drawBuffers);
    glViewport(0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
}

ScreenRender* AEOpenglMainFrameBuffer::screenRender()
{
    // destory frees the screen renderer, so it is made again here when drawing resumes.
    if (!mScreenRender)
        mScreenRender.reset(new ScreenRender());
    return mScreenRender.get();
}

void AEOpenglMainFrameBuffer::endDrawing(float multiplier16bit)
{
    // A texture target left open by a renderer ends here.
    mNormalFramebuffer.reset();
    // The handle owns the popped texture and frees it on return, once it has been drawn into the
    // output.
    GLTexture texture(popRenderContext());
    if (!texture)
        return;
    ContextFramebuffers& fbs = framebuffers();
    // The output has a single sample, so the single framebuffer serves here even when the targets
    // were multisampled. It stays bound with its read buffer set when this returns.
    glBindFramebuffer(GL_FRAMEBUFFER, fbs.single.get());
    attachTarget(RenderTarget());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mOutputRenderbuffer.get());
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDisable(GL_BLEND);
    glDisable(GL_MULTISAMPLE);
    // The output pass covers the whole frame whatever a renderer left set.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    screenRender()->draw(texture.get(), multiplier16bit);
}

GLuint AEOpenglMainFrameBuffer::createTexture(int width, int height, GLenum internalFormat, GLenum filter,
                                              bool mipmap)
{
    // Negative sizes become 0, otherwise the conversion to size_t below would ask for an enormous
    // buffer.
    width = std::max(0, width);
    height = std::max(0, height);
    GLTexture texture = MakeGLTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    // Only the minifying filter may use mipmaps; GL rejects a mipmap mode for magnification.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(mipmap ? GL_LINEAR_MIPMAP_LINEAR : filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_CLAMP_TO_EDGE));
    ResetUnpackState();
    // The zeros make the texture start transparent instead of undefined. The upload is 4 bytes per
    // pixel whatever the internal format, so 1920 by 1080 takes 8294400 bytes even for a float
    // texture, as GL converts them.
    std::vector<unsigned char> zeros(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, zeros.empty() ? nullptr : zeros.data());
    if (mipmap && width > 0 && height > 0)
        glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture.release();
}

GLuint AEOpenglMainFrameBuffer::createRenderTexture(bool mipmap)
{
    return createTexture(static_cast<int>(mWidth), static_cast<int>(mHeight), GL_RGBA8, GL_LINEAR, mipmap);
}

GLuint AEOpenglMainFrameBuffer::createRenderTexture(const Vec2& size, bool mipmap)
{
    // Fractional sizes are cut, not rounded: 100.7 gives 100.
    return createTexture(static_cast<int>(size.x), static_cast<int>(size.y), GL_RGBA8, GL_LINEAR, mipmap);
}

GLuint AEOpenglMainFrameBuffer::createFloatRenderTexture(bool linear, bool mipmap)
{
    return createTexture(static_cast<int>(mWidth), static_cast<int>(mHeight), GL_RGBA32F,
                         linear ? GL_LINEAR : GL_NEAREST, mipmap);
}

GLuint AEOpenglMainFrameBuffer::createFloatRenderTexture(const Vec2& size, bool linear, bool mipmap)
{
    return createTexture(static_cast<int>(size.x), static_cast<int>(size.y), GL_RGBA32F,
                         linear ? GL_LINEAR : GL_NEAREST, mipmap);
}

void AEOpenglMainFrameBuffer::unprepare()
{
    // This context's framebuffers go now; other contexts rebuild theirs in
    // their own context at their next frame (the generation changes).
    mFramebuffers.releaseCurrent();
    mOutputRenderbuffer.reset();
    clearStack();
    // A size of 0 marks that nothing is prepared, and pushRenderContext then returns without
    // making a target.
    mWidth = 0;
    mHeight = 0;
}

void AEOpenglMainFrameBuffer::clearStack()
{
    mNormalFramebuffer.reset();
    mRenderbufferStack.clear();
}

// Drops every open target without reading it back. The size, the output renderbuffer and the
// context's framebuffers stay, so the next frame of the same size needs no rebuild.
void AEOpenglMainFrameBuffer::abandonDrawing()
{
    if (mNormalFramebuffer) {
        // The texture target is unbound before its framebuffer is deleted.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        mNormalFramebuffer.reset();
    }
    clearStack();
}

// Frees everything, yet the object can be used again: the next prepare rebuilds the buffers and
// screenRender() its renderer.
void AEOpenglMainFrameBuffer::destory()
{
    unprepare();
    mFramebuffers.releaseAll();
    mScreenRender.reset();
    // Any set of framebuffers made before this point now counts as out of date.
    ++mGeneration;
}

TAMREL_END_NAMESPACE
