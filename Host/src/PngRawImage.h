#pragma once
// Pixels as a PNG file holds them, between libpng and the host's worlds.

#include <png.h>

#include <vector>

namespace TamrelHost {

// RGBA samples, 8 or 16 bits each (16-bit in host byte order), one buffer
// per row so that reading can add rows as their data arrives. The grid may
// be one pass of an interlaced picture: its pixel (x, y) is then the
// picture's (firstX + x * stepX, firstY + y * stepY).
struct RawImage {
    int width = 0;
    int height = 0;
    int bits = 8;
    int firstX = 0;
    int firstY = 0;
    int stepX = 1;
    int stepY = 1;
    std::vector<std::vector<png_byte>> rows;
};

// A PNG as decoded: its size, and its pixels as one grid, or as the seven
// passes of an interlaced picture (a pass a small picture has no pixels in
// stays empty).
struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<RawImage> grids;
};

} // namespace TamrelHost
