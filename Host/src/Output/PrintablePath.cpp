#include <algorithm>
#include <cstdio>

#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

// The code point of the UTF-8 sequence at `at`, and its length: 0 where
// the bytes are not UTF-8 (overlong, a surrogate, cut short).
unsigned decode(const std::string& text, size_t at, size_t& length)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    unsigned point = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
        length = (next & 0xc0) == 0x80 ? length : 0;
        point = point << 6 | (next & 0x3f);
    }
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || (point >= 0xd800 && point < 0xe000) || point > 0x10ffff)
        length = 0;
    return point;
}

// Controls and the characters that are invisible or turn the text around.
bool isHidden(unsigned point)
{
    return point < 0x20 || (point >= 0x7f && point < 0xa0) || point == 0x61c || (point >= 0x200b && point <= 0x200f)
           || (point >= 0x2028 && point <= 0x202e) || (point >= 0x2060 && point <= 0x2069) || point == 0xfeff;
}

// A backslash, a hidden character or a byte that is no character, as an
// escape: \\, \n, \t, \r, \x1b, \u202e, \xff.
std::string escaped(unsigned value, bool byte)
{
    switch (byte ? 0 : value) {
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    }
    char text[8];
    std::snprintf(text, sizeof(text), byte || value < 0x80 ? "\\x%02x" : "\\u%04x", value);
    return text;
}

} // namespace

std::string printablePath(const std::string& path)
{
    std::string shown;
    for (size_t at = 0, length = 0; at < path.size(); at += std::max<size_t>(length, 1)) {
        const unsigned point = decode(path, at, length);
        if (length == 0)
            shown += escaped(static_cast<unsigned char>(path[at]), true);
        else if (point == '\\' || isHidden(point))
            shown += escaped(point, false);
        else
            shown.append(path, at, length);
    }
    return shown;
}

} // namespace TamrelHost
