#pragma once
// A test body run in a child process of its own: for what cannot be undone
// in the test's process (a dropped user id, a signal that ends it, a
// memory limit).
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "TamrelHost/HostError.h"

namespace HostTest {

struct ChildEnd {
    int status = 0;        // as waitpid gives it
    std::string message;   // what the body's HostError said, "" for none
};

// Forks, runs `body` in the child and waits for it. The child ends with
// exit code 0 after the body (whatever it threw), so a signal or another
// code in `status` came from the body itself.
inline ChildEnd runInChild(const std::function<void()>& body)
{
    ChildEnd end;
    int channel[2];
    if (pipe(channel) != 0) {
        end.message = "pipe failed";
        return end;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string message;
        try {
            body();
        } catch (const TamrelHost::HostError& error) {
            message = error.what();
        } catch (...) {
            // Never back into the test framework from the child.
            message = "not a HostError";
        }
        if (write(channel[1], message.data(), message.size()) < 0)
            _exit(2);
        _exit(0);
    }
    close(channel[1]);
    char buffer[512];
    ssize_t got;
    while ((got = read(channel[0], buffer, sizeof(buffer))) > 0)
        end.message.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    waitpid(child, &end.status, 0);
    return end;
}

// Whether the child ended normally, with exit code 0.
inline bool endedWell(const ChildEnd& end)
{
    return WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0;
}

// Runs `body` in a child that has become user `user` of group `group`.
inline ChildEnd runAs(uid_t user, gid_t group, const std::function<void()>& body)
{
    return runInChild([&] {
        if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 || setresuid(user, user, user) != 0)
            _exit(3);
        body();
    });
}

} // namespace HostTest
