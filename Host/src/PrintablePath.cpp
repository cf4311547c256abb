/*
 * Turns a path into one line of text fit for a message, with control characters and backslashes
 * escaped.
 */
#include <cstdio>

#include "TamrelHost/HostError.h"

namespace TamrelHost {

std::string printablePath(const std::string& path)
{
    std::string shown;
    shown.reserve(path.size());
    for (const char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable.
        if (byte >= 0x20 && byte != 0x7f && c != '\\') {
            shown += c;
            continue;
        }
        switch (c) {
        case '\\': shown += "\\\\"; break;
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        case '\r': shown += "\\r"; break;
        default: {
            // Holds \x1b, say, and the closing zero.
            char escape[5];
            std::snprintf(escape, sizeof(escape), "\\x%02x", byte);
            shown += escape;
        }
        }
    }
    return shown;
}

} // namespace TamrelHost
