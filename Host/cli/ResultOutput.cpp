#include "ResultOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "TamrelHost/PngIO.h"

namespace TamrelCli {

namespace {

int gResultFd = STDOUT_FILENO;

// While one lives, descriptor 1 is the original standard output; after, it
// is standard error again. No plug-in code runs meanwhile.
class StandardOutputRestored {
public:
    StandardOutputRestored() : mSwapped(gResultFd != STDOUT_FILENO)
    {
        if (mSwapped)
            mSwapped = flushAll() && dup2(gResultFd, STDOUT_FILENO) >= 0;
    }
    ~StandardOutputRestored()
    {
        if (mSwapped && flushAll())
            dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    StandardOutputRestored(const StandardOutputRestored&) = delete;
    StandardOutputRestored& operator=(const StandardOutputRestored&) = delete;

private:
    static bool flushAll()
    {
        std::cout.flush();
        return std::fflush(stdout) == 0;
    }
    bool mSwapped;
};

// Whether `path` is the same file, pipe or device as the original standard
// output ("-" names it).
bool leadsToResults(const std::string& path)
{
    if (path == "-")
        return true;
    struct stat file {}, results {};
    return ::stat(path.c_str(), &file) == 0 && ::fstat(gResultFd, &results) == 0 && file.st_dev == results.st_dev
           && file.st_ino == results.st_ino;
}

} // namespace

void separatePlugInOutput()
{
    std::cout.flush();
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    if (saved < 0)
        return;
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        close(saved);
        return;
    }
    gResultFd = saved;
}

void printResult(const std::string& text)
{
    std::cout.flush();
    std::fflush(stdout);
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(gResultFd, data, left);
        if (written <= 0)
            return;
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void checkPicturePath(const std::string& path)
{
    StandardOutputRestored restored;
    TamrelHost::checkPngWritable(path);
}

void writePicture(const std::string& path, const TamrelHost::World& world)
{
    bool toResults = false;
    {
        StandardOutputRestored restored;
        toResults = leadsToResults(path);
        TamrelHost::writePng(path, world);
    }
    if (!toResults)
        printResult(path + "\n");
}

} // namespace TamrelCli
