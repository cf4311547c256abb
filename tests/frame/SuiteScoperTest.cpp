// Holding host suites: the scoped holder and the plain acquire and release
// functions against a fake basic suite. No OpenGL.
#include <gtest/gtest.h>

#include <string>

#include "FakeBasicSuite.h"
#include "Helper/SuiteScoper.h"

using FrameTest::FakeBasicSuite;
using Tamrel::UnitTest::AcquireSuite;
using Tamrel::UnitTest::ReleaseSuite;
using Tamrel::UnitTest::SuiteScoper;

namespace {

// Gives the holder template a type to point to; the tests compare the resulting address and do not
// read through it.
struct AnySuite {
    int unused;
};

std::string ReturnMessage(FakeBasicSuite& host)
{
    return host.outData()->return_msg;
}

// Every text written into return_msg went through "%s" and fitted.
void ExpectMessagesPassedAsArguments(const FakeBasicSuite& host)
{
    // A host with no recorded calls passes, so the tests pair this with a check of return_msg
    // itself. Strictly less than the array size leaves a byte for the terminator.
    for (const auto& call : host.sprintfCalls()) {
        EXPECT_EQ(call.format, "%s");
        EXPECT_LT(call.text.size(), sizeof(PF_OutData::return_msg)) << call.text;
    }
}

} // namespace

TEST(SuiteScoper, ReleasesOnceByTheNameAndVersionItAcquired)
{
    FakeBasicSuite host;
    {
        // The inner block ends the holder's life before the release checks; while it lives,
        // nothing may be released.
        SuiteScoper<AnySuite> suite(host.inData(), "PF World Suite", 2);
        EXPECT_EQ(static_cast<const void*>(suite.operator->()), host.suiteFor("PF World Suite"));
        EXPECT_TRUE(host.released().empty());
    }
    ASSERT_EQ(host.acquired().size(), 1u);
    ASSERT_EQ(host.released().size(), 1u);
    EXPECT_EQ(host.released()[0].name, "PF World Suite");
    EXPECT_EQ(host.released()[0].version, 2);
}

// Local objects are destroyed in reverse order of construction when an exception leaves their
// block, so the release list must read Third, Second, First.
TEST(SuiteScoper, HoldersReleaseInReverseOrderWhileACodeUnwinds)
{
    FakeBasicSuite host;
    try {
        SuiteScoper<AnySuite> first(host.inData(), "First", 1);
        SuiteScoper<AnySuite> second(host.inData(), "Second", 2);
        SuiteScoper<AnySuite> third(host.inData()->pica_basicP, "Third", 3);
        // 7 differs from the 13 a failing holder throws, so the catch shows that all three were
        // acquired and the exception is this one.
        throw 7;
    } catch (int code) {
        EXPECT_EQ(code, 7);
    }
    ASSERT_EQ(host.released().size(), 3u);
    EXPECT_EQ(host.released()[0].name, "Third");
    EXPECT_EQ(host.released()[1].name, "Second");
    EXPECT_EQ(host.released()[2].name, "First");
    EXPECT_EQ(host.released()[2].version, 1);
}

// A suite the host refuses, or reports as given with a null pointer, throws
// 13; nothing of it is released, the holders made before it are, and with
// no output record nothing is written.
class FailingScoper : public ::testing::TestWithParam<FakeBasicSuite::Answer> {};

