/*
 * Runs ScriptHelper against a host made of plain functions and checks both the text it returns and
 * how it treats what it borrowed. The fixture's basic suite leads to AcquireSuite, which hands out
 * the two function tables; their functions log each call in the FakeHost that gHost points to. A
 * test sets up that host, makes the call, then compares the log, so gHost must point to a live
 * host whenever ScriptHelper runs.
 */
#include "Helper/ScriptHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Tamrel::UnitTest;

namespace {

// A stand-in host: a basic suite that hands out a utility suite and a memory
// suite by name and version, and memory handles that record what was done to
// them. The suites are plain C records, so the state they reach is global.
struct FakeMemHandle {
    std::vector<char> bytes;
    int locks = 0;
    int unlocks = 0;
    int frees = 0;
    // Noted at the moment of the free, because equal lock and unlock totals at the end would not
    // reveal an unlock that came after it.
    bool lockedWhenFreed = false;
};

struct FakeHost {
    bool hasUtility = true;
    bool hasMemory = true;
    bool giveResult = true;
    bool giveError = true;
    std::vector<char> resultBytes;
    std::string lastScript;
    int executeCalls = 0;
    std::vector<std::string> acquired;  // "name/version"
    std::vector<std::string> released;
    // Held by pointer so that a record keeps its address when the vector grows: the address itself
    // is the handle given out. Freed handles stay here too, so their counts can be read
    // afterwards.
    std::vector<std::unique_ptr<FakeMemHandle>> handles;
};

FakeHost* gHost = nullptr;

FakeMemHandle* Fake(GP_MemHandle handle)
{
    return reinterpret_cast<FakeMemHandle*>(handle);
}

GP_MemHandle NewHandle(std::vector<char> bytes)
{
    gHost->handles.push_back(std::make_unique<FakeMemHandle>());
    gHost->handles.back()->bytes = std::move(bytes);
    return reinterpret_cast<GP_MemHandle>(gHost->handles.back().get());
}

// By default the script call succeeds and still gives an error handle beside the result, so the
// caller has two handles to free.
A_Err ExecuteScript(GP_PluginID, const A_char* script, A_Boolean, GP_MemHandle* resultPH,
                    GP_MemHandle* errorPH)
{
    ++gHost->executeCalls;
    gHost->lastScript = script;
    *resultPH = gHost->giveResult ? NewHandle(gHost->resultBytes) : nullptr;
    *errorPH = gHost->giveError ? NewHandle({'n', 'o', '\0'}) : nullptr;
    return 0;
}

A_Err LockMemHandle(GP_MemHandle handle, void** data)
{
    ++Fake(handle)->locks;
    *data = Fake(handle)->bytes.data();
    return 0;
}

A_Err UnlockMemHandle(GP_MemHandle handle)
{
    ++Fake(handle)->unlocks;
    return 0;
}

A_Err FreeMemHandle(GP_MemHandle handle)
{
    FakeMemHandle* fake = Fake(handle);
    // With one lock and no unlock yet, 1 > 0 marks the handle as freed while locked.
    fake->lockedWhenFreed = fake->locks > fake->unlocks;
    ++fake->frees;
    return 0;
}

A_Err GetMemHandleSize(GP_MemHandle handle, A_u_long* size)
{
    *size = static_cast<A_u_long>(Fake(handle)->bytes.size());
    return 0;
}

GP_UtilitySuite5 gUtility = {nullptr, ExecuteScript};
// Filled by position, so the order must follow the members of the suite's struct.
GP_MemorySuite1 gMemory = {nullptr, FreeMemHandle, LockMemHandle, UnlockMemHandle, GetMemHandleSize};

std::string Key(const char* name, A_long version)
{
    return std::string(name) + "/" + std::to_string(version);
}

SPErr AcquireSuite(const char* name, A_long version, const void** suite)
{
    const std::string key = Key(name, version);
    *suite = nullptr;
    if (gHost->hasUtility && key == "GP Utility Suite/11")
        *suite = &gUtility;
    else if (gHost->hasMemory && key == "GP Memory Suite/1")
        *suite = &gMemory;
    // A refused suite is not logged, which keeps `acquired` equal to the list of suites owed a
    // release.
    if (!*suite)
        return 13;
    gHost->acquired.push_back(key);
    return 0;
}

SPErr ReleaseSuite(const char* name, A_long version)
{
    gHost->released.push_back(Key(name, version));
    return 0;
}

class ScriptHelperRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        gHost = &mHost;
        mBasic.AcquireSuite = AcquireSuite;
        mBasic.ReleaseSuite = ReleaseSuite;
    }
    // mHost goes away with the fixture, so the global must not keep pointing to it.
    void TearDown() override { gHost = nullptr; }

    // Every handle the host gave out was freed exactly once, and unlocked
    // first.
    void expectHandlesFreedUnlocked()
    {
        for (const auto& handle : mHost.handles) {
            EXPECT_EQ(handle->frees, 1);
            EXPECT_EQ(handle->locks, handle->unlocks);
            EXPECT_FALSE(handle->lockedWhenFreed);
        }
    }

    FakeHost mHost;
    SPBasicSuite mBasic{};
};

