#pragma once

#include <glbinding/gl33core/gl.h>

#include <string>
#include <vector>

#include "HostApi.h"
#include "TamrelNamespace.h"

TAMREL_BEGIN_NAMESPACE

// How one host pixel format travels to and from OpenGL.
struct PixelFormatInfo {
    int format = PF_PixelFormat_ARGB32;
    unsigned long bytesPerPixel = 4;
    gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
    float multiplier16bit = 1.0f;   // 65535/32768 for 16-bit: host 16-bit channels end at 32768
    gl::GLenum targetFormat = gl::GL_RGBA8;   // the render targets that keep the depth
};

// Moves pixels between host worlds and OpenGL. Host pixels go up unswizzled
// (texture red = host alpha) and rows are never flipped: host row 0 is
// texture row 0 and is read back into output row 0.
class GLUtilities {
public:
    GLUtilities() = delete;

    // A new RGBA32F texture (linear, clamped to edge) holding `world`; the
    // caller owns it. The three references are outputs. `output` is not used.
    // Throws 516 for an unhandled format or a world that cannot be read (null
    // data, rows shorter than the width, larger than GL allows) before any GL
    // work; 13 for a missing suite; the host's error of a failed float copy.
    // An empty world gives a 1 x 1 transparent texture.
    static gl::GLuint UploadTexture(int format, PF_LayerDef* world, PF_LayerDef* output, PF_InData* in_data,
                                    unsigned long& bytesPerPixel, gl::GLenum& pixelType, float& multiplier16bit,
                                    bool mipmap);

    // A new 1 x 1 transparent RGBA32F texture, owned by the caller: what a
    // layer that is missing or cannot be read shows (texture 0 would sample
    // as opaque black).
    static gl::GLuint TransparentTexture();

    // Reads width x height pixels of colour attachment 0 of the bound read
    // framebuffer into `output` through a host handle made for the call (the
    // render road uses ReadBack, which needs no buffer of its own): the overlap of both sizes is copied, the
    // rest of `output` is cleared to 0; 16-bit channels are clamped to the
    // host's 32768. `input` serves the float iteration only.
    static void DownloadTexture(unsigned width, unsigned height, PF_LayerDef* input, PF_LayerDef* output,
                                PF_InData* in_data, int format, unsigned long bytesPerPixel,
                                gl::GLenum pixelType);

    // DownloadTexture without a host handle: 8- and 16-bit pictures are read
    // straight into the output world's rows, float pictures through
    // `floatScratch`, which the caller keeps between frames (resized only
    // when the size changes).
    static void ReadBack(unsigned width, unsigned height, PF_LayerDef* input, PF_LayerDef* output,
                         PF_InData* in_data, int format, unsigned long bytesPerPixel, gl::GLenum pixelType,
                         std::vector<float>& floatScratch);

    // Makes `buffer` hold width x height RGBA floats (kept as it is when it
    // already does); memory that runs out throws GLAllocationFailure naming
    // `what` and its size.
    static void SizeFloatBuffer(std::vector<float>& buffer, long width, long height, const char* what);

    // The first width x height pixels of the float `world` into `buffer`
    // (four floats a pixel, alpha first) through the host's float iteration.
    static void CopyFloatWorldIn(PF_InData* in_data, PF_LayerDef* world, long width, long height, float* buffer);

    // `buffer` (width x height pixels) into every row of the float `output`;
    // pixels beyond it become 0. The iteration reads `input` where it holds
    // pixels, `output` otherwise.
    static void CopyFloatWorldOut(PF_InData* in_data, const float* buffer, long width, long height, PF_LayerDef* input,
                                  PF_LayerDef* output);

    // Iteration callbacks of the float paths; `refcon` is a FloatCopyContext.
    static PF_Err CopyPixelFloatIn(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out);
    static PF_Err CopyPixelFloatOut(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out);

    // A text for the status of the bound GL_FRAMEBUFFER.
    static std::string CheckFramebufferStatus();

    // The layout of a format; false for formats the transfer does not handle.
    static bool DescribeFormat(int format, PixelFormatInfo& info);

    // Whether `world` can be read or written with this pixel size: data
    // present, rows at least a row long. An empty world (0 wide or high) is
    // usable and holds nothing.
    static bool IsUsableWorld(const PF_LayerDef* world, unsigned long bytesPerPixel);

    // Whether a texture and render target of this size fit the current
    // context's limits.
    static bool FitsGLLimits(long width, long height);

    // The first pixel of an 8- or 16-bit world through the host's accessor;
    // throws 516 when the host gives none.
    static unsigned char* FirstPixel(PF_InData* in_data, PF_LayerDef* world, int format);

    // Clears every pixel of a usable world to 0.
    static void ClearWorld(PF_LayerDef* world, unsigned long bytesPerPixel);
};

// The packed float buffer of the float paths: four floats per pixel,
// `width` pixels a row, `height` rows. Pixels outside it are not read or
// written (reads give 0).
struct FloatCopyContext {
    float* buffer = nullptr;
    long width = 0;
    long height = 0;
};

TAMREL_END_NAMESPACE
