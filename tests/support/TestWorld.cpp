/*
 * Builds a pixel buffer whose row padding and tail hold a known byte, so that writes outside the
 * pixels can be detected. The constructor lays out the memory and clears the pixels, fillBytes
 * changes pixel bytes only, and paddingIntact looks for changed guard bytes.
 */
#include "support/TestWorld.h"

namespace TamrelTest {

namespace {
int BytesPerPixelOf(int format)
{
    switch (format) {
    case PF_PixelFormat_ARGB64:
        return 8;
    case PF_PixelFormat_ARGB128:
        return 16;
    default:
        return 4;
    }
}
} // namespace

TestWorld::TestWorld(int format, int width, int height, int padBytes)
    : mFormat(format), mBytesPerPixel(BytesPerPixelOf(format)), mPad(padBytes)
{
    std::memset(&mDef, 0, sizeof(mDef));
    mDef.width = width;
    mDef.height = height;
    // Ten ARGB64 pixels with 12 padding bytes give a row of 92 bytes.
    mDef.rowbytes = width * mBytesPerPixel + padBytes;
    // The 16 extra bytes guard the end of the last row, and exist even when the world has no rows.
    mMemory.assign(static_cast<size_t>(mDef.rowbytes) * (height > 0 ? height : 0) + 16, kPadding);
    // An empty world hands out a null pointer although the guard bytes are allocated.
    mDef.data = width > 0 && height > 0 ? reinterpret_cast<PF_Pixel*>(mMemory.data()) : nullptr;
    if (format == PF_PixelFormat_ARGB64)
        mDef.world_flags = PF_WorldFlag_DEEP;
    fillBytes(0);
}

void TestWorld::fillBytes(unsigned char value)
{
    for (int y = 0; y < mDef.height; ++y)
        std::memset(mMemory.data() + static_cast<size_t>(y) * mDef.rowbytes, value,
                    static_cast<size_t>(mDef.width) * mBytesPerPixel);
}

bool TestWorld::paddingIntact() const
{
    for (int y = 0; y < mDef.height; ++y) {
        const unsigned char* pad =
            mMemory.data() + static_cast<size_t>(y) * mDef.rowbytes + static_cast<size_t>(mDef.width) * mBytesPerPixel;
        for (int i = 0; i < mPad; ++i)
            if (pad[i] != kPadding)
                return false;
    }
    // The tail starts after the last row's padding, so it is checked even with no padding.
    const unsigned char* tail = mMemory.data() + static_cast<size_t>(mDef.rowbytes) * (mDef.height > 0 ? mDef.height : 0);
    for (int i = 0; i < 16; ++i)
        if (tail[i] != kPadding)
            return false;
    return true;
}

} // namespace TamrelTest
