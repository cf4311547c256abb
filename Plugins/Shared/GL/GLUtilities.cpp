/*
 * Carries pictures between host worlds and OpenGL, with alpha in the first channel both ways.
 * Going up, UploadTexture checks the world, then hands its rows to MakeTexture directly, repacked,
 * or as floats gathered by the host's iteration. Coming back, DownloadTexture reads the
 * framebuffer into a locked host handle and copies from there, while ReadBack reads 8- and 16-bit
 * pictures straight into the output rows and floats through a caller's buffer. Both then clear
 * what the picture does not cover. A GL context must be current, and the framebuffer to read must
 * already be bound. Host errors leave as thrown ints, failed buffer allocations through
 * GLAllocation.
 */
#include "GL/GLUtilities.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "GL/GLAllocation.h"
#include "GL/GLObjects.h"
#include "GL/UnpackRows.h"
#include "Helper/SuiteScoper.h"

using namespace gl33core;

TAMREL_BEGIN_NAMESPACE

namespace {

// Thrown as an int, so handlers must catch int. It has the same value as the error for a bad
// parameter, so a caller cannot tell the two apart by number.
const int kBadWorld = PF_Err_BAD_CALLBACK_PARAM;

// A host handle, locked while held; unlocked and disposed on every exit.
class LockedHostHandle {
public:
    // The suite is borrowed and must outlive this object, because the destructor calls through it.
    LockedHostHandle(const PF_HandleSuite1* suite, A_u_long size) : mSuite(suite)
    {
        mHandle = mSuite->host_new_handle(size);
        if (!mHandle)
            throw static_cast<int>(PF_Err_OUT_OF_MEMORY);
        mMemory = mSuite->host_lock_handle(mHandle);
        if (!mMemory) {
            // A constructor that throws gets no destructor call, so the handle that could not be
            // locked is disposed here by hand.
            mSuite->host_dispose_handle(mHandle);
            throw static_cast<int>(PF_Err_OUT_OF_MEMORY);
        }
    }
    ~LockedHostHandle()
    {
        // Unlocking comes before disposing; after the second call the handle no longer exists.
        mSuite->host_unlock_handle(mHandle);
        mSuite->host_dispose_handle(mHandle);
    }
    // A copy would unlock and dispose the same handle a second time.
    LockedHostHandle(const LockedHostHandle&) = delete;
    LockedHostHandle& operator=(const LockedHostHandle&) = delete;

