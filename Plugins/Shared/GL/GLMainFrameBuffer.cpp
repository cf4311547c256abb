/*
 * Gives the plug-in an off-screen target to draw a frame into and brings the result into a
 * renderbuffer ready for read-back. A frame runs prepare, beginDrawing, any pushes and pops in
 * between, then endDrawing. All stack levels share one framebuffer object per context, and a push
 * or pop swaps what is attached to it. Textures and renderbuffers are made on first need and kept
 * until unprepare, while a generation number tells a context that its own framebuffer objects are
 * out of date. A failed allocation throws, and abandonDrawing clears up after it.
 */
#include "GL/GLMainFrameBuffer.h"

#include <algorithm>
#include <cstdio>

#include "GL/GLContextManager.h"
#include "GL/GLUtilities.h"
#include "GL/GLAllocation.h"
#include "HostApi.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// An upper limit: with a GL_MAX_SAMPLES of 4 prepare settles on 4 samples, with one of 32 on 8.
const int kWantedSamples = 8;

} // namespace

GLMainFrameBuffer::GLMainFrameBuffer(FrameBufferForm form)
    : mForm(form), mScreenRender(new ScreenRender())
{
}

GLMainFrameBuffer::~GLMainFrameBuffer()
{
    if (IsPluginContextCurrent()) {
        destory();
        return;
    }
    // No context of the plug-in (unloaded without set-down): nothing is
    // deleted in another context; the objects go with the plug-in's contexts.
    mOutputRenderbuffer.abandon();
    for (RenderTarget& target : mTargets) {
        target.colour.abandon();
        target.colourTexture.abandon();
        target.depth.abandon();
        target.stencil.abandon();
    }
    mResolveTexture.abandon();
    mNormalFramebuffer.abandon();
    mInput.abandon();
    for (auto& layer : mLayers)
        layer.second->abandon();
    mTransparent.abandon();
}

InputTexture& GLMainFrameBuffer::layerTexture(int index)
{
    // operator[] adds an empty entry for a new index, filled just below. The texture object sits
    // behind a pointer, so the reference handed out stays good as other layers are added, until
    // destory clears the map.
    std::unique_ptr<InputTexture>& layer = mLayers[index];
    if (!layer)
        layer.reset(new InputTexture());
    return *layer;
}

GLuint GLMainFrameBuffer::transparentTexture()
{
    if (!mTransparent)
        mTransparent.reset(GLUtilities::TransparentTexture());
    return mTransparent.get();
}

GLMainFrameBuffer* GLMainFrameBuffer::mainFrameBuffer()
{
    // Made on first use and kept for the life of the plug-in; destroyed only
    // when the plug-in is unloaded (after set-down has freed its GL objects).
    static GLMainFrameBuffer kSharedMainFrameBuffer(kPluginFrameBufferForm);
    return &kSharedMainFrameBuffer;
}

// Keeps everything or rebuilds everything: there is no partial resize. The old size is freed
// before anything of the new one is allocated, and a size of zero or less ends with nothing
// prepared. Needs a context current, or framebuffers() throws.
void GLMainFrameBuffer::prepare(long width, long height, bool multisample, GLenum colourFormat)
{
    // A size whose multisampled target the driver refused is drawn
    // single-sampled rather than not at all.
    if (multisample && width == mRefusedWidth && height == mRefusedHeight && colourFormat == mRefusedFormat)
        multisample = false;
    // Comes after the downgrade above, so a refused size settles: an 8000 by 8000 frame asked for
    // multisampled again is turned to single-sampled, matches what is held and returns here. The
    // test of mWidth keeps the unprepared state from counting as a match.
    if (width == mWidth && height == mHeight && multisample == mMultisample && colourFormat == mColourFormat &&
        mWidth > 0)
        return;
    unprepare();
    if (width <= 0 || height <= 0)
        return;
    mWidth = width;
    mHeight = height;
    mMultisample = multisample;
    mColourFormat = colourFormat;
    mSamples = 0;
    if (mMultisample) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        mSamples = std::max(0, std::min(kWantedSamples, static_cast<int>(maxSamples)));
    }
    // Marks the framebuffer objects of other contexts as stale. Only the calling context's are
    // rebuilt at once, since a framebuffer object belongs to the context that made it.
    ++mGeneration;
    framebuffers();
    // The output renderbuffer is made by the first frame that reaches the
    // output pass: a frame whose render target cannot be allocated
    // allocates nothing else of its size.
}