TEST_P(FailingScoper, Throws13AndReleasesOnlyWhatWasHeld)
{
    FakeBasicSuite host;
    host.answer("Missing", GetParam());
    // Starting from a non-zero value makes a wrongly cleared flag visible as well as a wrongly
    // added one.
    host.outData()->out_flags = 0x40;
    int thrown = 0;
    try {
        SuiteScoper<AnySuite> held(host.inData(), "Held", 1);
        SuiteScoper<AnySuite> missing(host.inData(), "Missing", 4);
        ADD_FAILURE() << "no throw";
    } catch (int code) {
        thrown = code;
    }
    EXPECT_EQ(thrown, 13);
    // Two acquisitions were tried but one held: the constructor that threw never finished, so no
    // destructor runs for it and only Held is given back.
    ASSERT_EQ(host.released().size(), 1u);
    EXPECT_EQ(host.released()[0].name, "Held");
    EXPECT_EQ(host.outData()->out_flags, 0x40);
    EXPECT_EQ(ReturnMessage(host), FakeBasicSuite::kUntouched);
    EXPECT_TRUE(host.sprintfCalls().empty());

    // The form with the basic suite alone behaves the same.
    thrown = 0;
    try {
        SuiteScoper<AnySuite> missing(host.inData()->pica_basicP, "Missing", 4);
    } catch (int code) {
        thrown = code;
    }
    EXPECT_EQ(thrown, 13);
    // The count still stands at the 1 from the first half: this failure added no release.
    EXPECT_EQ(host.released().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, FailingScoper,
                         ::testing::Values(FakeBasicSuite::Answer::Refuse, FakeBasicSuite::Answer::GiveNull));

TEST(SuiteScoper, WithAnOutputRecordAFailureIsShownWithTheCallersTextVerbatim)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    // A null message selects the default text. In the second row %s and %n would be acted on if
    // the text were used as a format, so it must arrive unchanged as an argument.
    const Case cases[] = {
        {nullptr, "Not able to acquire FX Suite."},
        {"no %s%n here", "no %s%n here"},
    };
    for (const Case& c : cases) {
        FakeBasicSuite host;
        host.answer("Missing", FakeBasicSuite::Answer::Refuse);
        EXPECT_THROW((SuiteScoper<AnySuite>(host.inData(), "Missing", 1, host.outData(), c.message)), int);
        EXPECT_EQ(host.outData()->out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE, PF_OutFlag_DISPLAY_ERROR_MESSAGE);
        EXPECT_EQ(ReturnMessage(host), c.shown);
        ExpectMessagesPassedAsArguments(host);
    }
}

TEST(SuiteScoper, NoBasicSuiteThrows13)
{
    FakeBasicSuite host;
    host.inData()->pica_basicP = nullptr;
    EXPECT_THROW((SuiteScoper<AnySuite>(host.inData(), "Any", 1)), int);
    // The cast selects the constructor taking the basic suite; a bare nullptr would fit either
    // pointer type.
    EXPECT_THROW((SuiteScoper<AnySuite>(static_cast<SPBasicSuite*>(nullptr), "Any", 1)), int);
    EXPECT_EQ(ReturnMessage(host), FakeBasicSuite::kUntouched);
}

