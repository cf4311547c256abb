/*
 * Turns UTF-16 into UTF-8 one code point at a time: Utf16ToUtf8 joins surrogate pairs, and Append
 * writes each result as one to four bytes. A null pointer gives an empty string.
 */
#include "Utf16.h"

#include <cstdint>

namespace TamrelHost {
namespace detail {

namespace {

void Append(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::string Utf16ToUtf8(const DRAWBOT_UTF16Char* text)
{
    std::string out;
    for (const DRAWBOT_UTF16Char* p = text; p && *p; ++p) {
        uint32_t c = *p;
        // Reading p[1] stays within the string, since at worst it is the terminator, which fails
        // the test.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // For D83D DE00 this gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of p
            // skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        Append(out, c);
    }
    return out;
}

} // namespace detail
} // namespace TamrelHost
