#pragma once
// Small, sound PNG files of every colour type the host reads (8 and 16 bits,
// palette with transparency, interlaced and not, image data in one chunk or
// many, text and private chunks around it), made with libpng, with the
// pixels the host must read them as.

#include <string>
#include <vector>

#include "PngChunks.h"
#include "TamrelHost/World.h"

namespace HostTest {

struct GoodPngPicture {
    std::string name;
    int width = 0;
    int height = 0;
    int bits = 8;
    int colourType = 0;
    bool interlaced = false;
    Bytes file;
    // Row by row, the 16-bit host pixels the file reads as.
    std::vector<PF_Pixel16> pixels;
    // Palette pictures: the colours of the palette's entries (their
    // transparency may change with a damaged copy's); an index past the
    // palette reads opaque black. Empty otherwise.
    std::vector<PF_Pixel16> colours;

    bool hasAlphaChannel() const;
    bool isGrey() const;
    bool isPalette() const;
    // Bits per pixel of the image data.
    int pixelBits() const;
};

// The pictures, made once; the same bytes on every run.
const std::vector<GoodPngPicture>& goodPngPictures();

} // namespace HostTest
