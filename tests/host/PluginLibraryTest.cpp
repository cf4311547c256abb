// Loading plug-ins: descriptions, bad paths, missing entry points, lookup.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PluginDescription.h"
#include "TamrelHost/PluginLocator.h"

using namespace TamrelHost;

// Parsing works on text alone: the second argument only names the source. The comment line and the
// unknown key `other` must be passed over without an error, and numbers may be written in
// hexadecimal.
TEST(PluginDescription, ParsesKeysAndHexNumbers)
{
    const PluginDescription d = parsePluginDescription(
        "# comment\nname = Olm Glow\ncategory = Tamrel\nmatch_name = TAMREL Glow\nversion = 0x88001\n"
        "out_flags = 0x2008002\nout_flags2 = 0x1400\nentry_point = EntryPointFunc\nother = ignored\n",
        "Glow.desc");
    EXPECT_EQ(d.name, "Olm Glow");
    EXPECT_EQ(d.matchName, "TAMREL Glow");
    EXPECT_EQ(d.version, 0x88001u);
    // 0x88001 is 1<<19 | 1<<15 | 1; the helpers must unpack it to major 1 and minor 1.
    EXPECT_EQ(versionMajor(d.version), 1);
    EXPECT_EQ(versionMinor(d.version), 1);
    EXPECT_EQ(d.outFlags, 0x2008002u);
    EXPECT_EQ(d.outFlags2, 0x1400u);
    EXPECT_EQ(descriptionPathFor("/a/b/Glow.so"), "/a/b/Glow.desc");
}

TEST(PluginDescription, BadLinesNameTheFileAndLine)
{
    try {
        parsePluginDescription("name = X\nversion = 0xZZ\n", "X.desc");
        FAIL() << "no error";
    } catch (const HostError& error) {
        EXPECT_NE(std::string(error.what()).find("X.desc:2"), std::string::npos) << error.what();
    }
    EXPECT_THROW(parsePluginDescription("just words\n", "Y.desc"), HostError);
    // A strtoul-style conversion accepts a minus sign and wraps to a huge value, so a negative
    // number has to be refused on its own account.
    EXPECT_THROW(parsePluginDescription("out_flags = -1\n", "Y.desc"), HostError);
}

TEST(PluginLibrary, BadPathsAndMissingEntryPointAreErrors)
{
    try {
        PluginLibrary::open("/nonexistent/Nothing.so");
        FAIL() << "no error";
    } catch (const HostError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/Nothing.so"), std::string::npos);
    }
    try {
        PluginLibrary::open(HostTest::noEntryPath());
        FAIL() << "no error";
    } catch (const HostError& error) {
        EXPECT_NE(std::string(error.what()).find("EntryPointFunc"), std::string::npos) << error.what();
    }
    // A file that is not a library.
    HostTest::TempDir dir;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // library is opened.
    std::ofstream(dir.file("Junk.so")) << "junk";
    EXPECT_THROW(PluginLibrary::open(dir.file("Junk.so")), HostError);
}

TEST(PluginLibrary, ReadsTheDescriptionBesideTheLibrary)
{
    auto library = PluginLibrary::open(HostTest::fakeEffectPath());
    EXPECT_TRUE(library->hasDescription());
    EXPECT_EQ(library->deliverable(), "FakeEffect");
    EXPECT_EQ(library->description().name, "Fake Effect");
    EXPECT_NE(library->entryPoint(), nullptr);
}

TEST(PluginLocator, SearchesThePathVariableFirst)
{
    HostTest::TempDir dir;
    const char* old = std::getenv("TAMREL_PLUGIN_PATH");
    // Copied because setenv may invalidate the pointer from getenv; afterwards `old` only tells an
    // unset variable from an empty one.
    const std::string saved = old ? old : "";
    setenv("TAMREL_PLUGIN_PATH", (dir.path() + ":" + HOST_FAKE_DIR).c_str(), 1);
    const auto folders = pluginFolders();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], dir.path());
    EXPECT_EQ(folders[1], HOST_FAKE_DIR);
    // The first folder is empty, so the lookup has to go on to the second.
    EXPECT_EQ(resolvePlugin("FakeEffect"), std::string(HOST_FAKE_DIR) + "/FakeEffect.so");
    bool listed = false;
    for (const FoundPlugin& plugin : findPlugins())
        listed = listed || plugin.deliverable == "FakeEffect";
    EXPECT_TRUE(listed);
    try {
        resolvePlugin("NoSuchEffect");
        FAIL() << "no error";
    } catch (const HostError& error) {
        // The message must mention a plug-in that can be found. "NoSuchEffect" does not contain
        // "FakeEffect", so echoing the request cannot satisfy this.
        EXPECT_NE(std::string(error.what()).find("FakeEffect"), std::string::npos) << error.what();
    }
    if (old)
        setenv("TAMREL_PLUGIN_PATH", saved.c_str(), 1);
    else
        unsetenv("TAMREL_PLUGIN_PATH");
}