    void* memory() const { return mMemory; }

private:
    const PF_HandleSuite1* mSuite;
    PF_Handle mHandle = nullptr;
    // Valid only while the lock is held, which is the lifetime of this object; pointers from
    // memory() must not be kept longer.
    void* mMemory = nullptr;
};

// Works on whatever texture is bound to GL_TEXTURE_2D, so the caller binds first.
void SetTextureParameters(bool mipmap)
{
    // A mipmap filter on a texture that has only level 0 makes it incomplete, so it is chosen only
    // when MakeTexture will also generate the levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GL_LINEAR));
    // Clamping keeps linear filtering at a border from blending in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_CLAMP_TO_EDGE));
}

// A new texture of the given pixels (rowPixels a row), RGBA32F.
GLuint MakeTexture(long width, long height, const void* pixels, GLint rowPixels, GLenum pixelType, bool mipmap)
{
    GLTexture texture = MakeGLTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    SetTextureParameters(mipmap);
    // Storage is allocated without data and filled below. Integer pixels are normalised on the way
    // in: 8-bit 255 becomes 1.0, but 16-bit host white, 32768, becomes 32768/65535, about 0.5,
    // which multiplier16bit later has to make up for.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA32F), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, GL_RGBA, GL_FLOAT, nullptr);
    {
        UnpackRows rowLength(rowPixels, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                        pixelType, pixels);
    }
    // The levels are computed from level 0, so this has to follow the upload.
    if (mipmap)
        glGenerateMipmap(GL_TEXTURE_2D);
    // Leaves texture 0 bound on the active unit; an earlier binding there is not restored.
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture.release();
}

// Rows are rowbytes apart, padding included. The cast widens the product where long has 32 bits
// and pointers 64: row 20000 of 160000-byte rows starts at 3,200,000,000, beyond a 32-bit long.
unsigned char* RowOf(const PF_LayerDef* world, unsigned char* first, long row)
{
    return first + static_cast<ptrdiff_t>(row) * world->rowbytes;
}

// Copies the read-back rows into an 8- or 16-bit world: the overlap of both
// sizes, the rest cleared.
void CopyRowsOut(const unsigned char* readBack, long readWidth, long readHeight, PF_LayerDef* output,
                 unsigned char* first, unsigned long bytesPerPixel, bool clampTo16bitWhite)
{
    const long copyWidth = std::min<long>(readWidth, output->width);
    const long copyHeight = std::min<long>(readHeight, output->height);
    // The visible pixels only, not rowbytes: padding at the row ends is left untouched.
    const size_t rowBytes = static_cast<size_t>(output->width) * bytesPerPixel;
    for (long r = 0; r < output->height; ++r) {
        unsigned char* dst = RowOf(output, first, r);
        // Stays 0 for rows below the picture, so the memset at the end of the loop clears the
        // whole row.
        size_t copied = 0;
        if (r < copyHeight && copyWidth > 0) {
            const unsigned char* src = readBack + static_cast<size_t>(r) * static_cast<size_t>(readWidth) * bytesPerPixel;
            copied = static_cast<size_t>(copyWidth) * bytesPerPixel;
            if (clampTo16bitWhite) {
                // 8-bit white reads back as 32896; the host's channels end at 32768.
                // Copied value by value: host rows need not be 2-byte aligned.
                for (size_t i = 0; i < copied; i += 2) {
                    uint16_t value;
                    std::memcpy(&value, src + i, 2);
                    value = std::min<uint16_t>(value, PF_MAX_CHAN16);
                    std::memcpy(dst + i, &value, 2);
                }
            } else {
                std::memcpy(dst, src, copied);
            }
        }
        if (copied < rowBytes)
            std::memset(dst + copied, 0, rowBytes - copied);
    }
}

} // namespace

// Any format other than ARGB64 goes to the 8-bit accessor, so float worlds must not come here; the
// callers in this class branch off ARGB128 first.
unsigned char* GLUtilities::FirstPixel(PF_InData* in_data, PF_LayerDef* world, int format)
{
    if (!in_data || !in_data->utils)
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
    void* pixels = nullptr;
    PF_Err err = PF_Err_NONE;
    if (format == PF_PixelFormat_ARGB64) {
        if (!in_data->utils->get_pixel_data16)
            throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
        PF_Pixel16* first = nullptr;
        err = in_data->utils->get_pixel_data16(world, nullptr, &first);
        pixels = first;
    } else {
        if (!in_data->utils->get_pixel_data8)
            throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
        PF_Pixel8* first = nullptr;
        err = in_data->utils->get_pixel_data8(world, nullptr, &first);
        pixels = first;
    }
    if (err != PF_Err_NONE || !pixels)
        throw static_cast<int>(kBadWorld);
    return static_cast<unsigned char*>(pixels);
}

// On false, `info` is left as it was.
bool GLUtilities::DescribeFormat(int format, PixelFormatInfo& info)
{
    switch (format) {
    case PF_PixelFormat_ARGB32:
        info = PixelFormatInfo{format, 4, GL_UNSIGNED_BYTE, 1.0f, GL_RGBA8};
        return true;
    case PF_PixelFormat_ARGB64:
        // The multiplier undoes the normalisation by 65535: host white 32768 is sampled as
        // 32768/65535, and times 65535/32768 that is exactly 1.0 in principle.
        info = PixelFormatInfo{format, 8, GL_UNSIGNED_SHORT, 65535.0f / 32768.0f, GL_RGBA16};
        return true;
    case PF_PixelFormat_ARGB128:
        info = PixelFormatInfo{format, 16, GL_FLOAT, 1.0f, GL_RGBA32F};
        return true;
    default:
        return false;
    }
}

