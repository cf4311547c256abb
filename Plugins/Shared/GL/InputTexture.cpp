/*
 * Turns each host frame into a texture that effects can sample, and keeps its GL objects from one
 * frame to the next. A call to upload checks the world, lets prepareTextures reuse or remake the
 * textures, then fills them. Float pixels pass through a packed buffer, while 8- and 16-bit pixels
 * go to the staging texture, which convert draws into the float one. The kept size and format
 * describe the textures held, so they change or are cleared together with them. Whether a context
 * is current decides between release and abandon at the end.
 */
#include "GL/InputTexture.h"

#include <cstring>

#include "GL/GLUtilities.h"
#include "GL/FullFramePass.h"
#include "GL/GLAllocation.h"
#include "GL/UnpackRows.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// texelFetch of a normalised texture gives value / (2^bits - 1); scaling the
// raw value by the float reciprocal is what the driver's CPU conversion
// computes, so the RGBA32F texture holds the very same floats.
const char* kConvertSource = R"(#version 330
uniform sampler2D staging;
uniform float scale;
uniform float steps;
out vec4 colourOut;
void main()
{
    vec4 raw = floor(texelFetch(staging, ivec2(gl_FragCoord.xy), 0) * steps + 0.5);
    colourOut = raw * scale;
}
)";

// Acts on the texture bound to the active unit. The default minifying filter expects mipmaps, and
// only level 0 is ever filled, so without GL_LINEAR the texture would be incomplete and sample as
// black.
void SetLinearClamped()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_CLAMP_TO_EDGE));
}

// The GL state the conversion pass changes, put back when it ends.
class SavedPassState {
public:
    // The active unit is read before unit 0 is selected, since the 2D binding query answers for
    // the active unit only. Unit 0 is still active when the constructor ends.
    SavedPassState()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &mDrawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &mReadFramebuffer);
        glGetIntegerv(GL_VIEWPORT, mViewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &mProgram);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &mVertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &mArrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &mActiveTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &mTexture0);
        glGetBooleanv(GL_COLOR_WRITEMASK, mColourMask);
        mBlend = glIsEnabled(GL_BLEND);
        mDepthTest = glIsEnabled(GL_DEPTH_TEST);
        mScissorTest = glIsEnabled(GL_SCISSOR_TEST);
        mCullFace = glIsEnabled(GL_CULL_FACE);
        mStencilTest = glIsEnabled(GL_STENCIL_TEST);
    }
    // Runs on a throw out of convert as well. Unit 0 gets its texture back first, and only then is
    // the caller's unit made active again; the other order would bind the saved texture to the
    // wrong unit.
    ~SavedPassState()
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(mDrawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(mReadFramebuffer));
        glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
        glUseProgram(static_cast<GLuint>(mProgram));
        glBindVertexArray(static_cast<GLuint>(mVertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(mArrayBuffer));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mTexture0));
        glActiveTexture(static_cast<GLenum>(mActiveTexture));
        glColorMask(mColourMask[0], mColourMask[1], mColourMask[2], mColourMask[3]);
        Set(GL_BLEND, mBlend);
        Set(GL_DEPTH_TEST, mDepthTest);
        Set(GL_SCISSOR_TEST, mScissorTest);
        Set(GL_CULL_FACE, mCullFace);
        Set(GL_STENCIL_TEST, mStencilTest);
    }
    SavedPassState(const SavedPassState&) = delete;
    SavedPassState& operator=(const SavedPassState&) = delete;

private:
    static void Set(GLenum capability, GLboolean on)
    {
        if (on == GL_TRUE)
            glEnable(capability);
        else
            glDisable(capability);
    }

    GLint mDrawFramebuffer = 0, mReadFramebuffer = 0, mProgram = 0, mVertexArray = 0, mArrayBuffer = 0;
    GLint mActiveTexture = 0, mTexture0 = 0;
    GLint mViewport[4] = {0, 0, 0, 0};
    GLboolean mColourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean mBlend = GL_FALSE, mDepthTest = GL_FALSE, mScissorTest = GL_FALSE, mCullFace = GL_FALSE,
              mStencilTest = GL_FALSE;
};

} // namespace

