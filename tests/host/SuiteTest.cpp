// The basic suite: every suite the plug-ins name, refusal of others,
// balance counting, and the suites' own behaviour.
#include <cstring>

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace TamrelHost;

namespace {

// Name and version together make the key, so "GP Utility Suite" and "GP Item Suite" stand here
// twice. The balance test below expects 22, the number of rows: a row added or removed changes
// that figure too.
const SuiteKey kAllSuites[] = {
    {"PF ANSI Suite", 1}, {"PF Param Utils Suite", 3}, {"PF Handle Suite", 2}, {"PF iterateFloat Suite", 1},
    {"PF World Suite", 2}, {"GP PF Interface Suite", 1}, {"GP Dynamic Stream Suite", 2},
    {"GP Stream Suite", 7}, {"GP Effect Suite", 2}, {"GP Utility Suite", 11}, {"GP Utility Suite", 13},
    {"GP Memory Suite", 1}, {"GP Layer Suite", 11}, {"GP Item Suite", 10}, {"GP Item Suite", 13},
    {"GP Comp Suite", 21}, {"PF Effect Custom UI Suite", 1}, {"PF App Suite", 6}, {"DRAWBOT Draw Suite", 1},
    {"DRAWBOT Supplier Suite", 1}, {"DRAWBOT Surface Suite", 2}, {"DRAWBOT Path Suite", 1},
};

// Acquires through the basic suite as a plug-in does.
const void* acquire(EffectInstance& instance, const char* name, int version, SPErr* err = nullptr)
{
    // Starts as a non-null value that is never dereferenced, so a null returned from here shows
    // that AcquireSuite wrote null itself and did not just leave the pointer alone.
    const void* suite = reinterpret_cast<const void*>(1);
    SPErr result = instance.inData().pica_basicP->AcquireSuite(name, version, &suite);
    if (err)
        *err = result;
    return suite;
}

} // namespace

TEST(Suites, EverySuiteThePlugInsNameIsThereAndBalanced)
{
    HostTest::FakeEffect fake;
    EffectInstance instance(fake.library);
    for (const SuiteKey& key : kAllSuites) {
        SCOPED_TRACE(key.first + " " + std::to_string(key.second));
        SPErr err = -1;
        EXPECT_NE(acquire(instance, key.first.c_str(), key.second, &err), nullptr);
        EXPECT_EQ(err, 0);
    }
    // One acquisition for each row of the table, none released yet.
    EXPECT_EQ(instance.counters().outstandingSuites(), 22);
    for (const SuiteKey& key : kAllSuites)
        EXPECT_EQ(instance.inData().pica_basicP->ReleaseSuite(key.first.c_str(), key.second), 0);
    EXPECT_EQ(instance.counters().outstandingSuites(), 0);
    // The count of acquisitions stays at 1 after the release, unlike the outstanding balance, and
    // version 11 of the same suite does not add to it.
    EXPECT_EQ(instance.counters().suites[SuiteKey("GP Utility Suite", 13)].taken, 1);
}

TEST(Suites, UnknownNameOrVersionIsRefusedWithNull)
{
    HostTest::FakeEffect fake;
    EffectInstance instance(fake.library);
    // A known name with a version that is not offered must fail just as an unknown name does, so a
    // suite cannot be matched by name alone.
    const std::pair<const char*, int> unknown[] = {
        {"PF ANSI Suite", 2}, {"GP Stream Suite", 2}, {"No Such Suite", 1}, {"DRAWBOT Draw Suite", 3}, {"", 0},
    };
    for (const auto& key : unknown) {
        SPErr err = 0;
        EXPECT_EQ(acquire(instance, key.first, key.second, &err), nullptr) << key.first;
        EXPECT_NE(err, 0) << key.first;
    }
    // A refused acquisition hands out nothing to give back, so it leaves the balance at zero and
    // is counted under its own key instead.
    EXPECT_EQ(instance.counters().outstandingSuites(), 0);
    EXPECT_EQ(instance.counters().refused[SuiteKey("GP Stream Suite", 2)], 1);
    EXPECT_NE(instance.inData().pica_basicP->ReleaseSuite("No Such Suite", 1), 0);
}

TEST(Suites, ReleaseWithoutAcquireShowsInTheBalance)
{
    HostTest::FakeEffect fake;
    EffectInstance instance(fake.library);
    instance.inData().pica_basicP->ReleaseSuite("PF World Suite", 2);
    // The balance may go below zero. Stopping at zero would hide a release too many.
    EXPECT_EQ(instance.counters().outstandingSuites(), -1);
}