void GLMainFrameBuffer::makeOutputRenderbuffer()
{
    mOutputRenderbuffer = MakeGLRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, mOutputRenderbuffer.get());
    // GL keeps an error flag until it is read, so old ones have to go before the storage call if
    // the check is to judge that call alone.
    GLAllocation::ForgetEarlierErrors();
    glRenderbufferStorage(GL_RENDERBUFFER, mColourFormat, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
    try {
        GLAllocation::CheckRenderbuffer("the output renderbuffer", mWidth, mHeight, 0);
    } catch (...) {
        // Left empty again, so that endDrawing finds no renderbuffer and the next frame tries
        // afresh instead of using one without storage.
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        mOutputRenderbuffer.reset();
        throw;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Finds the calling context's own set and renews it when needed. If a size change on one thread
// took mGeneration from 3 to 4, a context whose set says 3 gets new objects at its next call here.
// The test of `single` catches a context that has made none yet.
GLMainFrameBuffer::ContextFramebuffers& GLMainFrameBuffer::framebuffers()
{
    ContextFramebuffers* fbs = mFramebuffers.current();
    if (!fbs)
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);   // no context current
    if (fbs->generation != mGeneration || !fbs->single) {
        fbs->generation = mGeneration;
        fbs->single = MakeGLFramebuffer();
        fbs->resolve = MakeGLFramebuffer();
        if (mMultisample)
            fbs->multisample = MakeGLFramebuffer();
        else
            fbs->multisample.reset();
    }
    return *fbs;
}

GLuint GLMainFrameBuffer::targetFramebuffer()
{
    ContextFramebuffers& fbs = framebuffers();
    return mMultisample ? fbs.multisample.get() : fbs.single.get();
}

// The multisampled colour, the depth and the stencil buffers come through here and so get the same
// sample count; GL calls a framebuffer with differing counts incomplete.
void GLMainFrameBuffer::allocateRenderbuffer(GLRenderbuffer& renderbuffer, GLenum format, const char* what)
{
    renderbuffer = MakeGLRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer.get());
    const GLsizei width = static_cast<GLsizei>(mWidth);
    const GLsizei height = static_cast<GLsizei>(mHeight);
    GLAllocation::ForgetEarlierErrors();
    if (mMultisample)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, mSamples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    try {
        GLAllocation::CheckRenderbuffer(what, mWidth, mHeight, mMultisample ? mSamples : 0);
    } catch (...) {
        // The caller's handle is emptied, so its next push finds no buffer and allocates again.
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        renderbuffer.reset();
        throw;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Used for stack targets and texture targets alike. The depth bit does no harm where no depth
// buffer is attached, as GL ignores the clear of a missing buffer.
ClearBufferMask GLMainFrameBuffer::clearMask() const
{
    return isOlderForm() ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_COLOR_BUFFER_BIT;
}

void GLMainFrameBuffer::beginDrawing(bool depth, bool stencil)
{
    glDisable(GL_BLEND);
    if (mMultisample)
        glEnable(GL_MULTISAMPLE);
    // May fall back to a single-sampled target, so mMultisample can differ afterwards from the
    // value tested above; GL_MULTISAMPLE left on has no effect on such a target.
    pushRenderContext(depth, stencil);
    // The draw buffer is state of the bound framebuffer, so it is chosen
    // after the render target's framebuffer is bound.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
}

void GLMainFrameBuffer::beginDrawing()
{
    beginDrawing(false, false);
}

// Expects the target framebuffer bound to GL_FRAMEBUFFER and the level already on the stack. The
// StackEntry decides on depth and stencil, not the buffers themselves: these outlast a frame, so
// one may exist from an earlier push that this push did not ask for.
void GLMainFrameBuffer::attachTarget(size_t level)
{
    const RenderTarget& target = mTargets[level];
    const StackEntry& entry = mStack[level];
    if (mMultisample)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colour.get());
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colourTexture.get(), 0);
    // A target pushed without depth or stencil has none: nothing of an
    // earlier target stays attached.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              entry.depth ? target.depth.get() : 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              entry.stencil ? target.stencil.get() : 0);
}

// Attaching renderbuffer 0 empties an attachment point whatever it held, so this drops a colour
// texture too.
void GLMainFrameBuffer::detachTargets()
{
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
}

