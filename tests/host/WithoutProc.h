#pragma once
// The tool run where /proc shows nothing: a tmpfs mounted over it, in a
// mount namespace of the tool's own.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AddressSanitizer.h"

namespace HostTest {

// Why a tool cannot be run without /proc here ("" when it can).
inline std::string whyNotWithoutProc()
{
#ifdef TAMREL_TEST_ASAN
    return "AddressSanitizer cannot follow the tool's exceptions without /proc";
#endif
    if (geteuid() != 0)
        return "hiding /proc from the tool takes root";
    if (std::system("unshare -m --propagation private sh -c 'mount -t tmpfs none /proc' > /dev/null 2>&1") != 0)
        return "no mount namespace with /proc hidden can be made here";
    return "";
}

// The arguments that run `args` (a program and its own) with /proc hidden.
inline std::vector<std::string> withoutProc(const std::vector<std::string>& args)
{
    std::vector<std::string> hidden = {"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c",
                                       "mount -t tmpfs none /proc && exec \"$0\" \"$@\""};
    hidden.insert(hidden.end(), args.begin(), args.end());
    return hidden;
}

} // namespace HostTest