TEST(Suites, IterateFloatVisitsTheAreaWithCoordinates)
{
    HostTest::FakeEffect fake;
    EffectInstance instance(fake.library);
    auto* suite = static_cast<const PF_iterateFloatSuite1*>(acquire(instance, "PF iterateFloat Suite", 1));
    ASSERT_NE(suite, nullptr);
    // The paddings differ on purpose of the check: at 16 bytes a pixel, five pixels take 80 bytes,
    // so the rows are 96 and 112 bytes long. The walk has to step through each world by its own
    // rowbytes.
    World src(5, 4, Depth::Float, 16), dst(5, 4, Depth::Float, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            *src.pixelFloat(x, y) = {1.0f, float(x), float(y), 0.5f};
    struct Visit { int count = 0; } visit;
    // Captures nothing, so that it converts to the plain function pointer the suite takes; the
    // counter travels through refcon. Each source pixel holds its own x in red and y in green, so
    // a wrong coordinate or row step returns 99 and fails the test.
    auto copy = [](void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out) -> PF_Err {
        static_cast<Visit*>(refcon)->count++;
        if (in->red != x || in->green != y)
            return 99;
        *out = *in;
        return PF_Err_NONE;
    };
    EXPECT_EQ(suite->iterate(&instance.inData(), 0, 4, src.layer(), nullptr, &visit, copy, dst.layer()), 0);
    EXPECT_EQ(visit.count, 20);
    EXPECT_EQ(dst.pixelFloat(4, 3)->green, 3.0f);
    // Left, top, right, bottom, with right and bottom left out: x runs over 1 and 2, y over 1 to
    // 3, which makes 2 * 3 = 6 visits. The counter is set back first, or the 20 of the full walk
    // would be added.
    const PF_Rect area = {1, 1, 3, 4};
    visit.count = 0;
    EXPECT_EQ(suite->iterate(&instance.inData(), 0, 4, src.layer(), &area, &visit, copy, dst.layer()), 0);
    EXPECT_EQ(visit.count, 6);
    // An error from the pixel function stops the walk and comes back.
    auto failing = [](void*, A_long x, A_long, PF_PixelFloat*, PF_PixelFloat*) -> PF_Err { return x == 2 ? 7 : 0; };
    // The null refcon is fine here because this pixel function never reads it.
    EXPECT_EQ(suite->iterate(&instance.inData(), 0, 4, src.layer(), nullptr, nullptr, failing, dst.layer()), 7);
    // Not a float world.
    World eight(2, 2, Depth::Eight);
    // With two columns x never reaches 2, so the pixel function could not return an error even if
    // it ran. The refusal must come from the suite's own check of the format.
    EXPECT_EQ(suite->iterate(&instance.inData(), 0, 2, eight.layer(), nullptr, nullptr, failing, eight.layer()),
              PF_Err_BAD_CALLBACK_PARAM);
}

TEST(Suites, WorldSuiteAndPixelAccessByDepth)
{
    HostTest::FakeEffect fake;
    EffectInstance instance(fake.library);
    auto* worlds = static_cast<const PF_WorldSuite2*>(acquire(instance, "PF World Suite", 2));
    ASSERT_NE(worlds, nullptr);
    World eight(3, 3, Depth::Eight, 4), deep(3, 3, Depth::Sixteen, 8), floats(3, 3, Depth::Float);
    PF_PixelFormat format = 0;
    worlds->PF_GetPixelFormat(eight.layer(), &format);
    EXPECT_EQ(format, PF_PixelFormat_ARGB32);
    worlds->PF_GetPixelFormat(deep.layer(), &format);
    EXPECT_EQ(format, PF_PixelFormat_ARGB64);
    worlds->PF_GetPixelFormat(floats.layer(), &format);
    EXPECT_EQ(format, PF_PixelFormat_ARGB128);

    PF_UtilCallbacks* utils = instance.inData().utils;
    PF_Pixel8* p8 = nullptr;
    PF_Pixel16* p16 = nullptr;
    EXPECT_EQ(utils->get_pixel_data8(eight.layer(), nullptr, &p8), 0);
    EXPECT_EQ(p8, eight.pixel8(0, 0));
    // p8 still points at the 8-bit world's pixels from the call above, so the null expected next
    // shows that a refused call clears the pointer and leaves no stale one behind.
    EXPECT_NE(utils->get_pixel_data8(deep.layer(), nullptr, &p8), 0);
    EXPECT_EQ(p8, nullptr);
    EXPECT_EQ(utils->get_pixel_data16(deep.layer(), nullptr, &p16), 0);
    EXPECT_EQ(p16, deep.pixel16(0, 0));
    EXPECT_NE(utils->get_pixel_data16(floats.layer(), nullptr, &p16), 0);
}

TEST(Suites, AnsiCallbacksStayInsideThePlugInsBuffers)
{
    HostTest::FakeEffect fake;
    EffectInstance instance(fake.library);
    PF_ANSICallbacks& ansi = instance.inData().utils->ansi;
    // return_msg is 256 bytes: a longer text is cut, the guard bytes stay.
    struct { char message[256]; char guard[16]; } buffer;
    std::memset(buffer.guard, 'G', sizeof(buffer.guard));
    const std::string longText(600, 'x');
    ansi.sprintf(buffer.message, "%s", longText.c_str());
    // 255 characters and the terminator fill the 256 bytes exactly.
    EXPECT_EQ(std::strlen(buffer.message), 255u);
    EXPECT_EQ(std::string(buffer.guard, 16), std::string(16, 'G'));
    // Names are 32 bytes.
    struct { char name[32]; char guard[8]; } name;
    std::memset(name.guard, 'G', sizeof(name.guard));
    // The callback gets no buffer size, so the limit has to be the host's: 31 characters and the
    // terminator make 32.
    ansi.strcpy(name.name, "A parameter name far longer than thirty-two characters");
    EXPECT_EQ(std::strlen(name.name), 31u);
    EXPECT_EQ(std::string(name.guard, 8), std::string(8, 'G'));
    char small[64];
    // The same callback with a buffer under 256 bytes: the text is nine characters and a
    // terminator, so it fits uncut.
    ansi.sprintf(small, "%s v%d.%d", "Name", 1, 2);
    EXPECT_STREQ(small, "Name v1.2");
}

TEST(Suites, HandlesAndMemoryHandlesBalance)
{
    HostTest::FakeEffect fake;
    EffectInstance instance(fake.library);
    auto* handles = static_cast<const PF_HandleSuite1*>(acquire(instance, "PF Handle Suite", 2));
    ASSERT_NE(handles, nullptr);
    PF_Handle handle = handles->host_new_handle(100);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handles->host_get_handle_size(handle), 100u);
    auto* bytes = static_cast<unsigned char*>(handles->host_lock_handle(handle));
    ASSERT_NE(bytes, nullptr);
    // The last of the 100 bytes, read before anything was written: new handles come zeroed.
    EXPECT_EQ(bytes[99], 0);
    // Resizing takes the handle's address, so the host can replace it; the calls after this use
    // whatever it now holds.
    EXPECT_EQ(handles->host_resize_handle(200, &handle), 0);
    EXPECT_EQ(handles->host_get_handle_size(handle), 200u);
    handles->host_unlock_handle(handle);
    handles->host_dispose_handle(handle);
    // A stale handle is ignored, not freed twice.
    handles->host_dispose_handle(handle);
    EXPECT_EQ(handles->host_lock_handle(handle), nullptr);

    auto* memory = static_cast<const GP_MemorySuite1*>(acquire(instance, "GP Memory Suite", 1));
    ASSERT_NE(memory, nullptr);
    GP_MemHandle mem = nullptr;
    ASSERT_EQ(memory->GP_NewMemHandle(0, "test", 10, 0, &mem), 0);
    void* pointer = nullptr;
    EXPECT_EQ(memory->GP_LockMemHandle(mem, &pointer), 0);
    EXPECT_NE(pointer, nullptr);
    EXPECT_EQ(memory->GP_FreeMemHandle(mem), 0);
    // A second free of a memory handle is reported as an error, where the second dispose above
    // simply does nothing.
    EXPECT_NE(memory->GP_FreeMemHandle(mem), 0);
}

