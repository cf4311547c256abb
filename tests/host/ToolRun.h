#pragma once
// tamrel-host run from the shell as a user runs it, for the tests of the
// command line: its exit code and what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "HostTestSupport.h"

namespace HostTest {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The whole file (empty when there is none).
inline std::string slurp(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the tool in `dir` with `args` (already quoted for the shell).
// `before` comes ahead of the tool in the shell command: a pipe that feeds
// its standard input ("cat in.png |") or a limit ("ulimit -v 1000 &&").
inline ToolRun runTool(const TempDir& dir, const std::string& args, const std::string& before = "")
{
    const std::string command = "cd '" + dir.path() + "' && " + before + " '" + TAMREL_BINARY_DIR + "/tamrel-host' "
                                + args + " > .out 2> .err";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(dir.file(".out"));
    run.err = slurp(dir.file(".err"));
    unlink(dir.file(".out").c_str());
    unlink(dir.file(".err").c_str());
    return run;
}

} // namespace HostTest
