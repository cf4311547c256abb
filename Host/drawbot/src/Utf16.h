#pragma once

#include <string>

#include "HostApi.h"

namespace TamrelHost {
namespace detail {

// A zero-terminated UTF-16 string as UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const DRAWBOT_UTF16Char* text);

} // namespace detail
} // namespace TamrelHost
