#pragma once
// The frame's input texture, kept between frames: made again only when the
// size or the pixel format changes.
//
// 8- and 16-bit worlds go up as they are into a normalised staging texture
// (RGBA8 or RGBA16, a plain copy for the driver), and one full-frame pass
// turns that into the RGBA32F texture the effects sample: the same values
// the driver's own conversion of GL_UNSIGNED_BYTE or GL_UNSIGNED_SHORT data
// into an RGBA32F texture gives, made on the GPU instead of on the CPU. Float
// worlds go straight into the RGBA32F texture through a kept packed buffer.
// When the RGBA32F texture cannot be allocated (a frame too large for the
// driver), the staging texture is what the effects sample.
//
// Host pixels go up unswizzled (texture red = host alpha), rows unflipped.
// The GL state the conversion pass touches is put back afterwards, so the
// upload may come anywhere in a frame.

#include <glbinding/gl33core/gl.h>

#include <memory>
#include <vector>

#include "GL/FullFrameQuad.h"
#include "GL/GLObjects.h"
#include "GL/OpenglShader.h"
#include "GL/PerContext.h"
#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

class InputTexture {
public:
    InputTexture();
    ~InputTexture();

    InputTexture(const InputTexture&) = delete;
    InputTexture& operator=(const InputTexture&) = delete;

    // Fills the kept texture with `world` and returns its name; the texture
    // stays this object's (the caller does not delete it). Throws as
    // GLUtilities::UploadTexture does, and GLAllocationFailure when a
    // texture cannot be allocated at all.
    gl::GLuint upload(int format, PF_LayerDef* world, PF_InData* in_data);

    // Frees every GL object and the packed buffer (a context of the
    // plug-in current).
    void release();
    // Forgets the GL objects without a GL call (no context of the plug-in).
    void abandon();

private:
    void prepareTextures(long width, long height, int format);
    void convert();
    gl::GLuint uploadFloat(PF_LayerDef* world, PF_InData* in_data);
    // What release and abandon both drop once the textures are dealt with.
    void forgetFrame();

    long mWidth = 0;
    long mHeight = 0;
    int mFormat = 0;
    bool mHasFloatTexture = false;
    GLTexture mStaging;   // RGBA8 or RGBA16: the host's bytes
    GLTexture mTexture;   // RGBA32F: what the effects sample
    std::vector<float> mFloatPixels;
    std::unique_ptr<OpenglShader> mConvert;
    std::unique_ptr<FullFrameQuad> mQuad;
    PerContext<GLFramebuffer> mFramebuffers;
};

TAMREL_END_NAMESPACE