// The empty case is answered before data and rowbytes are looked at, so an empty world may have a
// null data pointer. Callers that go on to touch pixels must handle zero sizes themselves.
bool GLUtilities::IsUsableWorld(const PF_LayerDef* world, unsigned long bytesPerPixel)
{
    if (!world || world->width < 0 || world->height < 0)
        return false;
    if (world->width == 0 || world->height == 0)
        return true;
    if (!world->data || world->rowbytes <= 0)
        return false;
    // Compared in 64 bits so that a large width cannot overflow the product. A float world 100
    // pixels wide needs rowbytes of at least 1600.
    return static_cast<int64_t>(world->rowbytes) >=
           static_cast<int64_t>(world->width) * static_cast<int64_t>(bytesPerPixel);
}

// Takes the smallest of the three limits per axis, since a picture has to fit as texture, as
// renderbuffer and as viewport. The values start at 0, so if the queries write nothing, only an
// empty size passes.
bool GLUtilities::FitsGLLimits(long width, long height)
{
    GLint maxTexture = 0, maxRenderbuffer = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    const long maxWidth = std::min({maxTexture, maxRenderbuffer, maxViewport[0]});
    const long maxHeight = std::min({maxTexture, maxRenderbuffer, maxViewport[1]});
    return width >= 0 && height >= 0 && width <= maxWidth && height <= maxHeight;
}

// An unusable world is skipped silently instead of throwing. Rows are reached through world->data,
// not the host accessor, so this serves float worlds too.
void GLUtilities::ClearWorld(PF_LayerDef* world, unsigned long bytesPerPixel)
{
    if (!IsUsableWorld(world, bytesPerPixel) || world->width == 0 || world->height == 0)
        return;
    unsigned char* first = reinterpret_cast<unsigned char*>(world->data);
    for (long r = 0; r < world->height; ++r)
        std::memset(RowOf(world, first, r), 0, static_cast<size_t>(world->width) * bytesPerPixel);
}

GLuint GLUtilities::TransparentTexture()
{
    const float transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    return MakeTexture(1, 1, transparent, 0, GL_FLOAT, false);
}

