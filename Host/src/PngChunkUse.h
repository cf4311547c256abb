#pragma once
// Which chunks of a PNG the reader hands to libpng. The host draws only the
// pixels: the header, palette, transparency, image data and end. Other
// chunks (text, colour profiles, timestamps, private data) are passed over
// as they are read, so that a large one costs no more than reading its
// bytes; libpng would hold each whole, and grow its buffer piece by piece.

#include <cstdint>

namespace TamrelHost {

enum class ChunkUse {
    Decode,   // handed to libpng (an unknown critical chunk too: libpng refuses it)
    Skip,     // read past
    Invalid,  // a type that is not four letters: the file is damaged
};

ChunkUse chunkUse(const unsigned char type[4]);

// The longest chunk other than image data the reader hands to libpng, which
// takes such a chunk whole. The ones the host uses hold at most 768 bytes.
constexpr uint32_t kLargestSmallChunk = 65536;

} // namespace TamrelHost
