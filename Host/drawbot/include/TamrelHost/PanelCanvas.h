#pragma once
// The picture a custom panel draws into: the effect-controls window, or the
// part of it around the panel, as an RGBA image (cairo underneath).

#include <cstdint>
#include <string>

#include "HostApi.h"

struct _cairo;
struct _cairo_surface;

namespace TamrelHost {

class PanelCanvas {
public:
    // A transparent canvas of width x height window pixels (at least 1 x 1).
    PanelCanvas(int width, int height);
    ~PanelCanvas();
    PanelCanvas(const PanelCanvas&) = delete;
    PanelCanvas& operator=(const PanelCanvas&) = delete;

    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Fills the whole canvas with a straight colour.
    void clear(const DRAWBOT_ColorRGBA& colour);

    // A straight (not premultiplied) 8-bit pixel; transparent outside.
    struct Pixel {
        uint8_t r, g, b, a;
    };
    Pixel pixel(int x, int y) const;

    // Copies the canvas into host pixels (alpha, red, green, blue per pixel,
    // 8 bits, straight); `rowbytes` apart, width x height of the canvas.
    void copyToArgb8(void* data, long rowbytes) const;

    // Writes an 8-bit RGBA PNG; false when the file cannot be written.
    bool writePng(const std::string& path) const;

    // The drawing context (for the surface suite).
    struct _cairo* context() const { return mContext; }

private:
    int mWidth;
    int mHeight;
    struct _cairo_surface* mSurface;
    struct _cairo* mContext;
};

} // namespace TamrelHost
