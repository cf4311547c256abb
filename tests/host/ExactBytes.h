#pragma once
// Files compared byte for byte with what they should hold: the bytes
// writePng gives a picture, and a check that names where two differ.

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

// Whether the file at `path` holds `expected`, byte for byte; where not,
// the sizes and the first byte that differs.
inline ::testing::AssertionResult holdsBytes(const std::string& path, const std::string& expected)
{
    const std::string held = slurp(path);
    if (held == expected)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < held.size() && at < expected.size() && held[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << path << " holds " << held.size() << " bytes, not the " << expected.size()
                                         << " expected; they differ from byte " << at
                                         << (held.size() <= 64 ? " (it holds \"" + held + "\")" : std::string());
}

} // namespace HostTest