GLuint GLUtilities::UploadTexture(int format, PF_LayerDef* world, PF_LayerDef* output, PF_InData* in_data,
                                  unsigned long& bytesPerPixel, GLenum& pixelType, float& multiplier16bit,
                                  bool mipmap)
{
    (void)output;
    PixelFormatInfo info;
    if (!DescribeFormat(format, info))
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
    if (!IsUsableWorld(world, info.bytesPerPixel))
        throw static_cast<int>(kBadWorld);
    // Set before the empty-world return, so the caller gets the format's values along with the 1 x
    // 1 texture as well.
    bytesPerPixel = info.bytesPerPixel;
    pixelType = info.pixelType;
    multiplier16bit = info.multiplier16bit;

    const long width = world->width;
    const long height = world->height;
    if (width == 0 || height == 0) {
        // Nothing to show: one transparent texel rather than an incomplete
        // texture, which would sample as opaque black.
        const float transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        return MakeTexture(1, 1, transparent, 0, GL_FLOAT, mipmap);
    }
    // Asked only for sizes above zero, and before any buffer is allocated or any texture made.
    if (!FitsGLLimits(width, height))
        throw static_cast<int>(kBadWorld);

    // Float pixels are gathered through the host's iteration into a packed buffer, so the world's
    // row spacing plays no part and the row length is simply the width.
    if (format == PF_PixelFormat_ARGB128) {
        std::vector<float> buffer;
        SizeFloatBuffer(buffer, width, height, "the float upload buffer");
        CopyFloatWorldIn(in_data, world, width, height, buffer.data());
        return MakeTexture(width, height, buffer.data(), static_cast<GLint>(width), GL_FLOAT, mipmap);
    }

    unsigned char* first = FirstPixel(in_data, world, format);
    // With 4-byte pixels, a world 101 wide with rowbytes 416 has a row length of 104, and GL skips
    // the last 3 pixels of each row. With rowbytes 410 the remainder is 2, so the rows are packed
    // below.
    if (world->rowbytes % static_cast<long>(info.bytesPerPixel) == 0) {
        const GLint rowPixels = static_cast<GLint>(world->rowbytes / static_cast<long>(info.bytesPerPixel));
        return MakeTexture(width, height, first, rowPixels, info.pixelType, mipmap);
    }
    // Rows that are not a whole number of pixels apart cannot be described
    // to GL by a row length: pack them first.
    const size_t packedRow = static_cast<size_t>(width) * info.bytesPerPixel;
    std::vector<unsigned char> packed;
    try {
        packed.resize(packedRow * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        GLAllocation::ThrowBufferFailure("the packed upload buffer", width, height, packedRow * height);
    }
    // Only the visible pixels of each row are copied, which drops the padding and leaves rows
    // exactly `width` pixels apart.
    for (long r = 0; r < height; ++r)
        std::memcpy(&packed[static_cast<size_t>(r) * packedRow], RowOf(world, first, r), packedRow);
    return MakeTexture(width, height, packed.data(), static_cast<GLint>(width), info.pixelType, mipmap);
}

void GLUtilities::DownloadTexture(unsigned width, unsigned height, PF_LayerDef* input, PF_LayerDef* output,
                                  PF_InData* in_data, int format, unsigned long bytesPerPixel,
                                  GLenum pixelType)
{
    PixelFormatInfo info;
    // The size must agree with the format, because the buffer size and every row offset below are
    // computed from it.
    if (!DescribeFormat(format, info) || info.bytesPerPixel != bytesPerPixel)
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
    if (!IsUsableWorld(output, bytesPerPixel))
        throw static_cast<int>(kBadWorld);
    if (width == 0 || height == 0) {
        ClearWorld(output, bytesPerPixel);
        return;
    }
    // Computed in 64 bits and checked before the cast to the handle's size type. A 16384 x 16384
    // float picture needs 4,294,967,296 bytes, one more than UINT32_MAX, and is refused.
    const uint64_t size = static_cast<uint64_t>(bytesPerPixel) * width * height;
    if (size > UINT32_MAX)
        throw static_cast<int>(PF_Err_OUT_OF_MEMORY);

    // Declared before the handle so that it is destroyed after it: the handle's destructor still
    // needs the suite.
    SuiteScoper<PF_HandleSuite1> handles(in_data, kPFHandleSuite, kPFHandleSuiteVersion1);
    LockedHostHandle readBack(handles.get(), static_cast<A_u_long>(size));

    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Earlier code may have left other pack settings; these give tightly packed rows. Each handled
    // pixel size is a multiple of 4 bytes, so an alignment of 4 adds no padding.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, pixelType,
                 readBack.memory());

    if (format == PF_PixelFormat_ARGB128) {
        CopyFloatWorldOut(in_data, static_cast<const float*>(readBack.memory()), width, height, input, output);
        // Whatever the iteration covered, the part of the output beyond the
        // picture read back is cleared.
        if (output->width > static_cast<long>(width) || output->height > static_cast<long>(height)) {
            unsigned char* first = reinterpret_cast<unsigned char*>(output->data);
            for (long r = 0; r < output->height; ++r) {
                unsigned char* row = RowOf(output, first, r);
                // The pixels of this row that came from the picture: the overlap width inside it,
                // 0 below it, so that lower rows are cleared whole.
                const long keep = r < static_cast<long>(height) ? std::min<long>(width, output->width) : 0;
                std::memset(row + static_cast<size_t>(keep) * bytesPerPixel, 0,
                            static_cast<size_t>(output->width - keep) * bytesPerPixel);
            }
        }
        return;
    }

    unsigned char* first = FirstPixel(in_data, output, format);
    CopyRowsOut(static_cast<const unsigned char*>(readBack.memory()), width, height, output, first, bytesPerPixel,
                format == PF_PixelFormat_ARGB64);
}

