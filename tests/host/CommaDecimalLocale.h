#pragma once
// A decimal-comma process locale (de_DE.UTF-8), as a desktop program that
// embeds the host library takes from its user. Compiled with localedef into
// a temporary folder, so the test needs no locale installed on the machine;
// the process goes back to the "C" locale when it ends.

#include <stdlib.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace HostTest {

class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tamrel-locale-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            mProblem = "cannot make a temporary folder";
            return;
        }
        mFolder = name.data();
        const std::string command = "localedef -i de_DE -f UTF-8 '" + mFolder + "/de_DE.UTF-8' 2>&1";
        const int status = std::system(command.c_str());
        const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : status;
        ::setenv("LOCPATH", mFolder.c_str(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            mProblem = "\"" + command + "\" (exit status " + std::to_string(exitStatus)
                       + ") made no locale that setlocale takes; localedef comes with the locales package";
        else if (std::string(std::localeconv()->decimal_point) != ",")
            mProblem = "de_DE.UTF-8 has no decimal comma";
    }
    ~CommaDecimalLocale()
    {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
        std::error_code ignored;
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder, ignored);
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // Empty once the locale is in force; otherwise why it is not.
    const std::string& problem() const { return mProblem; }

private:
    std::string mFolder;
    std::string mProblem;
};

} // namespace HostTest
