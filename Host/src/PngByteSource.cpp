#include "PngByteSource.h"

#include <algorithm>
#include <cstring>

namespace TamrelHost {

PngByteSource::PngByteSource(FILE* file, const unsigned char* peeked, size_t peekedBytes)
    : mFile(file), mPeeked(peeked, peeked + peekedBytes)
{
}

size_t PngByteSource::read(unsigned char* to, size_t count)
{
    const size_t fromPeeked = std::min(count, mPeeked.size() - mPeekedUsed);
    if (fromPeeked > 0)
        std::memcpy(to, mPeeked.data() + mPeekedUsed, fromPeeked);
    mPeekedUsed += fromPeeked;
    size_t got = fromPeeked;
    // fread gathers a pipe's short reads until the count or the end.
    if (got < count)
        got += std::fread(to + got, 1, count - got, mFile);
    mBytesRead += got;
    return got;
}

} // namespace TamrelHost
