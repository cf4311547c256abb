#pragma once
// A PNG file taken apart into its signature and chunks, to change and put
// back together. A chunk keeps the length and checksum it is written with,
// so either can be made wrong on purpose.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace HostTest {

using Bytes = std::vector<unsigned char>;

struct PngChunk {
    std::string type;
    Bytes data;
    uint32_t length = 0;
    uint32_t crc = 0;

    // A well-formed chunk: its length and checksum fit its data.
    static PngChunk make(const std::string& type, const Bytes& data)
    {
        PngChunk chunk;
        chunk.type = type;
        chunk.data = data;
        chunk.refresh();
        return chunk;
    }
    void refresh()
    {
        length = static_cast<uint32_t>(data.size());
        uLong sum = crc32(0L, reinterpret_cast<const Bytef*>(type.data()), 4);
        // zlib takes a null buffer (an empty vector's) as asking for its seed.
        if (!data.empty())
            sum = crc32(sum, data.data(), static_cast<uInt>(data.size()));
        crc = static_cast<uint32_t>(sum);
    }
    // Bytes the chunk takes in the file: length, type, data, checksum.
    size_t size() const { return 12 + data.size(); }
};

class PngChunks {
public:
    static constexpr size_t signatureSize = 8;

    // Parses a well-formed file; false when it is not one.
    bool parse(const Bytes& file)
    {
        chunks.clear();
        if (file.size() < signatureSize)
            return false;
        signature.assign(file.begin(), file.begin() + signatureSize);
        size_t at = signatureSize;
        while (at < file.size()) {
            if (file.size() - at < 12)
                return false;
            PngChunk chunk;
            chunk.length = bigEndian(&file[at]);
            chunk.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
            if (chunk.length > file.size() - at - 12)
                return false;
            chunk.data.assign(file.begin() + at + 8, file.begin() + at + 8 + chunk.length);
            chunk.crc = bigEndian(&file[at + 8 + chunk.length]);
            at += chunk.size();
            chunks.push_back(chunk);
        }
        return true;
    }

    Bytes bytes() const
    {
        Bytes file = signature;
        for (const PngChunk& chunk : chunks) {
            putBigEndian(file, chunk.length);
            file.insert(file.end(), chunk.type.begin(), chunk.type.end());
            file.insert(file.end(), chunk.data.begin(), chunk.data.end());
            putBigEndian(file, chunk.crc);
        }
        return file;
    }

    // Where chunk `index` starts in the file.
    size_t offsetOf(size_t index) const
    {
        size_t at = signatureSize;
        for (size_t i = 0; i < index; ++i)
            at += chunks[i].size();
        return at;
    }

    static uint32_t bigEndian(const unsigned char* at)
    {
        return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
    }
    static void putBigEndian(Bytes& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<unsigned char>(value >> shift));
    }

    Bytes signature;
    std::vector<PngChunk> chunks;
};

} // namespace HostTest
