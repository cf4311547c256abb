#pragma once
// The bytes of a PNG as the reader takes them: first those already read to
// look at the file's start, then the rest of the stream. Nothing is read
// twice, so a pipe or terminal works as well as a file.

#include <cstddef>
#include <cstdio>
#include <vector>

namespace TamrelHost {

class PngByteSource {
public:
    PngByteSource(FILE* file, const unsigned char* peeked, size_t peekedBytes);

    // Up to `count` bytes into `to`; fewer only at the end of the stream or
    // on a read error.
    size_t read(unsigned char* to, size_t count);

    // Every byte handed out so far, the peeked ones included.
    unsigned long long bytesRead() const { return mBytesRead; }

    bool failed() const { return std::ferror(mFile) != 0; }

private:
    FILE* mFile;
    std::vector<unsigned char> mPeeked;
    size_t mPeekedUsed = 0;
    unsigned long long mBytesRead = 0;
};

} // namespace TamrelHost