// Makes what the level lacks, then pushes, attaches and clears. Allocation comes before push_back,
// so a throw leaves no half-made level on the stack. Buffers are found by depth: a second push in
// any frame of this size reuses mTargets[1].
void GLMainFrameBuffer::pushRenderContext(bool depth, bool stencil)
{
    if (mWidth <= 0 || mHeight <= 0)
        return;   // nothing prepared to draw into
    const GLuint framebuffer = targetFramebuffer();
    const size_t level = mStack.size();
    if (mTargets.size() <= level)
        mTargets.resize(level + 1);
    // Taken after the resize, which may move the elements.
    RenderTarget& target = mTargets[level];
    if (mMultisample && !target.colour) {
        try {
            allocateRenderbuffer(target.colour, mColourFormat, "the multisampled render target");
        } catch (const GLAllocationFailure&) {
            // The fallback goes through prepare, which empties the stack. With lower levels open
            // that would lose their drawing, so only the first level may take it.
            if (level != 0)
                throw;
            // Too large to multisample: the frame goes on single-sampled.
            const long width = mWidth, height = mHeight;
            const GLenum format = mColourFormat;
            // One refused size is remembered, and a later refusal replaces it. unprepare leaves
            // the record alone, so it outlives the rebuild below.
            mRefusedWidth = width;
            mRefusedHeight = height;
            mRefusedFormat = format;
            prepare(width, height, false, format);
            // Starts over and cannot come back here, as mMultisample is now false. `target` and
            // `framebuffer` belong to the build just freed, hence the return straight after.
            pushRenderContext(depth, stencil);
            return;
        }
    }
    if (!mMultisample && !target.colourTexture)
        target.colourTexture.reset(createTexture(static_cast<int>(mWidth), static_cast<int>(mHeight), mColourFormat,
                                                 GL_LINEAR, false, "the render target"));
    if (stencil && !target.stencil)
        allocateRenderbuffer(target.stencil, GL_STENCIL_INDEX8, "the stencil buffer");
    const bool withDepth = depth && isOlderForm();
    if (withDepth && !target.depth)
        allocateRenderbuffer(target.depth, GL_DEPTH_COMPONENT24, "the depth buffer");

    StackEntry entry;
    entry.depth = withDepth;
    entry.stencil = stencil;
    mStack.push_back(entry);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    attachTarget(level);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (isOlderForm() && mMultisample) {
            std::printf("framebuffer incomplete:%d\n", static_cast<int>(framebuffer));
            std::fflush(stdout);
        }
        // Taken off before CheckFramebuffer, so that if it throws the stack lists no level that
        // cannot be drawn into.
        mStack.pop_back();
        GLAllocation::CheckFramebuffer(mMultisample ? "the multisampled render target" : "the render target", mWidth,
                                       mHeight);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // glClear leaves the depth buffer untouched while the depth mask is off, as a renderer may
    // have left it.
    if (isOlderForm())
        glDepthMask(GL_TRUE);
    glClear(clearMask());
}

// Returns to the level below by attaching its buffers again, uncleared, so its drawing goes on.
// With none below it detaches, so that the popped texture can be sampled without being attached to
// the bound framebuffer.
void GLMainFrameBuffer::popTop()
{
    mStack.pop_back();
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer());
    if (!mStack.empty())
        attachTarget(mStack.size() - 1);
    else
        detachTargets();
}

GLuint GLMainFrameBuffer::popRenderContext()
{
    if (mStack.empty())
        return 0;
    // Held by a GLTexture so that it is freed if a later step throws; release() then hands it to
    // the caller.
    GLTexture texture(createRenderTexture(false));
    blitInto(targetFramebuffer(), texture.get());
    popTop();
    return texture.release();
}