void GLUtilities::ReadBack(unsigned width, unsigned height, PF_LayerDef* input, PF_LayerDef* output,
                           PF_InData* in_data, int format, unsigned long bytesPerPixel, GLenum pixelType,
                           std::vector<float>& floatScratch)
{
    PixelFormatInfo info;
    if (!DescribeFormat(format, info) || info.bytesPerPixel != bytesPerPixel)
        throw static_cast<int>(PF_Err_BAD_CALLBACK_PARAM);
    if (!IsUsableWorld(output, bytesPerPixel))
        throw static_cast<int>(kBadWorld);
    // An empty output also ends here, before FirstPixel, which throws when the host gives no pixel
    // pointer.
    if (width == 0 || height == 0 || output->width == 0 || output->height == 0) {
        ClearWorld(output, bytesPerPixel);
        return;
    }
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);

    if (format == PF_PixelFormat_ARGB128) {
        // Reallocates only when the float count changes, so frames of one size share the buffer;
        // the read below overwrites its old contents.
        SizeFloatBuffer(floatScratch, width, height, "the float read-back buffer");
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_FLOAT,
                     floatScratch.data());
        CopyFloatWorldOut(in_data, floatScratch.data(), width, height, input, output);
        return;
    }

    unsigned char* first = FirstPixel(in_data, output, format);
    // GL writes directly into host memory here, so the read is cut to the overlap; a larger
    // picture would otherwise run past the world's rows.
    const long copyWidth = std::min<long>(width, output->width);
    const long copyHeight = std::min<long>(height, output->height);
    if (output->rowbytes % static_cast<long>(bytesPerPixel) == 0) {
        // Makes GL step by the world's own row spacing: rowbytes 416 at 4 bytes a pixel gives 104,
        // while only copyWidth pixels of each row are written.
        glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(output->rowbytes / static_cast<long>(bytesPerPixel)));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(copyWidth), static_cast<GLsizei>(copyHeight), GL_RGBA, pixelType,
                     first);
    } else {
        // Rows not a whole number of pixels apart: one row at a time.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (long r = 0; r < copyHeight; ++r)
            glReadPixels(0, static_cast<GLint>(r), static_cast<GLsizei>(copyWidth), 1, GL_RGBA, pixelType,
                         RowOf(output, first, r));
    }
    // Puts the pack state back to GL's defaults; a row length left behind would spread out the
    // rows of a later read that expects them packed.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const size_t rowBytes = static_cast<size_t>(output->width) * bytesPerPixel;
    const size_t copied = static_cast<size_t>(copyWidth) * bytesPerPixel;
    // The pixels are already in place, so this pass only repairs the rows: it clears what the
    // picture did not cover and limits 16-bit channels where they lie.
    for (long r = 0; r < output->height; ++r) {
        unsigned char* row = RowOf(output, first, r);
        if (r >= copyHeight) {
            std::memset(row, 0, rowBytes);
            continue;
        }
        if (format == PF_PixelFormat_ARGB64) {
            // The host's channels end at 32768; a target brighter than white
            // (or one of 8 bits, whose white reads back as 32896) is cut there.
            for (size_t i = 0; i < copied; i += 2) {
                uint16_t value;
                std::memcpy(&value, row + i, 2);
                if (value > PF_MAX_CHAN16) {
                    value = PF_MAX_CHAN16;
                    std::memcpy(row + i, &value, 2);
                }
            }
        }
        if (copied < rowBytes)
            std::memset(row + copied, 0, rowBytes - copied);
    }
}

// Only the total count is compared, so going from 200 x 100 to 100 x 200 keeps the buffer and its
// old values; callers must overwrite it. A 1920 x 1080 picture takes 8,294,400 floats, or
// 33,177,600 bytes.
void GLUtilities::SizeFloatBuffer(std::vector<float>& buffer, long width, long height, const char* what)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (buffer.size() == count)
        return;
    try {
        buffer.assign(count, 0.0f);
    } catch (const std::bad_alloc&) {
        GLAllocation::ThrowBufferFailure(what, width, height, count * sizeof(float));
    }
}

// `buffer` must already hold width x height x 4 floats, as SizeFloatBuffer leaves it; nothing here
// checks its length.
void GLUtilities::CopyFloatWorldIn(PF_InData* in_data, PF_LayerDef* world, long width, long height, float* buffer)
{
    FloatCopyContext context;
    context.buffer = buffer;
    context.width = width;
    context.height = height;
    SuiteScoper<PF_iterateFloatSuite1> iterate(in_data, kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1);
    // The world is passed as both source and destination, but the callback ignores its output
    // pixel, so the world is not changed.
    const PF_Err err =
        iterate->iterate(in_data, 0, static_cast<A_long>(height), world, nullptr, &context, CopyPixelFloatIn, world);
    if (err != PF_Err_NONE)
        throw static_cast<int>(err);
}

