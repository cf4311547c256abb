/*
 * Captures standard error around calls to QoPrint and compares the text byte for byte. The checks
 * expect printf-style formatting, one newline per call, a cut at 1023 characters, and lines from
 * two threads that never mix.
 */
#include "Helper/QoPrint.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

TEST(QoPrint, FormatsOneLineToStandardError)
{
    testing::internal::CaptureStderr();
    QoPrint("%d-%s", 7, "seven");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "7-seven\n");
}

TEST(QoPrint, CutsTheTextAt1023Characters)
{
    // Three lengths around the limit: 1023 characters pass whole, 1500 are cut to 1023, and the
    // "!" that would be character 1024 is dropped. The newline comes on top of the 1023.
    const std::string fits(1023, 'x');
    const std::string tooLong(1500, 'y');
    testing::internal::CaptureStderr();
    QoPrint("%s", fits.c_str());
    QoPrint("%s", tooLong.c_str());
    QoPrint("%s!", fits.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              fits + "\n" + std::string(1023, 'y') + "\n" + fits + "\n");
}

TEST(QoPrint, LinesFromTwoThreadsStayWhole)
{
    const int kLines = 2000;
    const std::string a(900, 'a');
    const std::string b(900, 'b');
    testing::internal::CaptureStderr();
    std::thread first([&] {
        for (int i = 0; i < kLines; ++i)
            QoPrint("%s", a.c_str());
    });
    std::thread second([&] {
        for (int i = 0; i < kLines; ++i)
            QoPrint("%s", b.c_str());
    });
    first.join();
    second.join();
    // Read after both joins, since fetching the text also ends the capture.
    std::istringstream captured(testing::internal::GetCapturedStderr());

    int linesA = 0;
    int linesB = 0;
    std::string line;
    while (std::getline(captured, line)) {
        if (line == a)
            ++linesA;
        else if (line == b)
            ++linesB;
        else
            ADD_FAILURE() << "mixed line of " << line.size() << " characters";
    }
    EXPECT_EQ(linesA, kLines);
    EXPECT_EQ(linesB, kLines);
}