InputTexture::InputTexture() = default;

InputTexture::~InputTexture()
{
    // Deleting GL names needs a context they belong to; without one the names are only forgotten.
    if (IsPluginContextCurrent())
        release();
    else
        abandon();
}

void InputTexture::release()
{
    // Needs the context current: resetting mConvert runs the OpenglShader destructor, which
    // deletes its program only in that case.
    mStaging.reset();
    mTexture.reset();
    mConvert.reset();
    mQuad.reset();
    forgetFrame();
}

void InputTexture::abandon()
{
    mStaging.abandon();
    mTexture.abandon();
    mConvert.reset();   // forgets its program only when no context is current
    if (mQuad)
        mQuad.reset();
    forgetFrame();
}

void InputTexture::forgetFrame()
{
    mFramebuffers.releaseAll();
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity,
    // which for a large float frame is considerable.
    std::vector<float>().swap(mFloatPixels);
    // upload refuses zero sizes, so no later frame can match these values and the textures are
    // made anew.
    mWidth = mHeight = 0;
    mFormat = 0;
    mHasFloatTexture = false;
}

void InputTexture::prepareTextures(long width, long height, int format)
{
    // Either texture is enough for a match. A frame size whose float texture failed therefore
    // keeps running on its staging texture, and the float allocation is not tried again until the
    // size or format changes.
    if (width == mWidth && height == mHeight && format == mFormat && (mTexture || mStaging))
        return;
    mStaging.reset();
    mTexture.reset();
    std::vector<float>().swap(mFloatPixels);
    mHasFloatTexture = false;
    mWidth = width;
    mHeight = height;
    mFormat = format;
    const GLsizei w = static_cast<GLsizei>(width);
    const GLsizei h = static_cast<GLsizei>(height);

    if (format != PF_PixelFormat_ARGB128) {
        const bool sixteen = format == PF_PixelFormat_ARGB64;
        mStaging = MakeGLTexture();
        glBindTexture(GL_TEXTURE_2D, mStaging.get());
        SetLinearClamped();
        // GL keeps an error flagged until it is read, so older ones are dropped before the
        // allocation that CheckTexture is to judge.
        GLAllocation::ForgetEarlierErrors();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(sixteen ? GL_RGBA16 : GL_RGBA8), w, h, 0, GL_RGBA,
                     sixteen ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE, nullptr);
        try {
            GLAllocation::CheckTexture("the input texture", width, height);
        } catch (...) {
            glBindTexture(GL_TEXTURE_2D, 0);
            mStaging.reset();
            // With the size cleared, the next upload starts from nothing instead of matching a
            // frame that was never allocated.
            mWidth = mHeight = 0;
            throw;
        }
    }
    mTexture = MakeGLTexture();
    glBindTexture(GL_TEXTURE_2D, mTexture.get());
    SetLinearClamped();
    GLAllocation::ForgetEarlierErrors();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA32F), w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
    try {
        GLAllocation::CheckTexture("the float input texture", width, height);
        // upload reads this flag to choose between running convert and handing out the staging
        // texture.
        mHasFloatTexture = true;
    } catch (const GLAllocationFailure&) {
        mTexture.reset();
        if (!mStaging) {
            glBindTexture(GL_TEXTURE_2D, 0);
            mWidth = mHeight = 0;
            throw;   // float input has nothing else to go into
        }
        // Too large for a float texture: the effects sample the staging texture.
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// All checks come before prepareTextures, so a rejected world leaves the kept textures and their
// size untouched.
GLuint InputTexture::upload(int format, PF_LayerDef* world, PF_InData* in_data)
{
    PixelFormatInfo info;
    if (!GLUtilities::DescribeFormat(format, info))
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
    if (!GLUtilities::IsUsableWorld(world, info.bytesPerPixel) || world->width == 0 || world->height == 0)
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
    if (!GLUtilities::FitsGLLimits(world->width, world->height))
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);

    prepareTextures(world->width, world->height, format);
    if (format == PF_PixelFormat_ARGB128)
        return uploadFloat(world, in_data);

    unsigned char* first = GLUtilities::FirstPixel(in_data, world, format);
    const GLenum type = format == PF_PixelFormat_ARGB64 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
    glBindTexture(GL_TEXTURE_2D, mStaging.get());
    // Set again for each frame, because the texture is kept and an effect may have changed its
    // sampling parameters since the last upload.
    SetLinearClamped();
    // GL counts the row length in pixels, so one call can skip the padding only if it is whole
    // pixels. With 4-byte pixels, 416 row bytes give a length of 104, even for a width of 100;
    // with 8-byte pixels, 420 row bytes leave a remainder of 4 and take the other branch.
    if (world->rowbytes % static_cast<long>(info.bytesPerPixel) == 0) {
        UnpackRows rows(static_cast<GLint>(world->rowbytes / static_cast<long>(info.bytesPerPixel)), 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight), GL_RGBA,
                        type, first);
    } else {
        // Rows not a whole number of pixels apart: one row at a time.
        UnpackRows rows(0, 1);
        for (long r = 0; r < mHeight; ++r)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(r), static_cast<GLsizei>(mWidth), 1, GL_RGBA, type,
                            first + static_cast<ptrdiff_t>(r) * world->rowbytes);
    }
    // SavedPassState is built later, inside convert, so it does not bring back what the active
    // unit had bound before upload.
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!mHasFloatTexture)
        return mStaging.get();
    convert();
    return mTexture.get();
}

