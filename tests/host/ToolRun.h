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

// The first line of `text`, its newline included: what the tool said,
// without what a sanitizer's runtime adds after it at exit.
inline std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n') + 1);
}

// The whole file (empty when there is none).
inline std::string slurp(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the tool in `dir` with `args` (already quoted for the shell). Its
// standard output goes to `out`, its standard error to `err`; redirections
// at the end of `args` come after those, so "2>&-" closes standard error and
// "> /dev/full" sends the results there. `before` comes ahead of the tool in
// the shell command: a pipe that feeds its standard input ("cat in.png |")
// or a limit ("ulimit -v 1000 &&"). With `through`, the tool's standard
// output is piped into that command ("cat"), whose output is `out`; the
// exit code is still the tool's.
inline ToolRun runTool(const TempDir& dir, const std::string& args, const std::string& before = "",
                       const std::string& through = "")
{
    const std::string tool = before + " '" + TAMREL_BINARY_DIR + "/tamrel-host' 2> .err ";
    const std::string command
        = "cd '" + dir.path() + "' && "
          + (through.empty() ? tool + "> .out " + args
                             : "{ " + tool + args + "; echo $? > .status; } | " + through + " > .out");
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!through.empty()) {
        const std::string code = slurp(dir.file(".status"));
        run.exitCode = code.empty() ? -1 : std::atoi(code.c_str());
    }
    run.out = slurp(dir.file(".out"));
    run.err = slurp(dir.file(".err"));
    for (const char* name : {".out", ".err", ".status"})
        unlink(dir.file(name).c_str());
    return run;
}

struct ScriptRun {
    int exitCode = -1;
    std::string err;
};

// Runs a shell `script` in `dir`, with the tool's render of noise.png (in
// `dir`) through the fake effect as the function `render` (to be followed
// by -o), and the script's standard error collected.
inline ScriptRun runRenderScript(const TempDir& dir, const std::string& script)
{
    const std::string render = "render() { '" + std::string(TAMREL_BINARY_DIR) + "/tamrel-host' render '"
                               + fakeEffectPath() + "' -i noise.png \"$@\"; }";
    const std::string command = "cd '" + dir.path() + "' && " + render + " && { " + script + "; } 2> .err";
    const int status = std::system(command.c_str());
    ScriptRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = slurp(dir.file(".err"));
    unlink(dir.file(".err").c_str());
    return run;
}

} // namespace HostTest
