#pragma once
// Test support: a host world in memory the test owns, with padded rows whose
// padding is filled with a marker, so writes past a row can be seen.

#include <cstdint>
#include <cstring>
#include <vector>

#include "HostApi.h"

namespace TamrelTest {

class TestWorld {
public:
    static constexpr unsigned char kPadding = 0xA5;

    // `format` one of the three host pixel formats; `padBytes` extra bytes
    // after each row (any number, also not a multiple of the pixel size).
    TestWorld(int format, int width, int height, int padBytes = 0);

    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    PF_LayerDef* def() { return &mDef; }
    int format() const { return mFormat; }
    int width() const { return mDef.width; }
    int height() const { return mDef.height; }
    int bytesPerPixel() const { return mBytesPerPixel; }

    PF_Pixel8& pixel8(int x, int y) { return *reinterpret_cast<PF_Pixel8*>(at(x, y)); }
    PF_Pixel16& pixel16(int x, int y) { return *reinterpret_cast<PF_Pixel16*>(at(x, y)); }
    PF_PixelFloat& pixelFloat(int x, int y) { return *reinterpret_cast<PF_PixelFloat*>(at(x, y)); }

    // Every pixel byte set to `value` (padding left alone).
    void fillBytes(unsigned char value);
    // Whether every padding byte still holds the marker.
    bool paddingIntact() const;

private:
    unsigned char* at(int x, int y)
    {
        return mMemory.data() + static_cast<size_t>(y) * mDef.rowbytes + static_cast<size_t>(x) * mBytesPerPixel;
    }

    int mFormat;
    int mBytesPerPixel;
    int mPad;
    std::vector<unsigned char> mMemory;
    PF_LayerDef mDef;
};

} // namespace TamrelTest
