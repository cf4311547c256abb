#pragma once
// Damaged copies of a good PNG, made from a fixed seed, each with what a
// reader must make of it.

#include <string>
#include <vector>

#include "GoodPngPicture.h"

namespace HostTest {

enum class Damage {
    ChangedBytes,     // 1 to 4 bytes changed anywhere, checksums left as they were
    Truncated,        // the file cut after every length short of its whole
    CompressedData,   // image data bytes changed, chunks dropped or repeated, checksums made right
    Recompressed,     // image data recompressed: too few rows, too many, a wrong checksum, noise
    ChunkLengths,     // a chunk's length made wrong, or its data cut or grown with a right checksum
    OversizedChunks,  // text and private chunks of megabytes, whole or cut short
};

const std::vector<Damage>& allDamages();
const char* nameOf(Damage damage);

enum class Verdict {
    Pixels,        // a sound file: read, as the good picture's pixels
    PixelsIfRead,  // refused, or read as the good picture's pixels (its rows cannot have changed)
    SizeIfRead,    // refused, or read whole at the header's size (its rows may have changed)
    Refused,       // refused: some rows never arrive
};

struct DamagedPng {
    std::string name;
    Bytes file;
    Verdict verdict = Verdict::Refused;
};

// The copies of `picture` damaged in the way of `damage`; the same on every
// run (`seed` picks the random choices).
std::vector<DamagedPng> damagedCopies(const GoodPngPicture& picture, Damage damage, uint32_t seed);

} // namespace HostTest
