/*
 * Splits captured output into back-to-back start-up blocks, and wraps googletest's stdout capture
 * so that it ends in take() or, failing that, in the destructor.
 */
#include "StartupOutput.h"

#include <cstdio>
#include <regex>

#include <gtest/gtest.h>

namespace FrameTest {

StartupBlocks ReadStartupBlocks(const std::string& text)
{
    static const std::regex block("\nOpenGL Version:  [0-9]+\\.[0-9]+\n"
                                  "OpenGL Vendor:   [^\n]+\n"
                                  "OpenGL Renderer: [^\n]+\n"
                                  "OpenGL Revision: [0-9]+ \\(gl\\.xml\\)\n"
                                  "\n");
    StartupBlocks result;
    auto at = text.cbegin();
    std::smatch match;
    while (at != text.cend()) {
        // match_continuous pins the match to `at`: stray text before a block clears onlyBlocks
        // instead of being skipped.
        if (!std::regex_search(at, text.cend(), match, block, std::regex_constants::match_continuous)) {
            result.onlyBlocks = false;
            break;
        }
        if (result.count == 0)
            result.first = match.str();
        ++result.count;
        at = match[0].second;
    }
    return result;
}

CapturedStdout::CapturedStdout()
{
    ::testing::internal::CaptureStdout();
}

CapturedStdout::~CapturedStdout()
{
    // googletest allows one stdout capture at a time, so one left open would break the next.
    if (!mTaken)
        take();
}

std::string CapturedStdout::take()
{
    mTaken = true;
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

} // namespace FrameTest
