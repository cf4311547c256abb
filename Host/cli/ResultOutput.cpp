#include "ResultOutput.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "TamrelHost/GivenDescriptors.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PngIO.h"

namespace TamrelCli {

namespace {

// The original standard output, kept apart from descriptor 1; -1 when the
// tool was started with it closed, so that every result fails to be written.
int gResultFd = STDOUT_FILENO;
// A copy of the original standard error, the one a picture named as it is
// written into; -1 when the tool was started with it closed.
int gErrorFd = -1;
// Whether descriptor 2 leads away from the original standard error, for
// the picture that goes there is to be alone; and whether bytes of that
// picture went out, after which it stays alone there.
bool gErrorSilenced = false;
bool gPictureBegun = false;

bool isOpen(int descriptor) { return fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF; }

// What plug-ins left in the buffers of standard output goes where
// descriptor 1 leads now; what cannot be written there is dropped, so that
// none of it follows descriptor 1 to the results or a picture.
void flushPlugInOutput()
{
    std::cout.flush();
    if (std::fflush(stdout) != 0)
        __fpurge(stdout);
}

// Points `descriptor` at /dev/null; false, errno set, when it cannot be.
bool pointAtNull(int descriptor)
{
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool pointed = null >= 0 && dup2(null, descriptor) >= 0;
    const int error = errno;
    if (null >= 0)
        close(null);
    errno = error;
    return pointed;
}

// Points descriptor 1 at standard error, or at /dev/null when it cannot be;
// false when neither can be done.
bool sendPlugInOutputAway()
{
    return dup2(STDERR_FILENO, STDOUT_FILENO) >= 0 || pointAtNull(STDOUT_FILENO);
}

// A closed standard descriptor would be the next file opened: a plug-in's
// print to standard output could land in the picture, the results in a
// plug-in's file. /dev/null stands in for it (a closed standard error
// makes plug-in output go nowhere).
void openClosedStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (isOpen(descriptor))
            continue;
        const int null = open("/dev/null", O_RDWR);
        if (null < 0)
            throw TamrelHost::HostError("cannot open /dev/null for the closed descriptor " + std::to_string(descriptor)
                                        + ": " + std::strerror(errno));
        if (null != descriptor) {
            dup2(null, descriptor);
            close(null);
        }
    }
}

// While one lives, descriptor 1 is the original standard output; after, it
// leads away from the results again. No plug-in code runs meanwhile. When
// the tool was started with standard output closed, nothing is swapped:
// descriptor 1 is left where it leads, as the output being opened could
// otherwise take its number and lose it to the swap back.
class StandardOutputRestored {
public:
    StandardOutputRestored() : mSwapped(gResultFd >= 0 && gResultFd != STDOUT_FILENO)
    {
        if (mSwapped) {
            flushPlugInOutput();
            dup2(gResultFd, STDOUT_FILENO);
        }
    }
    ~StandardOutputRestored()
    {
        if (mSwapped && !sendPlugInOutputAway())
            close(STDOUT_FILENO);
    }
    StandardOutputRestored(const StandardOutputRestored&) = delete;
    StandardOutputRestored& operator=(const StandardOutputRestored&) = delete;

private:
    bool mSwapped;
};

} // namespace

void separatePlugInOutput()
{
    flushPlugInOutput();
    const bool outputOpen = isOpen(STDOUT_FILENO);
    const bool errorOpen = isOpen(STDERR_FILENO);
    openClosedStandardDescriptors();
    if (errorOpen) {
        gErrorFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (gErrorFd < 0)
            throw TamrelHost::HostError(std::string("cannot keep standard error apart: ") + std::strerror(errno));
        TamrelHost::GivenDescriptors::moved(STDERR_FILENO, gErrorFd);
    }
    int results = -1;
    if (outputOpen) {
        results = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (results < 0)
            throw TamrelHost::HostError(std::string("cannot keep standard output apart from plug-in output: ")
                                        + std::strerror(errno));
    }
    if (!sendPlugInOutputAway()) {
        const int error = errno;
        if (results >= 0)
            close(results);
        throw TamrelHost::HostError(std::string("cannot send plug-in output away from standard output: ")
                                    + std::strerror(error));
    }
    gResultFd = results;
    if (results >= 0)
        TamrelHost::GivenDescriptors::moved(STDOUT_FILENO, results);
}

void printResult(const std::string& text)
{
    flushPlugInOutput();
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(gResultFd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw TamrelHost::HostError(std::string("cannot write standard output: ")
                                        + std::strerror(written < 0 ? errno : EIO));
        data += written;
        left -= static_cast<size_t>(written);
    }
}

std::unique_ptr<TamrelHost::PngOutput> openPicture(const std::string& path)
{
    std::unique_ptr<TamrelHost::PngOutput> output;
    {
        StandardOutputRestored restored;
        output = std::make_unique<TamrelHost::PngOutput>(path);
    }
    // Plug-ins, the driver and the host's own log print to descriptors 1
    // and 2: where the picture goes to standard error, they print nowhere.
    if (gErrorFd >= 0 && output->leadsTo(gErrorFd)) {
        flushPlugInOutput();
        std::cerr.flush();
        gErrorSilenced = true;
        if (!pointAtNull(STDOUT_FILENO) || !pointAtNull(STDERR_FILENO))
            throw TamrelHost::HostError(std::string("cannot keep plug-in output away from the picture: ")
                                        + std::strerror(errno));
    }
    return output;
}

void restoreStandardError()
{
    if (gErrorSilenced && !gPictureBegun)
        dup2(gErrorFd, STDERR_FILENO);
    gErrorSilenced = false;
}

void writePicture(TamrelHost::PngOutput& output, const std::string& path, const TamrelHost::World& world)
{
    try {
        output.write(world);
    } catch (...) {
        gPictureBegun = gErrorSilenced && output.begun();
        throw;
    }
    if (!output.leadsTo(gResultFd))
        printResult(TamrelHost::printablePath(path) + "\n");
}

} // namespace TamrelCli
