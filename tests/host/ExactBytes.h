#pragma once
// Files compared byte for byte with what they should hold: the bytes
// writePng gives a picture, and checks that name where two differ.

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "ToolRun.h"

namespace HostTest {

// The bytes writePng gives `picture`, from a plain new file elsewhere.
inline std::string pictureBytes(const TamrelHost::World& picture)
{
    TempDir plain;
    TamrelHost::writePng(plain.file("plain.png"), picture);
    return slurp(plain.file("plain.png"));
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Whether `actual` is `expected`, byte for byte; else where they differ.
inline ::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const auto shown = [at](const std::string& bytes) {
        std::string text;
        for (size_t i = at; i < bytes.size() && i < at + 24; ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            char hex[5];
            std::snprintf(hex, sizeof(hex), c >= 0x20 && c < 0x7f ? "%c" : "\\x%02x", c);
            text += hex;
        }
        return text;
    };
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected, parting at byte " << at << ": \"" << shown(actual)
                                         << "\" where \"" << shown(expected) << "\" was expected";
}

// Whether the file at `path` holds `expected`, byte for byte.
inline ::testing::AssertionResult holdsBytes(const std::string& path, const std::string& expected)
{
    return sameBytes(slurp(path), expected) << " in " << path;
}

} // namespace HostTest
