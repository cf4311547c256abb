/*
 * Holds a picture as a zero-filled pixel buffer plus the PF_LayerDef record that describes it to
 * effects. The sizing constructor allocates the buffer, points the record at it and registers its
 * address with its pixel format; the destructor and move assignment take that entry out before the
 * buffer goes. get and set translate between the stored depth and float Rgba, and convertedTo and
 * downsampled are built on them, so they work for every depth.
 */
#include "TamrelHost/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>

#include "TamrelHost/AllocationFailure.h"
#include "TamrelHost/HostError.h"
#include "Text/ReadableBytes.h"

namespace TamrelHost {

// Four channels of 1, 2 or 4 bytes each. The return after the switch serves only a value outside
// the enum.
int bytesPerPixel(Depth depth)
{
    switch (depth) {
    case Depth::Eight: return 4;
    case Depth::Sixteen: return 8;
    case Depth::Float: return 16;
    }
    return 4;
}

PF_PixelFormat pixelFormatOf(Depth depth)
{
    switch (depth) {
    case Depth::Eight: return PF_PixelFormat_ARGB32;
    case Depth::Sixteen: return PF_PixelFormat_ARGB64;
    case Depth::Float: return PF_PixelFormat_ARGB128;
    }
    return PF_PixelFormat_ARGB32;
}

Depth depthFromBits(int bits)
{
    switch (bits) {
    case 8: return Depth::Eight;
    case 16: return Depth::Sixteen;
    case 32: return Depth::Float;
    default: throw HostError("depth " + std::to_string(bits) + " is not one of 8, 16, 32");
    }
}

std::string describeWorldSize(int width, int height, Depth depth, unsigned long long bytes)
{
    const char* pixels = depth == Depth::Float     ? "32-bit float RGBA"
                         : depth == Depth::Sixteen ? "16-bit RGBA"
                                                   : "8-bit RGBA";
    return std::to_string(width) + "x" + std::to_string(height) + ", " + pixels + ", " + TamrelPlatform::ReadableBytes(bytes);
}

// An empty world: square pixels, no buffer, and no entry in the format table. The record is
// allocated apart from the World, so its address survives a move.
World::World() : mLayer(new PF_LayerDef())
{
    mLayer->pix_aspect_ratio = {1, 1};
}

// World() has already finished when this body runs, so a throw from here still calls the
// destructor. The size checks throw while mStorage is empty, and the destructor then leaves the
// format table alone.
World::World(int width, int height, Depth depth, int paddingBytes) : World()
{
    if (width < 0 || height < 0 || paddingBytes < 0)
        throw HostError("bad world size " + std::to_string(width) + "x" + std::to_string(height));
    mDepth = depth;
    const int pixelBytes = bytesPerPixel(depth);
    // Rounded up to whole pixels, so that a row's length is always a multiple of the pixel size: 5
    // bytes asked for at 16 bits give (5 + 7) / 8 * 8 = 8.
    const int padding = (paddingBytes + pixelBytes - 1) / pixelBytes * pixelBytes;
    const long long rowbytes = static_cast<long long>(width) * pixelBytes + padding;
    // A row must fit a signed 32-bit rowbytes, and the whole buffer may take at most 2^34 bytes
    // (16 GiB). The row is tested first, which keeps the product with the height within 64 bits.
    if (rowbytes > 0x7fffffffll || rowbytes * height > (1ll << 34))
        throw HostError("world " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
    mLayer->width = width;
    mLayer->height = height;
    mLayer->rowbytes = static_cast<A_long>(rowbytes);
    mLayer->extent_hint = {0, 0, width, height};
    mLayer->world_flags = PF_WorldFlag_WRITEABLE | (depth == Depth::Sixteen ? PF_WorldFlag_DEEP : 0);
    // A world with a zero side keeps its size in the record but has no buffer and is not
    // registered.
    if (width > 0 && height > 0) {
        const size_t bytes = static_cast<size_t>(rowbytes) * static_cast<size_t>(height);
        try {
            mStorage.assign(bytes, 0);
        } catch (const std::bad_alloc&) {
            throw AllocationFailure("a world", describeWorldSize(width, height, depth, bytes));
        }
        mLayer->data = reinterpret_cast<PF_Pixel*>(mStorage.data());
        // Must follow the allocation, since the buffer's address is the key.
        registerWorldFormat(mLayer->data, pixelFormatOf(depth));
    }
}

World::~World()
{
    // By the world's own buffer: a test may have changed the record's data.
    if (!mStorage.empty())
        unregisterWorldFormat(mStorage.data());
}

World::World(World&& other) noexcept
    : mLayer(std::move(other.mLayer)), mStorage(std::move(other.mStorage)), mDepth(other.mDepth)
{
    // Moving a vector keeps its buffer, so data and the side table stay right.
    other.mLayer.reset(new PF_LayerDef());
}

World& World::operator=(World&& other) noexcept
{
    if (this != &other) {
        // The old buffer is freed by the move below. Its entry has to go first, or a later
        // allocation at the same address could be taken for a world of the old format.
        if (!mStorage.empty())
            unregisterWorldFormat(mStorage.data());
        mLayer = std::move(other.mLayer);
        mStorage = std::move(other.mStorage);
        mDepth = other.mDepth;
        other.mLayer.reset(new PF_LayerDef());
    }
    return *this;
}

// Counts from the world's own buffer, not from the record's data pointer. The offset is worked out
// in size_t because a large world passes the range of int. The assert is gone in builds with
// NDEBUG, so callers must keep `y` in range themselves.
uint8_t* World::row(int y)
{
    assert(y >= 0 && y < height());
    return mStorage.data() + static_cast<size_t>(y) * static_cast<size_t>(rowbytes());
}

const uint8_t* World::row(int y) const
{
    assert(y >= 0 && y < height());
    return mStorage.data() + static_cast<size_t>(y) * static_cast<size_t>(rowbytes());
}

// These accessors check neither `x` nor the depth: the caller must pick the one that matches
// mDepth, or the steps between pixels will have the wrong size.
PF_Pixel8* World::pixel8(int x, int y) { return reinterpret_cast<PF_Pixel8*>(row(y)) + x; }
PF_Pixel16* World::pixel16(int x, int y) { return reinterpret_cast<PF_Pixel16*>(row(y)) + x; }
PF_PixelFloat* World::pixelFloat(int x, int y) { return reinterpret_cast<PF_PixelFloat*>(row(y)) + x; }
const PF_Pixel8* World::pixel8(int x, int y) const { return reinterpret_cast<const PF_Pixel8*>(row(y)) + x; }
const PF_Pixel16* World::pixel16(int x, int y) const { return reinterpret_cast<const PF_Pixel16*>(row(y)) + x; }
const PF_PixelFloat* World::pixelFloat(int x, int y) const
{
    return reinterpret_cast<const PF_PixelFloat*>(row(y)) + x;
}

Rgba World::get(int x, int y) const
{
    switch (mDepth) {
    case Depth::Eight: {
        const PF_Pixel8& p = *pixel8(x, y);
        return {p.red / 255.0f, p.green / 255.0f, p.blue / 255.0f, p.alpha / 255.0f};
    }
    case Depth::Sixteen: {
        const PF_Pixel16& p = *pixel16(x, y);
        // Full scale at 16 bits is PF_MAX_CHAN16, not the largest value the type can hold.
        const float scale = 1.0f / PF_MAX_CHAN16;
        return {p.red * scale, p.green * scale, p.blue * scale, p.alpha * scale};
    }
    case Depth::Float: {
        const PF_PixelFloat& p = *pixelFloat(x, y);
        return {p.red, p.green, p.blue, p.alpha};
    }
    }
    return {};
}

namespace {

A_u_char to8(float v)
{
    // The argument order matters: with 0 first, max returns 0 for a NaN, so lround never sees one.
    v = std::min(1.0f, std::max(0.0f, v));
    // Rounds to the nearest level: 0.5 gives 127.5 and is stored as 128.
    return static_cast<A_u_char>(std::lround(v * 255.0f));
}

A_u_short to16(float v)
{
    v = std::min(1.0f, std::max(0.0f, v));
    return static_cast<A_u_short>(std::lround(v * static_cast<float>(PF_MAX_CHAN16)));
}

} // namespace

// The braces follow the memory order of the pixel types, alpha first, unlike Rgba. Integer depths
// clamp to 0..1, while float stores the value as it comes, including negatives and values above 1.
void World::set(int x, int y, const Rgba& c)
{
    switch (mDepth) {
    case Depth::Eight:
        *pixel8(x, y) = {to8(c.a), to8(c.r), to8(c.g), to8(c.b)};
        break;
    case Depth::Sixteen:
        *pixel16(x, y) = {to16(c.a), to16(c.r), to16(c.g), to16(c.b)};
        break;
    case Depth::Float:
        *pixelFloat(x, y) = {c.a, c.r, c.g, c.b};
        break;
    }
}

// Goes pixel by pixel through float, so padding bytes are not copied. Going from float to an
// integer depth loses whatever lies outside 0..1.
World World::convertedTo(Depth depth, int paddingBytes) const
{
    World result(width(), height(), depth, paddingBytes);
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            result.set(x, y, get(x, y));
    return result;
}

World World::downsampled(int factor, int paddingBytes) const
{
    if (factor <= 1)
        return convertedTo(mDepth, paddingBytes);
    // Rounded up so that leftover pixels at the right and bottom get a block of their own: width 5
    // at factor 2 gives 3 columns, the last averaging a single source column.
    const int w = (width() + factor - 1) / factor;
    const int h = (height() + factor - 1) / factor;
    World result(w, h, mDepth, paddingBytes);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Colour weighted by alpha (premultiplied), so transparent
            // texels add nothing and a partly covered block keeps the colour
            // of what covers it. A block with no alpha at all keeps the
            // plain average of the colours it holds.
            double weighted[4] = {0, 0, 0, 0};
            double plain[3] = {0, 0, 0};
            int count = 0;
            for (int sy = y * factor; sy < std::min(height(), (y + 1) * factor); ++sy) {
                for (int sx = x * factor; sx < std::min(width(), (x + 1) * factor); ++sx) {
                    const Rgba c = get(sx, sy);
                    weighted[0] += double(c.r) * c.a;
                    weighted[1] += double(c.g) * c.a;
                    weighted[2] += double(c.b) * c.a;
                    weighted[3] += c.a;
                    plain[0] += c.r;
                    plain[1] += c.g;
                    plain[2] += c.b;
                    ++count;
                }
            }
            const double n = count > 0 ? count : 1;
            const double alpha = weighted[3];
            const double* colour = alpha != 0.0 ? weighted : plain;
            const double divisor = alpha != 0.0 ? alpha : n;
            // Dividing by the summed alpha makes the colour straight again, while alpha is
            // averaged over the texels counted. Opaque red beside fully transparent blue gives
            // pure red at alpha 0.5, not purple.
            result.set(x, y, {float(colour[0] / divisor), float(colour[1] / divisor), float(colour[2] / divisor),
                              float(alpha / n)});
        }
    }
    return result;
}

} // namespace TamrelHost
