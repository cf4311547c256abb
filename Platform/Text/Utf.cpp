/*
 * Assembles each group of four bytes into one code point, replaces what is no character, and
 * appends it as one or two UTF-16 units.
 */
#include "Text/Utf.h"

#include <cstdint>

namespace TamrelPlatform {

std::u16string Utf32LeToUtf16(const void* bytes, std::size_t byteCount)
{
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    std::u16string out;
    if (!in)
        return out;
    out.reserve(byteCount / 4);
    for (std::size_t i = 0; i + 4 <= byteCount; i += 4) {
        // Built byte by byte, so neither the buffer's alignment nor the machine's byte order
        // matters.
        uint32_t c = uint32_t(in[i]) | uint32_t(in[i + 1]) << 8 | uint32_t(in[i + 2]) << 16 |
                     uint32_t(in[i + 3]) << 24;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten bits,
            // 0x200, give 0xDE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

} // namespace TamrelPlatform
