#include <cstdio>

#include "TamrelHost/HostError.h"

namespace TamrelHost {

namespace {

// The code point of the UTF-8 sequence at `at` and its length; length 0
// where the bytes are not UTF-8 (overlong, a surrogate, cut short).
unsigned decode(const std::string& text, size_t at, size_t& length)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    unsigned point = lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
        if ((next & 0xc0) != 0x80)
            length = 0;
        point = point << 6 | (next & 0x3f);
    }
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length == 0 || point < smallest[length] || (point >= 0xd800 && point < 0xe000) || point > 0x10ffff)
        length = 0;
    return point;
}

// Controls and the characters that are invisible or turn the text around.
bool isHidden(unsigned point)
{
    return point < 0x20 || (point >= 0x7f && point < 0xa0) || point == 0x61c || (point >= 0x200b && point <= 0x200f)
           || (point >= 0x2028 && point <= 0x202e) || (point >= 0x2060 && point <= 0x2069) || point == 0xfeff;
}

// A backslash or a hidden character as an escape: \\, \n, \t, \r, \x1b, \u202e.
std::string escaped(unsigned point)
{
    switch (point) {
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    }
    char text[8];
    std::snprintf(text, sizeof(text), point < 0x80 ? "\\x%02x" : "\\u%04x", point);
    return text;
}

} // namespace

std::string printablePath(const std::string& path)
{
    std::string shown;
    shown.reserve(path.size());
    for (size_t at = 0; at < path.size();) {
        const unsigned char byte = static_cast<unsigned char>(path[at]);
        size_t length = 1;
        const unsigned point = byte < 0x80 ? byte : decode(path, at, length);
        if (length == 0) {
            char text[8];
            std::snprintf(text, sizeof(text), "\\x%02x", byte);
            shown += text;
        } else if (point == '\\' || isHidden(point)) {
            shown += escaped(point);
        } else {
            shown.append(path, at, length);
        }
        at += length ? length : 1;
    }
    return shown;
}

} // namespace TamrelHost
