#pragma once

#include <glbinding/gl33core/gl.h>

#include <map>
#include <memory>
#include <vector>

#include "GL/GLObjects.h"
#include "GL/InputTexture.h"
#include "GL/PerContext.h"
#include "GL/ScreenRender.h"
#include "Math/Vec2.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// The two forms of the frame buffer. They differ in four points:
//
//                         Older                         Newer
//   opening a frame       beginDrawing(depth, stencil)  beginDrawing()
//   depth request         24-bit depth renderbuffer     ignored
//   after each push       prints "framebuffer incomplete:%d" when the
//                         multisampled framebuffer is incomplete   (nothing)
//   clears                colour and depth              colour only
//
// A plug-in chooses its form at build time: the older form with the compile
// definition TAMREL_OLDER_FRAMEBUFFER, e.g.
//     tamrel_add_plugin(Alvora EFFECT ChromaKey SOURCES ... DEFINITIONS TAMREL_OLDER_FRAMEBUFFER)
// and the newer form without it. mainFrameBuffer() is made in that form.
// Both overloads of beginDrawing exist in both forms; the newer form ignores
// the depth request, as its plug-ins never ask for one.
enum class FrameBufferForm { Older, Newer };

#if defined(TAMREL_OLDER_FRAMEBUFFER)
constexpr FrameBufferForm kPluginFrameBufferForm = FrameBufferForm::Older;
#else
constexpr FrameBufferForm kPluginFrameBufferForm = FrameBufferForm::Newer;
#endif

// The plug-in's off-screen frame buffer: sized to the input once per size,
// it gives each frame an RGBA render target of the frame's depth
// (premultiplied colour; RGBA8 for 8-bit frames, RGBA16 for 16-bit, RGBA32F
// for float), multisampled or not as `prepare` asked, lets renderers draw
// into textures in between, hands out zero-filled scratch textures, and at
// the end of the frame runs the output pass from the render target (resolved
// first when multisampled) into the output renderbuffer, which the read-back
// reads.
//
// Everything of the frame size is kept between frames and made again only
// when the size, the depth or the multisample choice changes (other
// threads' idle render contexts are then destroyed, so that none keeps the
// old size alive; see GLContextManager): the render
// targets (one per stack level, with their depth and stencil buffers once
// asked for), the resolve texture, the output renderbuffer, the input
// texture and the float read-back buffer. A single-sampled render target is
// a texture that the output pass reads directly; a multisampled one is
// resolved into the kept resolve texture. Every allocation is checked: one the driver cannot
// make throws GLAllocationFailure (GL/GLAllocation.h).
//
// Renderbuffers and textures are shared by the plug-in's contexts; the
// framebuffer objects are kept per context, so frames may come on any host
// thread's render context. Multisampling uses min(8, GL_MAX_SAMPLES) samples.
class GLMainFrameBuffer {
public:
    explicit GLMainFrameBuffer(FrameBufferForm form = kPluginFrameBufferForm);
    // Frees the GL objects when a context is current (tests make their own
    // frame buffers; the plug-in's singleton is never deleted).
    ~GLMainFrameBuffer();

    GLMainFrameBuffer(const GLMainFrameBuffer&) = delete;
    GLMainFrameBuffer& operator=(const GLMainFrameBuffer&) = delete;

    // The process-wide frame buffer, in the plug-in's form.
    static GLMainFrameBuffer* mainFrameBuffer();

    // Sizes the frame; the same size, choice and format again changes
    // nothing. A size whose multisampled render target the driver could not
    // allocate is drawn single-sampled from then on.
    // `multisample` false: full-frame effects, whose only geometry edge is
    // the quad's diagonal, draw into a single-sampled target.
    // `colourFormat`: the internal format of the render targets, the resolve
    // texture, the output renderbuffer and the render textures, so a deep
    // frame keeps its precision up to the read-back.
    void prepare(long width, long height, bool multisample, gl::GLenum colourFormat = gl::GL_RGBA8);

    // Opens a frame: pushes the render target, viewport the frame size,
    // blending off, multisampling on.
    void beginDrawing(bool depth, bool stencil);
    void beginDrawing();

    void pushRenderContext(bool depth, bool stencil);
    // Resolves the top render target into a new texture of the frame's
    // format (the caller's) and pops it; 0 when the stack is empty.
    gl::GLuint popRenderContext();

    // Renders into a texture level until popNormalRenderContext; targets do
    // not nest. The viewport becomes `size`.
    void pushNormalRenderContext(gl::GLuint texture, const Vec2& size, int level);
    void pushNormalRenderContext(gl::GLuint texture);
    // Back to the render target, viewport the frame size.
    void popNormalRenderContext();

    // Closes the frame with the output pass into the output renderbuffer,
    // whose framebuffer stays bound for the read-back.
    void endDrawing(float multiplier16bit);

