#pragma once
// Decoding of a PNG file into RGBA grids, row by row as its data arrives.

#include <string>

#include "PngByteSource.h"
#include "PngRawImage.h"

namespace TamrelHost {

// Reads `source` from its signature to the end of the picture. Succeeds
// only with every row of every pass: memory follows the rows the data has
// reached, interlaced or not, so a file that ends early (or claims far more
// than it holds) fails having reserved only what it delivered. Chunks the
// host does not draw are read past, never gathered. Returns false with the
// reason in `why`: a file that ends early says after how many bytes and how
// far its rows had come, wrong image data what libpng found.
bool decodePng(PngByteSource& source, DecodedPng& image, std::string& why);

} // namespace TamrelHost
