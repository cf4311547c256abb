#include "TamrelHost/PanelCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace TamrelHost {

namespace {

// cairo keeps premultiplied ARGB in native-endian 32-bit words.
uint8_t Unpremultiply(uint32_t channel, uint32_t alpha)
{
    if (alpha == 0)
        return 0;
    return static_cast<uint8_t>(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

} // namespace

PanelCanvas::PanelCanvas(int width, int height) : mWidth(std::max(1, width)), mHeight(std::max(1, height))
{
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight);
    mContext = cairo_create(mSurface);
}

PanelCanvas::~PanelCanvas()
{
    cairo_destroy(mContext);
    cairo_surface_destroy(mSurface);
}

void PanelCanvas::clear(const DRAWBOT_ColorRGBA& colour)
{
    cairo_save(mContext);
    cairo_set_operator(mContext, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(mContext, colour.red, colour.green, colour.blue, colour.alpha);
    cairo_paint(mContext);
    cairo_restore(mContext);
}

PanelCanvas::Pixel PanelCanvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return Pixel{0, 0, 0, 0};
    cairo_surface_flush(mSurface);
    const unsigned char* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    uint32_t word;
    std::memcpy(&word, data + y * stride + x * 4, sizeof(word));
    const uint32_t a = word >> 24;
    return Pixel{Unpremultiply((word >> 16) & 0xFF, a), Unpremultiply((word >> 8) & 0xFF, a),
                 Unpremultiply(word & 0xFF, a), static_cast<uint8_t>(a)};
}

void PanelCanvas::copyToArgb8(void* data, long rowbytes) const
{
    for (int y = 0; y < mHeight; ++y) {
        uint8_t* row = static_cast<uint8_t*>(data) + y * rowbytes;
        for (int x = 0; x < mWidth; ++x) {
            const Pixel p = pixel(x, y);
            row[x * 4 + 0] = p.a;
            row[x * 4 + 1] = p.r;
            row[x * 4 + 2] = p.g;
            row[x * 4 + 3] = p.b;
        }
    }
}

bool PanelCanvas::writePng(const std::string& path) const
{
    cairo_surface_flush(mSurface);
    return cairo_surface_write_to_png(mSurface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace TamrelHost

// Text goes through cairo and fontconfig, which keeps its font
// configuration for the life of the process; under the leak checker of
// sanitised builds that shows as a leak that is not ours. Weak, so that a
// program with its own list keeps it.
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
