// The link text's conversion and the platform's web opener.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "Panel/LinkSettings.h"
#include "Text/Utf.h"
#include "Web/OpenUrl.h"
#include "FakeXdgOpen.h"

using TamrelPlatform::Utf32LeToUtf16;

namespace {

// Lays each character out as four bytes, lowest first, whatever the machine's own byte order:
// 0x1F600 becomes 00 F6 01 00.
std::string Bytes(std::initializer_list<uint32_t> chars)
{
    std::string bytes;
    for (uint32_t c : chars)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(char((c >> (8 * b)) & 0xFF));
    return bytes;
}

struct UtfCase {
    const char* what;
    std::string input;
    std::u16string expected;
};

TEST(Utf32LeToUtf16Test, ConvertsCharactersPairsAndReplacesNonCharacters)
{
    // For the pair, 0x1F600 - 0x10000 = 0xF600; its upper ten bits, 0x3D, are added to 0xD800 and
    // its lower ten, 0x200, to 0xDC00. The partial unit case is 6 bytes long, so just the first 4
    // make a character.
    const UtfCase cases[] = {
        {"ascii", Bytes({'t', 'a', 'm'}), u"tam"},
        {"latin and cjk", Bytes({0xE9, 0x4E2D}), u"\u00E9\u4E2D"},
        {"above the basic plane", Bytes({0x1F600}), std::u16string{char16_t(0xD83D), char16_t(0xDE00)}},
        {"lone surrogate", Bytes({0xD800, 'x'}), u"\uFFFDx"},
        {"beyond unicode", Bytes({0x110000}), u"\uFFFD"},
        {"trailing partial unit ignored", Bytes({'a'}) + "bc", u"a"},
        {"empty", std::string(), u""},
    };
    for (const UtfCase& c : cases)
        EXPECT_EQ(Utf32LeToUtf16(c.input.data(), c.input.size()), c.expected) << c.what;
    // A null pointer gives an empty text even with a size that promises two characters.
    EXPECT_EQ(Utf32LeToUtf16(nullptr, 8), u"");
}

TEST(LinkTextTest, IsTenCharactersAndConvertsToTenUtf16Units)
{
    using namespace Tamrel::UnitTest;
    // Ten characters of four bytes each, with no terminator counted.
    EXPECT_EQ(kLinkTextUtf32Le.size(), 40u);
    const std::u16string text = Utf32LeToUtf16(kLinkTextUtf32Le.data(), kLinkTextUtf32Le.size());
    // As many units as characters means that none of them needed a surrogate pair.
    EXPECT_EQ(text.size(), 10u);
    EXPECT_EQ(text, std::u16string(kLinkTextChars, kLinkTextChars + 10));
}

TEST(OpenUrlTest, RunsXdgOpenWithTheAddressAsItsOnlyArgumentAndNoShell)
{
    FakeXdgOpen fake;
    // A shell would split this at the blank and run the command substitution.
    const std::string address = "https://fx.example/a b;$(touch " + fake.folder() + "/pwned)&c='d'";
    EXPECT_TRUE(TamrelPlatform::OpenUrlWithXdgOpen(address.c_str()));
    EXPECT_EQ(fake.arguments(), address + "\n");
    // access returns 0 only for a file that exists, so any other result shows that the command in
    // the address never ran.
    EXPECT_NE(access((fake.folder() + "/pwned").c_str(), F_OK), 0);
}

TEST(OpenUrlTest, NothingToOpenOrNoOpenerIsFalse)
{
    EXPECT_FALSE(TamrelPlatform::OpenUrlWithXdgOpen(""));
    EXPECT_FALSE(TamrelPlatform::OpenUrlWithXdgOpen(nullptr));
    TempFolder empty;
    const char* path = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = path ? path : "";
    // With PATH reduced to an empty folder there is no xdg-open to find. PATH belongs to the whole
    // process, so it is set back before later tests run.
    setenv("PATH", empty.path().c_str(), 1);
    EXPECT_FALSE(TamrelPlatform::OpenUrlWithXdgOpen("https://fx.example/"));
    setenv("PATH", saved.c_str(), 1);
}

// A plain function cannot capture anything, so what it saw is kept in a variable at namespace
// scope.
std::string sSeen;
bool Seen(const char* url)
{
    sSeen = url;
    return true;
}

TEST(OpenUrlTest, ReplaceableOpenerIsUsedAndPutBack)
{
    const TamrelPlatform::UrlOpener previous = TamrelPlatform::SetUrlOpener(Seen);
    EXPECT_TRUE(TamrelPlatform::OpenUrl("https://fx.example/x"));
    EXPECT_EQ(sSeen, "https://fx.example/x");
    // SetUrlOpener returns the opener it replaces, so this one call both restores the earlier
    // opener and proves that Seen was still installed.
    EXPECT_EQ(TamrelPlatform::SetUrlOpener(previous), &Seen);
}

} // namespace
