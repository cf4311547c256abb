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

// Controls, line and paragraph separators, the characters that turn the
// text around, and those Unicode marks as default-ignorable (invisible)
// or that hide the text after them (interlinear annotation).
bool isHidden(unsigned point)
{
    static const unsigned ranges[][2] = {
        {0x00, 0x1f}, {0x7f, 0x9f}, {0xad, 0xad}, {0x34f, 0x34f}, {0x61c, 0x61c}, {0x115f, 0x1160},
        {0x17b4, 0x17b5}, {0x180b, 0x180f}, {0x200b, 0x200f}, {0x2028, 0x202e}, {0x2060, 0x206f},
        {0x3164, 0x3164}, {0xfe00, 0xfe0f}, {0xfeff, 0xfeff}, {0xffa0, 0xffa0}, {0xfff0, 0xfffb},
        {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0000, 0xe0fff}};
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [point](const unsigned* range) { return point >= range[0] && point <= range[1]; });
}

// A backslash, a hidden character or a byte that is no character, as an
// escape: \\, \n, \t, \r, \x1b, \u202e, \U000e0001, \xff.
std::string escaped(unsigned value, bool byte)
{
    switch (byte ? 0 : value) {
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    }
    char text[12];
    std::snprintf(text, sizeof(text), byte || value < 0x80 ? "\\x%02x" : value > 0xffff ? "\\U%08x" : "\\u%04x", value);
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