TEST(AcquireSuite, ReportsEveryFailureWith516AndTheFormattedMessage)
{
    struct Case {
        const char* label;
        FakeBasicSuite::Answer answer;
        bool basicSuite;
        const char* message;   // the caller's
        PF_Err expected;
        const char* shown;     // null: return_msg untouched
    };
    // The default message joins a fixed text, the suite name and the version with hyphens, so
    // version 2 of PF Handle Suite ends in "-PF Handle Suite-2". A caller's message replaces all
    // of it and gets no name or version added.
    const Case cases[] = {
        {"given", FakeBasicSuite::Answer::Give, true, nullptr, PF_Err_NONE, nullptr},
        {"refused", FakeBasicSuite::Answer::Refuse, true, nullptr, PF_Err_BAD_CALLBACK_PARAM,
         "Not able to acquire FX Suite-PF Handle Suite-2"},
        {"success but null", FakeBasicSuite::Answer::GiveNull, true, nullptr, PF_Err_BAD_CALLBACK_PARAM,
         "Not able to acquire FX Suite-PF Handle Suite-2"},
        {"no basic suite", FakeBasicSuite::Answer::Give, false, nullptr, PF_Err_BAD_CALLBACK_PARAM,
         "Not able to acquire FX Suite-PF Handle Suite-2"},
        {"caller's message", FakeBasicSuite::Answer::Refuse, true, "Handles: %d%n", PF_Err_BAD_CALLBACK_PARAM,
         "Handles: %d%n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeBasicSuite host;
        host.answer("PF Handle Suite", c.answer);
        if (!c.basicSuite)
            host.inData()->pica_basicP = nullptr;
        // Neither null nor a real suite address, so the successful row proves that the pointer was
        // overwritten.
        void* suite = reinterpret_cast<void*>(1);
        const PF_Err err = AcquireSuite(host.inData(), host.outData(), "PF Handle Suite", 2, c.message, &suite);
        EXPECT_EQ(err, c.expected);
        if (!c.shown) {
            EXPECT_EQ(suite, host.suiteFor("PF Handle Suite"));
            EXPECT_EQ(host.outData()->out_flags, 0);
            EXPECT_EQ(ReturnMessage(host), FakeBasicSuite::kUntouched);
        } else {
            EXPECT_EQ(host.outData()->out_flags, PF_OutFlag_DISPLAY_ERROR_MESSAGE);
            EXPECT_EQ(ReturnMessage(host), c.shown);
        }
        ExpectMessagesPassedAsArguments(host);
        // Holds for the successful row too: AcquireSuite leaves the suite with its caller, unlike
        // the scoped holder, and giving it back takes a separate release.
        EXPECT_TRUE(host.released().empty());
    }
}

TEST(AcquireSuite, ANameWithFormatCharactersComesOutLiterally)
{
    FakeBasicSuite host;
    host.answer("Odd %s%n%x Suite", FakeBasicSuite::Answer::Refuse);
    void* suite = nullptr;
    EXPECT_EQ(AcquireSuite(host.inData(), host.outData(), "Odd %s%n%x Suite", 9, nullptr, &suite),
              PF_Err_BAD_CALLBACK_PARAM);
    // Both the %s%n%x of the name and the appended version 9 appear: the name is treated as data
    // while the message is built and again when it is written into return_msg.
    EXPECT_EQ(ReturnMessage(host), "Not able to acquire FX Suite-Odd %s%n%x Suite-9");
    ExpectMessagesPassedAsArguments(host);
}

TEST(AcquireSuite, AnOverlongNameIsCutToWhatReturnMsgHolds)
{
    FakeBasicSuite host;
    // The full message is 2031 characters: 29 of fixed text, 2000 of name and 2 for "-1", more
    // than return_msg can take.
    const std::string name(2000, 'n');
    host.answer(name, FakeBasicSuite::Answer::Refuse);
    // Guards on both sides of return_msg inside the record.
    host.outData()->start_sampL = 0x5A5A5A5A;
    void* suite = nullptr;
    EXPECT_EQ(AcquireSuite(host.inData(), host.outData(), name.c_str(), 1, nullptr, &suite),
              PF_Err_BAD_CALLBACK_PARAM);
    const std::string full = "Not able to acquire FX Suite-" + name + "-1";
    const std::string shown = ReturnMessage(host);
    // The text fills the array up to the last byte, which holds the terminator; the next check
    // shows that it is an unbroken start of the full message, so only the end is lost.
    EXPECT_EQ(shown.size(), sizeof(PF_OutData::return_msg) - 1);
    EXPECT_EQ(full.compare(0, shown.size(), shown), 0);
    EXPECT_EQ(host.outData()->start_sampL, 0x5A5A5A5A);
    EXPECT_EQ(host.outData()->out_flags, PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    ExpectMessagesPassedAsArguments(host);
}

TEST(AcquireSuite, WithoutAnOutputRecordOnlyTheResultReports)
{
    FakeBasicSuite host;
    host.answer("Missing", FakeBasicSuite::Answer::Refuse);
    void* suite = nullptr;
    EXPECT_EQ(AcquireSuite(host.inData(), nullptr, "Missing", 1, nullptr, &suite), PF_Err_BAD_CALLBACK_PARAM);
    // The pointer began as null, so this shows that the failure stored nothing else in it.
    EXPECT_EQ(suite, nullptr);
}

TEST(ReleaseSuite, ReleasesThroughTheBasicSuiteOrReports516)
{
    {
        FakeBasicSuite host;
        EXPECT_EQ(ReleaseSuite(host.inData(), host.outData(), "PF World Suite", 2, nullptr), PF_Err_NONE);
        ASSERT_EQ(host.released().size(), 1u);
        EXPECT_EQ(host.released()[0].name, "PF World Suite");
        EXPECT_EQ(host.released()[0].version, 2);
        EXPECT_EQ(host.outData()->out_flags, 0);
        EXPECT_EQ(ReturnMessage(host), FakeBasicSuite::kUntouched);
    }
    struct Case {
        const char* message;
        const char* shown;
    };
    // Unlike AcquireSuite's, the default text here names neither suite nor version.
    const Case cases[] = {
        {nullptr, "Not able to release FX Suite."},
        {"gone: %s%n", "gone: %s%n"},
    };
    for (const Case& c : cases) {
        FakeBasicSuite host;
        // Without a basic suite there is nothing to release through, which is how this test
        // provokes the failure.
        host.inData()->pica_basicP = nullptr;
        EXPECT_EQ(ReleaseSuite(host.inData(), host.outData(), "PF World Suite", 2, c.message),
                  PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(host.outData()->out_flags, PF_OutFlag_DISPLAY_ERROR_MESSAGE);
        EXPECT_EQ(ReturnMessage(host), c.shown);
        ExpectMessagesPassedAsArguments(host);
    }
}
