#pragma once
// Decoding of a PNG file into RGBA grids, row by row as its data arrives.

#include <cstdio>
#include <string>

#include "PngRawImage.h"

namespace TamrelHost {

// Reads `file` from where it stands to the end of the picture. Memory
// follows the rows the data has reached, interlaced or not, so a file that
// ends early (or claims far more than it holds) fails having reserved only
// what it delivered. Returns false with the reason in `why`: a file that
// ends early says after how many bytes and how far its rows had come.
bool decodePng(FILE* file, DecodedPng& image, std::string& why);

} // namespace TamrelHost
