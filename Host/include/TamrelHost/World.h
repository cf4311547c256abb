#pragma once
// Host-owned pictures (worlds) at 8, 16 and 32 bits per channel, with padded
// rows. Pixels are straight (not premultiplied) ARGB as the host hands them
// to effects; 16-bit channels run from 0 to 32768.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostApi.h"

namespace TamrelHost {

enum class Depth { Eight = 8, Sixteen = 16, Float = 32 };

// Bytes per pixel of a depth (4, 8, 16) and its host pixel-format code.
int bytesPerPixel(Depth depth);
PF_PixelFormat pixelFormatOf(Depth depth);
// 8, 16, 32 -> Depth; anything else throws HostError.
Depth depthFromBits(int bits);

// "640x360, 8-bit RGBA, 900.1 KiB": a picture's size as an allocation
// failure reports it.
std::string describeWorldSize(int width, int height, Depth depth, unsigned long long bytes);

// A straight RGBA colour in 0..1 (floats may exceed the range).
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

class World {
public:
    // An empty world: null data, 0 x 0 (what a layer parameter without a
    // layer gives).
    World();
    // A cleared (transparent black) world. Each row is padded by
    // `paddingBytes`, rounded up to whole pixels, so rowbytes is
    // width * bytesPerPixel + padding. Pixels that do not fit in memory
    // throw AllocationFailure ("cannot allocate a world (...)").
    World(int width, int height, Depth depth, int paddingBytes = 0);
    ~World();
    World(World&&) noexcept;
    World& operator=(World&&) noexcept;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The host record; its address stays the same for the life of the world.
    PF_LayerDef* layer() { return mLayer.get(); }
    const PF_LayerDef* layer() const { return mLayer.get(); }

    int width() const { return mLayer->width; }
    int height() const { return mLayer->height; }
    int rowbytes() const { return mLayer->rowbytes; }
    Depth depth() const { return mDepth; }
    bool empty() const { return mLayer->data == nullptr; }

    // Raw pixel access (no bounds check beyond an assertion in debug).
    uint8_t* row(int y);
    const uint8_t* row(int y) const;
    PF_Pixel8* pixel8(int x, int y);
    PF_Pixel16* pixel16(int x, int y);
    PF_PixelFloat* pixelFloat(int x, int y);
    const PF_Pixel8* pixel8(int x, int y) const;
    const PF_Pixel16* pixel16(int x, int y) const;
    const PF_PixelFloat* pixelFloat(int x, int y) const;

    // Depth-independent access in 0..1 (8-bit: /255, 16-bit: /32768).
    Rgba get(int x, int y) const;
    // Writes a colour, clamped and rounded to the world's depth.
    void set(int x, int y, const Rgba& colour);

    // A copy at another depth and padding.
    World convertedTo(Depth depth, int paddingBytes = 0) const;
    // A copy reduced by a whole factor: a box average of premultiplied
    // colour, handed back straight (a block with no alpha keeps the plain
    // average of its colours).
    World downsampled(int factor, int paddingBytes = 0) const;

private:
    std::unique_ptr<PF_LayerDef> mLayer;
    std::vector<uint8_t> mStorage;
    Depth mDepth = Depth::Eight;
};

// The side table of pixel formats, keyed by a world's pixel data, so copies
// of a PF_LayerDef (as in a checked-out layer parameter) are recognised.
// Worlds register themselves; unknown worlds fall back to PF_WorldFlag_DEEP
// (16-bit) or 8-bit. Returns PF_Err_BAD_CALLBACK_PARAM for a null world.
PF_Err worldPixelFormat(const PF_LayerDef* world, PF_PixelFormat* format);
void registerWorldFormat(const void* data, PF_PixelFormat format);
void unregisterWorldFormat(const void* data);

} // namespace TamrelHost