TEST(Suites, UtilityRegistersAndRunsScripts)
{
    HostTest::FakeEffect fake;
    EffectInstance instance(fake.library);
    // The result is set in advance, whatever script is run. Its leading spaces and newline show
    // below that the text comes back untrimmed.
    instance.setScriptResult("  done\n");
    auto* utility = static_cast<const GP_UtilitySuite6*>(acquire(instance, "GP Utility Suite", 13));
    auto* memory = static_cast<const GP_MemorySuite1*>(acquire(instance, "GP Memory Suite", 1));
    ASSERT_TRUE(utility && memory);
    GP_PluginID first = 0, second = 0;
    utility->GP_RegisterWithGP(nullptr, "Quillmere", &first);
    utility->GP_RegisterWithGP(nullptr, "Jitterra", &second);
    // The ids tell the plug-ins apart, so two registrations in one instance must not share one.
    EXPECT_NE(first, second);
    EXPECT_EQ(instance.registeredNames(), (std::vector<std::string>{"Quillmere", "Jitterra"}));
    GP_MemHandle result = nullptr, error = nullptr;
    EXPECT_EQ(utility->GP_ExecuteScript(first, "app.version", 0, &result, &error), 0);
    void* text = nullptr;
    // The text lies in the handle's own memory, so it has to be compared before the handle is
    // freed.
    memory->GP_LockMemHandle(result, &text);
    EXPECT_STREQ(static_cast<const char*>(text), "  done\n");
    memory->GP_FreeMemHandle(result);
    memory->GP_FreeMemHandle(error);
    // Handles made by the script call are the caller's to free; one left over would show here.
    EXPECT_EQ(instance.counters().memHandles.outstanding(), 0);
}
