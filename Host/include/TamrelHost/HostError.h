#pragma once
// The one exception type of the host library: a failure of the host itself
// (a plug-in that cannot be loaded, a bad image file, a bad user value), with
// a one-line message meant for the user.

#include <stdexcept>
#include <string>

namespace TamrelHost {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// `path` as a message shows it: control characters written as escapes
// (\n, \t, \x1b, \u009b), as are characters that are invisible or turn
// the text around (\u202e) and bytes that are not UTF-8 (\xff), and a
// backslash doubled, so a name cannot break the message's one line, hide
// in it or reach the terminal as a command, and no two names show alike.
std::string printablePath(const std::string& path);

} // namespace TamrelHost
