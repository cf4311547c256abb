#pragma once
// The link of the logo panel: its text (also the panel parameter's name) and
// the address a click opens. Both are build settings (cmake/TamrelPanel.cmake).

#include <array>
#include <cstddef>

#include "TamrelNamespace.h"
#include "TamrelPanelSettings.h"

TAMREL_BEGIN_NAMESPACE

// The link text as UTF-8, for the parameter name.
constexpr const char* kLinkTextName = TAMREL_LINK_TEXT;
constexpr const char* kLinkAddress = TAMREL_LINK_ADDRESS;

// The link text character by character (the prefix widens the UTF-8 setting).
constexpr char32_t kLinkTextChars[] = U"" TAMREL_LINK_TEXT;
constexpr std::size_t kLinkTextLength = sizeof(kLinkTextChars) / sizeof(char32_t) - 1;
static_assert(kLinkTextLength == 10, "TAMREL_LINK_TEXT must be exactly 10 characters");

// The link text as UTF-32 little-endian bytes, whatever the machine's order.
constexpr std::array<unsigned char, kLinkTextLength * 4> LinkTextUtf32Le()
{
    std::array<unsigned char, kLinkTextLength * 4> bytes{};
    for (std::size_t i = 0; i < kLinkTextLength; ++i)
        for (std::size_t b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<unsigned char>((static_cast<unsigned long>(kLinkTextChars[i]) >> (8 * b)) & 0xFF);
    return bytes;
}

constexpr std::array<unsigned char, kLinkTextLength * 4> kLinkTextUtf32Le = LinkTextUtf32Le();

TAMREL_END_NAMESPACE