void GLUtilities::CopyFloatWorldOut(PF_InData* in_data, const float* buffer, long width, long height,
                                    PF_LayerDef* input, PF_LayerDef* output)
{
    FloatCopyContext context;
    context.buffer = const_cast<float*>(buffer);   // only read on the way out
    context.width = width;
    context.height = height;
    SuiteScoper<PF_iterateFloatSuite1> iterate(in_data, kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1);
    // The callback never reads its input pixel; the source only gives the iteration something to
    // walk over, so the output can stand in when the input is missing or unusable.
    PF_LayerDef* source = IsUsableWorld(input, sizeof(PF_PixelFloat)) && input->width > 0 ? input : output;
    // Runs over the output's height, not the buffer's, so that rows below the picture are visited
    // and set to 0.
    const PF_Err err = iterate->iterate(in_data, 0, static_cast<A_long>(output->height), source, nullptr, &context,
                                        CopyPixelFloatOut, output);
    if (err != PF_Err_NONE)
        throw static_cast<int>(err);
}

PF_Err GLUtilities::CopyPixelFloatIn(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out)
{
    (void)out;
    const FloatCopyContext* context = static_cast<const FloatCopyContext*>(refcon);
    // Pixels outside the buffer are skipped without an error, since an error would make
    // CopyFloatWorldIn throw.
    if (!context || !in || x < 0 || y < 0 || x >= context->width || y >= context->height)
        return PF_Err_NONE;
    // Four floats a pixel: with a width of 100, pixel (3, 2) starts at (2 * 100 + 3) * 4 = 812.
    // Each call touches only its own four floats, so the order of calls does not matter.
    float* pixel = context->buffer + (static_cast<size_t>(y) * static_cast<size_t>(context->width) + x) * 4;
    // Alpha goes first to match the byte order of the 8- and 16-bit ARGB worlds, so a texture has
    // the same channel layout at every depth.
    pixel[0] = in->alpha;
    pixel[1] = in->red;
    pixel[2] = in->green;
    pixel[3] = in->blue;
    return PF_Err_NONE;
}

PF_Err GLUtilities::CopyPixelFloatOut(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out)
{
    (void)in;
    const FloatCopyContext* context = static_cast<const FloatCopyContext*>(refcon);
    if (!out)
        return PF_Err_NONE;
    // Unlike on the way in, a pixel outside the buffer is written: leaving it alone would keep old
    // contents in the output.
    if (!context || x < 0 || y < 0 || x >= context->width || y >= context->height) {
        *out = PF_PixelFloat{0.0f, 0.0f, 0.0f, 0.0f};
        return PF_Err_NONE;
    }
    const float* pixel = context->buffer + (static_cast<size_t>(y) * static_cast<size_t>(context->width) + x) * 4;
    // Must mirror the channel order of CopyPixelFloatIn, or colours would change places on a round
    // trip.
    out->alpha = pixel[0];
    out->red = pixel[1];
    out->green = pixel[2];
    out->blue = pixel[3];
    return PF_Err_NONE;
}

// Only a complete framebuffer gives "OK"; the other texts describe a failure.
std::string GLUtilities::CheckFramebufferStatus()
{
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return "OK";
    if (status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT)
        return "Framebuffer incomplete, incomplete attachment!";
    if (status == GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT)
        return "Framebuffer incomplete, missing attachment!";
    if (status == GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER)
        return "Framebuffer incomplete, missing draw buffer!";
    if (status == GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER)
        return "Framebuffer incomplete, missing read buffer!";
    if (status == GL_FRAMEBUFFER_UNSUPPORTED)
        return "Unsupported framebuffer format!";
    // Also reached for statuses not listed above, such as incomplete multisampling, and for the 0
    // that GL returns when the query itself fails.
    return "Unknown error!";
}

TAMREL_END_NAMESPACE