// Takes the length explicitly, so the bytes may contain a zero or lack one at the end.
std::vector<char> Bytes(const char* text, size_t size)
{
    return std::vector<char>(text, text + size);
}

}  // namespace

TEST_F(ScriptHelperRun, ReturnsTheResultTextAndCleansUp)
{
    // Twelve bytes: six of text, a zero, "tail" and the literal's own zero. The result must stop
    // at the first zero and keep its white space, so running a script does not trim.
    mHost.resultBytes = Bytes("  42 \n\0tail", 12);
    EXPECT_EQ(ScriptHelper::RunSriptAndGetStringResult(&mBasic, "app.version"), "  42 \n");
    EXPECT_EQ(mHost.lastScript, "app.version");
    EXPECT_EQ(mHost.executeCalls, 1);
    // One handle for the result and one for the error text.
    ASSERT_EQ(mHost.handles.size(), 2u);
    expectHandlesFreedUnlocked();
    const std::vector<std::string> suites = {"GP Utility Suite/11", "GP Memory Suite/1"};
    EXPECT_EQ(mHost.acquired, suites);
    // Released in the reverse order of acquisition.
    EXPECT_EQ(mHost.released, std::vector<std::string>(suites.rbegin(), suites.rend()));
}

TEST_F(ScriptHelperRun, NoResultHandleGivesEmptyTextAndFreesTheErrorHandle)
{
    mHost.giveResult = false;
    EXPECT_EQ(ScriptHelper::RunSriptAndGetStringResult(&mBasic, "x"), "");
    ASSERT_EQ(mHost.handles.size(), 1u);
    expectHandlesFreedUnlocked();
    EXPECT_EQ(mHost.released.size(), 2u);
}

TEST_F(ScriptHelperRun, NoHandlesAtAllGivesEmptyText)
{
    mHost.giveResult = false;
    mHost.giveError = false;
    EXPECT_EQ(ScriptHelper::RunSriptAndGetStringResult(&mBasic, "x"), "");
    EXPECT_EQ(mHost.released.size(), 2u);
}

TEST_F(ScriptHelperRun, UnterminatedResultIsReadOnlyToTheHandleSize)
{
    // Three bytes with no terminator: reading up to a zero would run past the buffer, so the
    // handle's size has to bound the text.
    mHost.resultBytes = Bytes("abc", 3);
    EXPECT_EQ(ScriptHelper::RunSriptAndGetStringResult(&mBasic, "x"), "abc");
    expectHandlesFreedUnlocked();
}

TEST_F(ScriptHelperRun, MissingSuiteThrows13AndReleasesWhatWasAcquired)
{
    struct Case {
        bool hasUtility;
        bool hasMemory;
        std::vector<std::string> acquired;
    };
    // Without the utility suite nothing is acquired, even though the memory suite is on offer.
    // Without the memory suite the utility suite is already held and must be given back despite
    // the throw.
    const Case cases[] = {
        {false, true, {}},
        {true, false, {"GP Utility Suite/11"}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.hasUtility = c.hasUtility;
        host.hasMemory = c.hasMemory;
        // mBasic's functions reach the host through gHost, so this redirects them to a fresh log
        // for each case. It is set back before `host` goes out of scope.
        gHost = &host;
        int thrown = 0;
        try {
            ScriptHelper::RunSriptAndGetStringResult(&mBasic, "x");
        } catch (int code) {
            thrown = code;
        }
        EXPECT_EQ(thrown, 13);
        EXPECT_EQ(host.executeCalls, 0);
        EXPECT_EQ(host.acquired, c.acquired);
        EXPECT_EQ(host.released, c.acquired);
        gHost = &mHost;
    }
}

TEST(ScriptHelperTrim, RemovesLeadingAndTrailingWhiteSpaceOnly)
{
    struct Case {
        const char* text;
        const char* trimmed;
    };
    const Case cases[] = {
        {"  a b \n", "a b"},
        {"", ""},
        {" \t\n\v\f\r", ""},
        {"abc", "abc"},
        {"\ta\t\tb\r\n", "a\t\tb"},
        {"x", "x"},
        {"\xC3\xA9 ", "\xC3\xA9"},  // bytes above 0x7f are text, not space
    };
    // Covers empty and all-space text, which both give "", and inner tabs, which stay.
    for (const Case& c : cases)
        EXPECT_EQ(ScriptHelper::TrimStringWhiteSpaces(c.text), c.trimmed) << '"' << c.text << '"';
}
