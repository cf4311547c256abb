#pragma once
// A small stand-in for the host's basic suite and ANSI callbacks, for the
// suite-holding code without a loaded plug-in: each suite name can be
// given, refused or "given" as a null pointer, every acquire and release is
// recorded, and sprintf records the format and the text it produced so a
// test can see what reached return_msg and how.
//
// The callbacks carry no user pointer, so the last FakeBasicSuite made is
// the one they act on.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostApi.h"

namespace FrameTest {

class FakeBasicSuite {
public:
    enum class Answer { Give, Refuse, GiveNull };

    struct Call {
        std::string name;
        int version;
    };

    struct SprintfCall {
        std::string format;
        std::string text;   // what the format produced (not cut)
    };

    FakeBasicSuite();
    ~FakeBasicSuite();
    FakeBasicSuite(const FakeBasicSuite&) = delete;
    FakeBasicSuite& operator=(const FakeBasicSuite&) = delete;

    // Records wired to this fake: in_data with the basic suite and the
    // callbacks, and an out_data whose return_msg holds `kUntouched`.
    PF_InData* inData() { return &mInData; }
    PF_OutData* outData() { return &mOutData; }

    // Every suite is given unless answered otherwise.
    void answer(const std::string& name, Answer how) { mAnswers[name] = how; }
    // The pointer handed out for a given suite (one per name).
    const void* suiteFor(const std::string& name);

    const std::vector<Call>& acquired() const { return mAcquired; }
    const std::vector<Call>& released() const { return mReleased; }
    const std::vector<SprintfCall>& sprintfCalls() const { return mSprintf; }

    static constexpr const char* kUntouched = "untouched";

private:
    static SPErr Acquire(const char* name, A_long version, const void** suite);
    static SPErr Release(const char* name, A_long version);
    static int Sprintf(A_char* out, const A_char* format, ...);

    SPBasicSuite mBasic{};
    PF_UtilCallbacks mUtils{};
    PF_InData mInData{};
    PF_OutData mOutData{};
    std::map<std::string, Answer> mAnswers;
    std::map<std::string, std::vector<char>> mSuites;
    std::vector<Call> mAcquired;
    std::vector<Call> mReleased;
    std::vector<SprintfCall> mSprintf;
};

} // namespace FrameTest