// CopyFloatWorldIn fills the kept buffer, which is then sent with a row length of exactly mWidth
// pixels, whatever the spacing of the host's rows.
GLuint InputTexture::uploadFloat(PF_LayerDef* world, PF_InData* in_data)
{
    GLUtilities::SizeFloatBuffer(mFloatPixels, mWidth, mHeight, "the float input buffer");
    GLUtilities::CopyFloatWorldIn(in_data, world, mWidth, mHeight, mFloatPixels.data());
    glBindTexture(GL_TEXTURE_2D, mTexture.get());
    SetLinearClamped();
    {
        UnpackRows rows(static_cast<GLint>(mWidth), 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight), GL_RGBA,
                        GL_FLOAT, mFloatPixels.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return mTexture.get();
}

// Draws the staging texture over the whole of mTexture, one fragment per texel. Shader, quad and
// framebuffer are made on first use and kept.
void InputTexture::convert()
{
    if (!mConvert) {
        mConvert.reset(new OpenglShader(FullFramePass::vertexSource(), kConvertSource));
        mConvert->addAttributeBinding("position", 0);
        mConvert->addAttributeBinding("input_uv", 1);
    }
    if (!mQuad)
        mQuad.reset(new FullFrameQuad());
    // Framebuffer objects are not shared between contexts, unlike textures and programs, so each
    // context needs its own.
    GLFramebuffer* framebuffer = mFramebuffers.current();
    if (!framebuffer)
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);   // no context current
    // Must precede the first bind below; its destructor restores the state even when
    // CheckFramebuffer throws.
    SavedPassState saved;
    if (!*framebuffer)
        *framebuffer = MakeGLFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture.get(), 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    GLAllocation::CheckFramebuffer("the float input texture", mWidth, mHeight);
    glViewport(0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
    // Any of these tests could drop or alter fragments, and blending would mix in the texture's
    // old contents; each texel has to be written exactly as computed.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    const bool sixteen = mFormat == PF_PixelFormat_ARGB64;
    // Undoes the normalisation: an 8-bit 128 is fetched as about 0.50196, times 255 plus 0.5 is
    // about 128.5, floor gives 128, and the scale makes it 128 * (1/255). The rounding removes
    // small errors of the fetch.
    const float steps = sixteen ? 65535.0f : 255.0f;
    // Comes before the setters, which need a built program and write to the one in use.
    mConvert->useProgram();
    // Unit 0 is the one whose binding SavedPassState recorded.
    mConvert->setUniformTexture("staging", GL_TEXTURE_2D, mStaging.get(), 0);
    mConvert->setUniform1f("steps", steps);
    mConvert->setUniform1f("scale", 1.0f / steps);
    mQuad->draw();
    // Detached while the framebuffer is still bound, so that the effects never sample a texture
    // attached to the framebuffer they might draw with, and a later deletion really frees it.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

TAMREL_END_NAMESPACE
