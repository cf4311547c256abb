#include "PngChunkUse.h"

#include <cstring>

namespace TamrelHost {

namespace {

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

ChunkUse chunkUse(const unsigned char type[4])
{
    for (int i = 0; i < 4; ++i)
        if (!isLetter(type[i]))
            return ChunkUse::Invalid;
    // A lower-case first letter marks an ancillary chunk; of those only the
    // transparency changes the pixels the host reads.
    const bool ancillary = (type[0] & 0x20) != 0;
    if (ancillary && std::memcmp(type, "tRNS", 4) != 0)
        return ChunkUse::Skip;
    return ChunkUse::Decode;
}

} // namespace TamrelHost