    // Zero-filled textures of the frame size or of `size`, owned by the
    // caller: render textures in the frame's format, float ones RGBA32F.
    // Cleared on the GPU (the bound framebuffer and clear state are left as
    // they were).
    gl::GLuint createRenderTexture(bool mipmap);
    gl::GLuint createRenderTexture(const Vec2& size, bool mipmap);
    gl::GLuint createFloatRenderTexture(bool linear, bool mipmap);
    gl::GLuint createFloatRenderTexture(const Vec2& size, bool linear, bool mipmap);

    // Frees the size-dependent objects and the stack.
    void unprepare();
    // Empties the stack; the render targets stay for the next frame.
    void clearStack();
    // Frees everything at set-down. A later prepare builds afresh.
    void destory();

    // Drops a frame that failed between beginDrawing and endDrawing: frees
    // its render targets and any texture target, so that the next frame
    // starts clean.
    void abandonDrawing();

    unsigned short width() const { return static_cast<unsigned short>(mWidth); }
    unsigned short height() const { return static_cast<unsigned short>(mHeight); }

    FrameBufferForm form() const { return mForm; }
    bool isOlderForm() const { return mForm == FrameBufferForm::Older; }
    int samples() const { return mSamples; }
    bool multisample() const { return mMultisample; }
    gl::GLenum colourFormat() const { return mColourFormat; }
    size_t stackDepth() const { return mStack.size(); }

    // The frame's input texture, kept between frames (the road fills it).
    InputTexture& inputTexture() { return mInput; }
    // The texture of layer parameter `index`, kept between frames like the
    // input texture (made again only when that layer's size changes).
    InputTexture& layerTexture(int index);
    // One transparent texel, kept: what a layer parameter with no layer
    // reads as. Owned here; callers do not delete it.
    gl::GLuint transparentTexture();
    // The float read-back buffer, kept between frames.
    std::vector<float>& readBackScratch() { return mReadBackScratch; }
    gl::GLuint outputRenderbuffer() const { return mOutputRenderbuffer.get(); }

private:
    // One level of the render-target stack, kept for the frame size.
    struct RenderTarget {
        GLRenderbuffer colour;     // multisampled
        GLTexture colourTexture;   // single-sampled: drawn into, then read by the output pass
        GLRenderbuffer depth;
        GLRenderbuffer stencil;
    };
    // What the pushed level uses.
    struct StackEntry {
        bool depth = false;
        bool stencil = false;
    };

    // The framebuffer objects of one context, rebuilt when the frame size
    // changed since they were made.
    struct ContextFramebuffers {
        GLFramebuffer resolve;
        GLFramebuffer single;
        GLFramebuffer multisample;
        unsigned generation = 0;
        void abandon()
        {
            resolve.abandon();
            single.abandon();
            multisample.abandon();
        }
    };

    ContextFramebuffers& framebuffers();
    void openTextureTarget(gl::GLuint texture, int level);
    gl::GLuint targetFramebuffer();
    void allocateRenderbuffer(GLRenderbuffer& renderbuffer, gl::GLenum format, const char* what);
    void attachTarget(size_t level);
    void detachTargets();
    gl::GLuint resolveTop();
    // Copies the frame-sized colour of `readFramebuffer` into `texture`
    // through this context's resolve framebuffer.
    void blitInto(gl::GLuint readFramebuffer, gl::GLuint texture);
    void makeOutputRenderbuffer();
    void popTop();
    gl::GLuint createTexture(int width, int height, gl::GLenum internalFormat, gl::GLenum filter, bool mipmap,
                             const char* what);
    gl::ClearBufferMask clearMask() const;
    ScreenRender* screenRender();

    FrameBufferForm mForm;
    bool mMultisample = true;
    int mSamples = 0;
    long mWidth = 0;
    long mHeight = 0;
    long mRefusedWidth = 0;    // the size whose multisampled target the driver refused
    long mRefusedHeight = 0;
    gl::GLenum mRefusedFormat = gl::GL_NONE;
    gl::GLenum mColourFormat = gl::GL_RGBA8;
    unsigned mGeneration = 0;   // changes with every build of the size-dependent objects
    GLRenderbuffer mOutputRenderbuffer;
    std::vector<RenderTarget> mTargets;   // by stack level, kept for the size
    std::vector<StackEntry> mStack;
    GLTexture mResolveTexture;            // multisampled frames resolve into it
    InputTexture mInput;
    std::map<int, std::unique_ptr<InputTexture>> mLayers;   // by parameter index
    GLTexture mTransparent;
    std::vector<float> mReadBackScratch;
    GLFramebuffer mNormalFramebuffer;   // the texture target between push and pop
    PerContext<ContextFramebuffers> mFramebuffers;
    std::unique_ptr<ScreenRender> mScreenRender;
};

TAMREL_END_NAMESPACE
