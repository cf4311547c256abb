#pragma once
// Text conversion standing in for the desktop platform's string services.

#include <cstddef>
#include <string>

namespace TamrelPlatform {

// Converts UTF-32 little-endian bytes to UTF-16 (characters above U+FFFF
// become surrogate pairs). A trailing partial code unit is ignored; a value
// that is no character (a surrogate, or above U+10FFFF) becomes U+FFFD.
std::u16string Utf32LeToUtf16(const void* bytes, std::size_t byteCount);

} // namespace TamrelPlatform
