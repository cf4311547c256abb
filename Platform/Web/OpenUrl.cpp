#include "Web/OpenUrl.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TamrelPlatform {

namespace {

UrlOpener mOpener = nullptr;

// The first executable regular file named `name` in PATH's folders. Empty
// entries (the current folder) are skipped.
std::string FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        if (end > start) {
            std::string candidate = folders.substr(start, end - start) + "/" + name;
            struct stat info;
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

} // namespace

bool OpenUrl(const char* url)
{
    UrlOpener opener = mOpener ? mOpener : OpenUrlWithXdgOpen;
    return opener(url);
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = mOpener ? mOpener : OpenUrlWithXdgOpen;
    mOpener = opener;
    return previous;
}

bool OpenUrlWithXdgOpen(const char* url)
{
    if (!url || !*url)
        return false;
    const std::string program = FindOnPath("xdg-open");
    if (program.empty())
        return false;
    // Everything the children need is prepared here: between fork and exec
    // only async-signal-safe calls are made.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};

    // Fork twice: the middle child exits at once and is reaped here, the
    // grandchild runs xdg-open and is adopted by init, so no zombie is left
    // and the caller never waits for the browser.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execve(program.c_str(), argv, environ);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace TamrelPlatform