// With a multisampled source this blit is the resolve, for which GL allows neither scaling nor a
// change of format: `texture` must have the frame's size and format. The read and draw bindings
// are left changed, and popTop sets them again.
void GLMainFrameBuffer::blitInto(GLuint readFramebuffer, GLuint texture)
{
    const GLsizei width = static_cast<GLsizei>(mWidth);
    const GLsizei height = static_cast<GLsizei>(mHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers().resolve.get());
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The resolve framebuffer is kept, so it must not hold on to a texture that the caller may
    // sample or delete.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

// Needs a level on the stack, as size() - 1 would wrap round on an empty one; endDrawing tests for
// that. A single-sampled level is returned without a copy. Either texture stays owned here, unlike
// the one popRenderContext gives away.
GLuint GLMainFrameBuffer::resolveTop()
{
    const size_t level = mStack.size() - 1;
    GLuint texture = mTargets[level].colourTexture.get();
    if (mMultisample) {
        if (!mResolveTexture)
            mResolveTexture.reset(createTexture(static_cast<int>(mWidth), static_cast<int>(mHeight), mColourFormat,
                                                GL_LINEAR, false, "the resolve texture"));
        blitInto(framebuffers().multisample.get(), mResolveTexture.get());
        texture = mResolveTexture.get();
    }
    popTop();
    return texture;
}

// `size` is that of the chosen level, not of the whole texture: level 1 of a 1920 by 1080 texture
// takes 960 by 540.
void GLMainFrameBuffer::pushNormalRenderContext(GLuint texture, const Vec2& size, int level)
{
    openTextureTarget(texture, level);
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
}

// Leaves the viewport as it is, so it suits a texture of the size already being drawn.
void GLMainFrameBuffer::pushNormalRenderContext(GLuint texture)
{
    openTextureTarget(texture, 0);
}

void GLMainFrameBuffer::openTextureTarget(GLuint texture, int level)
{
    // Replaces the framebuffer of a texture target still open, which is why these do not nest. The
    // stack's framebuffer keeps its attachments meanwhile.
    mNormalFramebuffer = MakeGLFramebuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, mNormalFramebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(clearMask());
}

void GLMainFrameBuffer::popNormalRenderContext()
{
    if (mNormalFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, mNormalFramebuffer.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mNormalFramebuffer.reset();
    // With no frame open there is no target to go back to: framebuffer 0 stays bound and the
    // viewport is not touched.
    if (mStack.empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer());
    attachTarget(mStack.size() - 1);
    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, drawBuffers);
    glViewport(0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
}

ScreenRender* GLMainFrameBuffer::screenRender()
{
    if (!mScreenRender)
        mScreenRender.reset(new ScreenRender());
    return mScreenRender.get();
}

void GLMainFrameBuffer::endDrawing(float multiplier16bit)
{
    // A texture target left open by a renderer ends here.
    mNormalFramebuffer.reset();
    if (mStack.empty())
        return;
    // Allocated while the frame is still on the stack, so a refusal throws before anything is
    // resolved or popped.
    if (!mOutputRenderbuffer)
        makeOutputRenderbuffer();
    const GLuint texture = resolveTop();
    ContextFramebuffers& fbs = framebuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, fbs.single.get());
    // In a single-sampled frame this same framebuffer carried the render target. It is emptied
    // first, so that the output pass does not sample a texture it is attached to and no depth or
    // stencil buffer stays on.
    detachTargets();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mOutputRenderbuffer.get());
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDisable(GL_BLEND);
    glDisable(GL_MULTISAMPLE);
    // The output pass covers the whole frame whatever a renderer left set.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    // The clear below obeys the colour mask and the scissor box as drawing does, so both are set
    // before it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    screenRender()->draw(texture, multiplier16bit);
}

namespace {

// The framebuffer bindings and clear state a texture clear changes, put back
// afterwards: renderers make scratch textures in the middle of their passes.
class SavedClearState {
public:
    SavedClearState()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &mDraw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &mRead);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, mClear);
        glGetBooleanv(GL_COLOR_WRITEMASK, mMask);
        mScissor = glIsEnabled(GL_SCISSOR_TEST);
        mDiscard = glIsEnabled(GL_RASTERIZER_DISCARD);
    }
    ~SavedClearState()
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(mDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(mRead));
        glClearColor(mClear[0], mClear[1], mClear[2], mClear[3]);
        glColorMask(mMask[0], mMask[1], mMask[2], mMask[3]);
        // Only switches back on: ClearTexture turns both off, so one that was off before needs
        // nothing.
        if (mScissor == GL_TRUE)
            glEnable(GL_SCISSOR_TEST);
        if (mDiscard == GL_TRUE)
            glEnable(GL_RASTERIZER_DISCARD);
    }
    SavedClearState(const SavedClearState&) = delete;
    SavedClearState& operator=(const SavedClearState&) = delete;

private:
    GLint mDraw = 0, mRead = 0;
    GLfloat mClear[4] = {0, 0, 0, 0};
    GLboolean mMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean mScissor = GL_FALSE, mDiscard = GL_FALSE;
};

// Clears level 0 of `texture` to transparent black through a framebuffer of
// its own (no zero-filled block on the CPU).
void ClearTexture(GLuint texture)
{
    // Declared before the framebuffer and so destroyed after it: deleting a bound framebuffer
    // turns the binding to 0, and the saved bindings are then put back.
    SavedClearState saved;
    GLFramebuffer framebuffer = MakeGLFramebuffer();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer.get());
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // A clear is cut to the scissor box, skips masked channels and is dropped under rasteriser
    // discard, so all three must be out of the way for the whole level to become zero.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_RASTERIZER_DISCARD);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

} // namespace

