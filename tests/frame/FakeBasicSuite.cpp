/*
 * Static callbacks reach the fake through gCurrent, which the constructor sets along with the
 * records that in_data points to. An acquire is recorded, looked up among the answers a test gave,
 * and met with a per-name block or null; a release is only recorded. A fake has to be alive
 * whenever a callback runs, since they all work through gCurrent.
 */
#include "FakeBasicSuite.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace FrameTest {

namespace {
FakeBasicSuite* gCurrent = nullptr;
}

FakeBasicSuite::FakeBasicSuite()
{
    gCurrent = this;
    mBasic.AcquireSuite = Acquire;
    mBasic.ReleaseSuite = Release;
    mUtils.ansi.sprintf = Sprintf;
    mInData.utils = &mUtils;
    mInData.pica_basicP = &mBasic;
    std::snprintf(mOutData.return_msg, sizeof(mOutData.return_msg), "%s", kUntouched);
}

FakeBasicSuite::~FakeBasicSuite()
{
    // Destroying an earlier fake leaves a later one registered.
    if (gCurrent == this)
        gCurrent = nullptr;
}

const void* FakeBasicSuite::suiteFor(const std::string& name)
{
    std::vector<char>& block = mSuites[name];
    // Filled on the first request only, so a name keeps one address; map entries stay put as other
    // names are added.
    if (block.empty())
        block.assign(64, 0);
    return block.data();
}

SPErr FakeBasicSuite::Acquire(const char* name, A_long version, const void** suite)
{
    FakeBasicSuite& self = *gCurrent;
    const std::string key = name ? name : "";
    // Recorded before the answer is chosen, so refused requests are listed too.
    self.mAcquired.push_back({key, static_cast<int>(version)});
    const auto found = self.mAnswers.find(key);
    const Answer how = found == self.mAnswers.end() ? Answer::Give : found->second;
    switch (how) {
    case Answer::Give:
        *suite = self.suiteFor(key);
        return 0;
    case Answer::GiveNull:
        *suite = nullptr;
        return 0;
    case Answer::Refuse:
        break;
    }
    *suite = nullptr;
    return kSPSuiteNotFoundError_Code;
}

SPErr FakeBasicSuite::Release(const char* name, A_long version)
{
    gCurrent->mReleased.push_back({name ? name : "", static_cast<int>(version)});
    return 0;
}

int FakeBasicSuite::Sprintf(A_char* out, const A_char* format, ...)
{
    // Formats in full to see what the caller asked for, then writes no more
    // than return_msg holds, so a test sees an overlong text without one.
    // A format that writes through %n is recorded, not run.
    if (std::strstr(format, "%n")) {
        gCurrent->mSprintf.push_back({format, format});
        out[0] = '\0';
        return 0;
    }
    va_list args;
    va_start(args, format);
    va_list again;
    // Measuring uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A negative length means formatting failed and leaves the text empty.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    gCurrent->mSprintf.push_back({format, text});
    const size_t room = sizeof(PF_OutData::return_msg);
    // One byte is kept for the terminator: with room for 256, a 300-character text is cut to 255,
    // while mSprintf keeps all 300.
    const size_t copied = std::min(text.size(), room - 1);
    std::memcpy(out, text.data(), copied);
    out[copied] = '\0';
    return static_cast<int>(copied);
}

} // namespace FrameTest
