#include "ResultOutput.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace TamrelCli {

namespace {

int gResultFd = STDOUT_FILENO;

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

} // namespace TamrelCli