GLuint GLMainFrameBuffer::createTexture(int width, int height, GLenum internalFormat, GLenum filter,
                                        bool mipmap, const char* what)
{
    // A negative size counts as 0. An empty size still yields a texture name, but skips the check
    // and the clear, as there is no texel to test or fill.
    width = std::max(0, width);
    height = std::max(0, height);
    GLTexture texture = MakeGLTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(mipmap ? GL_LINEAR_MIPMAP_LINEAR : filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_CLAMP_TO_EDGE));
    GLAllocation::ForgetEarlierErrors();
    // With no pixels passed, GL_RGBA and GL_UNSIGNED_BYTE need only be a valid pair;
    // internalFormat alone decides the storage, for GL_RGBA32F as well.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    if (width > 0 && height > 0) {
        try {
            GLAllocation::CheckTexture(what, width, height);
        } catch (...) {
            glBindTexture(GL_TEXTURE_2D, 0);
            throw;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        ClearTexture(texture.get());
        // Follows the clear, so that the smaller levels are built from zeros and not from
        // undefined texels.
        if (mipmap) {
            glBindTexture(GL_TEXTURE_2D, texture.get());
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }
    // The active unit's 2D binding ends as 0, not as it was: a renderer in the middle of a pass
    // has to bind its own texture again.
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture.release();
}

GLuint GLMainFrameBuffer::createRenderTexture(bool mipmap)
{
    return createTexture(static_cast<int>(mWidth), static_cast<int>(mHeight), mColourFormat, GL_LINEAR, mipmap,
                         "a scratch texture");
}

GLuint GLMainFrameBuffer::createRenderTexture(const Vec2& size, bool mipmap)
{
    // Fractions are cut off: 127.9 by 64.5 gives 127 by 64.
    return createTexture(static_cast<int>(size.x), static_cast<int>(size.y), mColourFormat, GL_LINEAR, mipmap,
                         "a scratch texture");
}

GLuint GLMainFrameBuffer::createFloatRenderTexture(bool linear, bool mipmap)
{
    return createTexture(static_cast<int>(mWidth), static_cast<int>(mHeight), GL_RGBA32F,
                         linear ? GL_LINEAR : GL_NEAREST, mipmap, "a float scratch texture");
}

GLuint GLMainFrameBuffer::createFloatRenderTexture(const Vec2& size, bool linear, bool mipmap)
{
    return createTexture(static_cast<int>(size.x), static_cast<int>(size.y), GL_RGBA32F,
                         linear ? GL_LINEAR : GL_NEAREST, mipmap, "a float scratch texture");
}

void GLMainFrameBuffer::unprepare()
{
    // Read before the size is zeroed. The first prepare, with nothing held, thus leaves the render
    // contexts of other threads alone.
    const bool held = mWidth > 0;
    // This context's framebuffers go now; other contexts rebuild theirs in
    // their own context at their next frame (the generation changes).
    mFramebuffers.releaseCurrent();
    mOutputRenderbuffer.reset();
    clearStack();
    mTargets.clear();
    mResolveTexture.reset();
    // A width of 0 is the mark for nothing prepared, which prepare and pushRenderContext test.
    mWidth = 0;
    mHeight = 0;
    // The driver frees the old size only once no live context still holds
    // it; an idle thread's render context would until its thread renders
    // again or ends.
    if (held)
        GLContextManager::releaseIdleRenderContexts();
}

void GLMainFrameBuffer::clearStack()
{
    mNormalFramebuffer.reset();
    mStack.clear();
}

// The size and mTargets stay, so a prepare with the same arguments rebuilds nothing, and the next
// push clears what the failed frame had drawn.
void GLMainFrameBuffer::abandonDrawing()
{
    if (mNormalFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        mNormalFramebuffer.reset();
    }
    clearStack();
}

void GLMainFrameBuffer::destory()
{
    unprepare();
    mInput.release();
    for (auto& layer : mLayers)
        layer.second->release();
    mLayers.clear();
    mTransparent.reset();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<float>().swap(mReadBackScratch);
    // unprepare has dealt with the calling context's framebuffers only; those of the other
    // contexts go here.
    mFramebuffers.releaseAll();
    mScreenRender.reset();
    ++mGeneration;
}

TAMREL_END_NAMESPACE
